#include "databasecheck_p.h"

#include "databaseurl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <sys/stat.h>

namespace kit {

namespace {

struct ScreenTable
{
    const char *name;
    QStringList columns;
};

// What the screens' lookups select.
const QList<ScreenTable> &screenTables()
{
    static const QList<ScreenTable> tables = {
        {"EMPRESA", {"CDEMPRESA", "NMEMPRESA"}},
        {"CONTCTBL", {"CDCONTCTBL", "NMCONTCTBL", "CDNVCONTCTBL"}},
        {"HISTPADR", {"CDHISTPADR", "DSHISTPADR"}},
    };
    return tables;
}

// Told by stat alone: a FIFO must not even be opened to find out what it is.
QString kindOfFile(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("um arquivo especial");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("um FIFO");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("um socket");
    return QStringLiteral("um arquivo especial");
}

constexpr qsizetype sqliteHeaderSize = 100;

QByteArray sqliteHeader(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.read(sqliteHeaderSize);
}

bool isWalDatabase(const QByteArray &header)
{
    // Bytes 18 and 19 hold the write and read format versions: 2 means WAL.
    return header.size() >= 20 && header.at(18) == 2 && header.at(19) == 2;
}

bool hasMatch(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString checkDatabaseFile(const DatabaseUrl &url)
{
    if (!url.isEmbedded())
        return {};
    const QString path = url.path();
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("O banco de dados %1 não existe.").arg(path);
    if (!info.isFile())
        return QStringLiteral("O banco de dados %1 não é um arquivo comum: é %2.").arg(path, kindOfFile(path));
    if (!info.isReadable())
        return QStringLiteral("O banco de dados %1 não pode ser lido: sem permissão de leitura.").arg(path);
    if (info.size() == 0)
        return QStringLiteral("O arquivo %1 está vazio: não é um banco de dados.").arg(path);
    if (url.kind() != DatabaseUrl::Kind::Sqlite)
        return {};
    QString why;
    const QByteArray header = sqliteHeader(path, &why);
    if (!why.isEmpty())
        return QStringLiteral("O banco de dados %1 não pode ser lido: %2.").arg(path, why);
    if (header.size() < sqliteHeaderSize || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("O arquivo %1 não é um banco de dados SQLite.").arg(path);
    return {};
}

QString sqliteOpenName(const QString &path, bool *isUri)
{
    *isUri = false;
    const QFileInfo info(path);
    QString ignored;
    if (QFileInfo(info.absolutePath()).isWritable() || !isWalDatabase(sqliteHeader(path, &ignored)))
        return path;
    // Without a log to replay, nothing is lost by reading the main file alone; with one, SQLite
    // reads it through the existing shared-memory file or says why it cannot.
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (log.exists() && log.size() > 0)
        return path;
    *isUri = true;
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
    return uri.toString(QUrl::FullyEncoded);
}

QString checkScreenTables(const QSqlDatabase &database, const QString &shownName)
{
    const QStringList tables = database.tables(QSql::Tables);
    QStringList missing;
    QStringList unreadable;
    for (const ScreenTable &table : screenTables()) {
        const QString name = QLatin1String(table.name);
        if (!hasMatch(tables, name)) {
            missing.append(QStringLiteral("a tabela %1").arg(name));
            continue;
        }
        QSqlQuery probe(database);
        if (probe.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name))) {
            const QSqlRecord record = probe.record();
            QStringList present;
            for (int i = 0; i < record.count(); ++i)
                present.append(record.fieldName(i));
            for (const QString &column : table.columns) {
                if (!hasMatch(present, column))
                    missing.append(QStringLiteral("a coluna %1 da tabela %2").arg(column, name));
            }
        } else {
            unreadable.append(QStringLiteral("%1 (%2)").arg(name, probe.lastError().text().simplified()));
        }
    }
    if (!missing.isEmpty())
        return QStringLiteral("O banco de dados %1 não tem %2.").arg(shownName, missing.join(QStringLiteral(", ")));
    if (!unreadable.isEmpty())
        return QStringLiteral("O banco de dados %1 não deixa ler %2.").arg(shownName, unreadable.join(QStringLiteral(", ")));
    return {};
}

QString checkReadingLogin(const QSqlDatabase &database, const DatabaseUrl &url)
{
    QString sql;
    switch (url.kind()) {
    case DatabaseUrl::Kind::PostgreSql:
        sql = QStringLiteral("SELECT CASE WHEN (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)"
                             " OR has_table_privilege('empresa', 'INSERT, UPDATE, DELETE, TRUNCATE')"
                             " OR has_table_privilege('contctbl', 'INSERT, UPDATE, DELETE, TRUNCATE')"
                             " OR has_table_privilege('histpadr', 'INSERT, UPDATE, DELETE, TRUNCATE')"
                             " THEN 1 ELSE 0 END, current_user");
        break;
    case DatabaseUrl::Kind::Firebird:
        // Grants to the user or to everyone, ownership of a table, or the administrator's rights.
        sql = QStringLiteral("SELECT CASE WHEN CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'"
                             " OR EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER IN (CURRENT_USER, 'PUBLIC')"
                             " AND P.RDB$PRIVILEGE IN ('I', 'U', 'D') AND P.RDB$RELATION_NAME IN ('EMPRESA', 'CONTCTBL', 'HISTPADR'))"
                             " OR EXISTS (SELECT 1 FROM RDB$RELATIONS R WHERE R.RDB$OWNER_NAME = CURRENT_USER"
                             " AND R.RDB$RELATION_NAME IN ('EMPRESA', 'CONTCTBL', 'HISTPADR'))"
                             " THEN 1 ELSE 0 END, CURRENT_USER FROM RDB$DATABASE");
        break;
    case DatabaseUrl::Kind::Sqlite:
    case DatabaseUrl::Kind::Odbc:
        return {};
    }
    QSqlQuery query(database);
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("Não foi possível verificar os direitos do usuário no banco de dados %1: %2")
            .arg(url.toString(), query.lastError().text().simplified());
    if (query.value(0).toInt() == 0)
        return {};
    return QStringLiteral("O usuário %1 pode alterar o banco de dados %2, e as telas só leem: entre com um usuário "
                          "que só tenha o direito de leitura (SELECT), como CONTABIL_LEITOR.")
        .arg(query.value(1).toString().trimmed(), url.toString());
}

} // namespace kit
