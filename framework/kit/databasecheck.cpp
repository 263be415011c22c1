#include "databasecheck_p.h"

#include "databaseurl.h"
#include "odbcprivileges_p.h"

#include <QDebug>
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

// The name goes unquoted into the probe's SELECT, so it must be a plain SQL identifier.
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
    struct stat status
    {
    };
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

// The length of the header at the start of an SQLite database; a shorter file cannot be one.
constexpr qsizetype sqliteHeaderSize = 100;

// Sets the error only when the file cannot be opened, so the caller's string must start empty to
// tell success from failure. A short file simply gives fewer bytes.
QByteArray sqliteHeader(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return file.read(sqliteHeaderSize);
}

// The size test comes first because at() must not go past the end; an empty header, as from a file
// that could not be opened, thus counts as not WAL.
bool isWalDatabase(const QByteArray &header)
{
    // Bytes 18 and 19 hold the write and read format versions: 2 means WAL.
    return header.size() >= 20 && header.at(18) == 2 && header.at(19) == 2;
}

// Case is ignored because servers fold unquoted names differently: PostgreSQL reports "cdempresa"
// where Firebird reports "CDEMPRESA".
bool hasMatch(const QStringList &names, const QString &wanted)
{
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// The order of the tests matters: existence, kind, permission and size are all settled from file
// information before sqliteHeader() opens anything. A server URL has no file to test and passes at
// once.
QString checkDatabaseFile(const DatabaseUrl &url)
{
    if (!url.isEmbedded())
        return {};
    const QString path = url.path();
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("O banco de dados %1 não existe.").arg(path);
    // Must come before any opening, since opening a FIFO for reading can block until a writer
    // appears.
    if (!info.isFile())
        return QStringLiteral("O banco de dados %1 não é um arquivo comum: é %2.").arg(path, kindOfFile(path));
    if (!info.isReadable())
        return QStringLiteral("O banco de dados %1 não pode ser lido: sem permissão de leitura.").arg(path);
    // SQLite itself would take an empty file for a new database without tables, so it is refused
    // here with a clearer message.
    if (info.size() == 0)
        return QStringLiteral("O arquivo %1 está vazio: não é um banco de dados.").arg(path);
    // The header test below knows only SQLite's format; other embedded kinds are left to their
    // driver.
    if (url.kind() != DatabaseUrl::Kind::Sqlite)
        return {};
    QString why;
    const QByteArray header = sqliteHeader(path, &why);
    if (!why.isEmpty())
        return QStringLiteral("O banco de dados %1 não pode ser lido: %2.").arg(path, why);
    // The explicit length 16 takes in the zero byte that ends the signature: 15 visible characters
    // plus the terminator.
    if (header.size() < sqliteHeaderSize || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("O arquivo %1 não é um banco de dados SQLite.").arg(path);
    return {};
}

// Sets the flag on every path. When it comes back true, the caller must have SQLite read the name
// as a URI, or it would be taken for a literal file name.
QString sqliteOpenName(const QString &path, bool *isUri)
{
    *isUri = false;
    const QFileInfo info(path);
    QString ignored;
    // A writable folder lets SQLite create its side files, and a file outside WAL mode needs no
    // shared memory. A header that cannot be read also ends here, leaving the error to the driver.
    if (QFileInfo(info.absolutePath()).isWritable() || !isWalDatabase(sqliteHeader(path, &ignored)))
        return path;
    // Without a log to replay, nothing is lost by reading the main file alone; with one, SQLite
    // reads it through the existing shared-memory file or says why it cannot.
    const QFileInfo log(path + QStringLiteral("-wal"));
    // The log's name is the database's with a suffix: dados.db has dados.db-wal. An empty log
    // holds nothing to replay and counts as absent.
    if (log.exists() && log.size() > 0)
        return path;
    *isUri = true;
    // With immutable=1 SQLite takes no locks and looks for no changes, so it needs no
    // shared-memory file. Full encoding keeps special characters in the path from being read as
    // URI syntax: a space becomes %20.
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
        return QStringLiteral("O banco de dados %1 não deixa ler %2.")
            .arg(shownName, unreadable.join(QStringLiteral(", ")));
    return {};
}

namespace {

// Anything a login can change, anywhere in the database: a right to write or to create in any
// table, column, sequence or schema (its own or through a role), ownership of any of them or of
// the database, creating temporary tables, and the administrator's attributes. One row: the
// user, then a Portuguese phrase per kind found (null where none).
const char postgresqlWriting[] = R"(
SELECT current_user,
  CASE WHEN r.rolsuper THEN 'é superusuário' WHEN r.rolcreaterole THEN 'pode criar papéis' END,
  (SELECT 'tem direito de escrita na tabela ' || c.oid::regclass::text FROM pg_class c
     JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_temp\_%'
      AND n.nspname NOT LIKE 'pg\_toast%' AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
      AND CASE WHEN c.relkind IN ('r', 'p', 'v', 'm', 'f') THEN (has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER')
           OR has_any_column_privilege(c.oid, 'INSERT, UPDATE, REFERENCES')) END
    LIMIT 1),
  (SELECT 'pode avançar a sequência ' || c.oid::regclass::text FROM pg_class c
     JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind = 'S' AND n.nspname NOT LIKE 'pg\_temp\_%'
      AND CASE WHEN c.relkind = 'S' THEN has_sequence_privilege(c.oid, 'USAGE, UPDATE') END
    LIMIT 1),
  (SELECT 'é dono de ' || c.oid::regclass::text FROM pg_class c
     JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_temp\_%'
      AND n.nspname NOT LIKE 'pg\_toast%' AND pg_has_role(c.relowner, 'MEMBER')
    LIMIT 1),
  (SELECT 'pode criar objetos no esquema ' || quote_ident(n.nspname) FROM pg_namespace n
    WHERE n.nspname NOT LIKE 'pg\_temp\_%' AND n.nspname NOT LIKE 'pg\_toast\_temp\_%'
      AND (has_schema_privilege(n.oid, 'CREATE') OR pg_has_role(n.nspowner, 'MEMBER'))
    LIMIT 1),
  (SELECT CASE WHEN pg_has_role(d.datdba, 'MEMBER') THEN 'é dono do banco de dados'
               WHEN has_database_privilege(d.oid, 'CREATE') THEN 'pode criar esquemas'
               WHEN has_database_privilege(d.oid, 'TEMPORARY') THEN 'pode criar tabelas temporárias' END
     FROM pg_database d WHERE d.datname = current_database())
FROM pg_roles r WHERE r.rolname = current_user
)";

// What lets a reader act beyond reading though it writes no table, open to it in this database:
// large objects (created, written or removed), ending or cancelling other sessions (every
// client shares the reading role), and reaching other connections through an extension.
const char postgresqlBeyondReading[] = R"(
SELECT (SELECT string_agg(f, ', ') FROM unnest(ARRAY[
          'lo_create(oid)', 'lo_creat(integer)', 'lo_from_bytea(oid,bytea)', 'lo_import(text)', 'lo_import(text,oid)',
          'lo_export(oid,text)', 'lo_put(oid,bigint,bytea)', 'lowrite(integer,bytea)', 'lo_truncate(integer,integer)',
          'lo_truncate64(integer,bigint)', 'lo_unlink(oid)', 'pg_terminate_backend(integer,bigint)',
          'pg_terminate_backend(integer)', 'pg_cancel_backend(integer)']) AS f
         WHERE to_regprocedure('pg_catalog.' || f) IS NOT NULL
           AND has_function_privilege(to_regprocedure('pg_catalog.' || f), 'EXECUTE')),
       (SELECT string_agg(DISTINCT e.extname, ', ') FROM pg_extension e
          JOIN pg_depend d ON d.refclassid = 'pg_extension'::regclass AND d.refobjid = e.oid
                          AND d.classid = 'pg_proc'::regclass AND d.deptype = 'e'
         WHERE e.extname IN ('dblink', 'postgres_fdw', 'adminpack', 'file_fdw')
           AND has_function_privilege(d.objid, 'EXECUTE')),
       (SELECT string_agg(s.srvname, ', ') FROM pg_foreign_server s WHERE has_server_privilege(s.oid, 'USAGE'))
)";

// The user or everyone may insert, update, delete, reference or take a sequence's next value
// anywhere, may run a procedure, function or package that was granted a right to write (it runs
// with its own grants), owns a table, a procedure or a sequence (the database's owner owns its
// system tables), or holds the administrator's rights.
const char firebirdWriting[] = R"(
SELECT CURRENT_USER,
  CASE WHEN CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN' THEN 'é administrador' END,
  (SELECT FIRST 1 'tem direito de escrita em ' || TRIM(P.RDB$RELATION_NAME) FROM RDB$USER_PRIVILEGES P
    WHERE P.RDB$USER IN (CURRENT_USER, CURRENT_ROLE, 'PUBLIC') AND P.RDB$PRIVILEGE IN ('I', 'U', 'D', 'R', 'G')),
  (SELECT FIRST 1 'pode executar ' || TRIM(X.RDB$RELATION_NAME) || ', que escreve' FROM RDB$USER_PRIVILEGES X
    WHERE X.RDB$USER IN (CURRENT_USER, CURRENT_ROLE, 'PUBLIC') AND X.RDB$PRIVILEGE = 'X' AND X.RDB$OBJECT_TYPE IN (5, 15, 18)
      AND EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES W WHERE W.RDB$USER = X.RDB$RELATION_NAME
                  AND W.RDB$USER_TYPE = X.RDB$OBJECT_TYPE AND W.RDB$PRIVILEGE IN ('I', 'U', 'D'))),
  (SELECT FIRST 1 'é dono de ' || TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE R.RDB$OWNER_NAME = CURRENT_USER),
  (SELECT FIRST 1 'é dono de ' || TRIM(P.RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES P WHERE P.RDB$OWNER_NAME = CURRENT_USER),
  (SELECT FIRST 1 'é dono de ' || TRIM(G.RDB$GENERATOR_NAME) FROM RDB$GENERATORS G
    WHERE G.RDB$OWNER_NAME = CURRENT_USER AND COALESCE(G.RDB$SYSTEM_FLAG, 0) = 0)
FROM RDB$DATABASE
)";

// One arg() call fills all the places in a single pass, so a "%1" inside a user name or a finding
// is not replaced in turn. The finding is the third argument and must be a phrase that fits in
// parentheses.
QString writingMessage(const QString &user, const QString &what, const DatabaseUrl &url)
{
    return QStringLiteral(
               "O usuário %1 pode alterar o banco de dados %2 (%3), e as telas só leem: entre com um usuário "
               "que só tenha o direito de leitura (SELECT), como CONTABIL_LEITOR.")
        .arg(user, url.toString(), what);
}

// Takes the query that failed, since its last error supplies the reason; simplified() puts a
// driver's multi-line text on one line.
QString cannotCheck(const DatabaseUrl &url, const QSqlQuery &query)
{
    return QStringLiteral("Não foi possível verificar os direitos do usuário no banco de dados %1: %2")
        .arg(url.toString(), query.lastError().text().simplified());
}

// The first phrase of the row's columns from the second on, empty where all are null.
QString firstFinding(const QSqlQuery &query)
{
    // Starts at 1 because column 0 holds the user. A null becomes an empty string and is skipped,
    // so the order of the columns in the SELECT sets which finding is told: a superuser who also
    // owns a table is reported as "é superusuário".
    for (int i = 1; i < query.record().count(); ++i) {
        QString found = query.value(i).toString().trimmed();
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Asks the catalog about rights to write first, then, on PostgreSQL only, about functions,
// extensions and foreign servers. A query that runs but returns no row is treated like a failed
// one, because no answer is not proof of a read-only login.
QString checkServerLogin(const QSqlDatabase &database, const DatabaseUrl &url)
{
    const bool postgresql = url.kind() == DatabaseUrl::Kind::PostgreSql;
    QSqlQuery query(database);
    // The texts hold the Portuguese phrases in UTF-8.
    if (!query.exec(QString::fromUtf8(postgresql ? postgresqlWriting : firebirdWriting)) || !query.next())
        return cannotCheck(url, query);
    // Trimmed because a server may pad the name with blanks.
    const QString user = query.value(0).toString().trimmed();
    if (const QString found = firstFinding(query); !found.isEmpty())
        return writingMessage(user, found, url);
    if (!postgresql)
        return {};
    QSqlQuery beyond(database);
    if (!beyond.exec(QString::fromUtf8(postgresqlBeyondReading)) || !beyond.next())
        return cannotCheck(url, beyond);
    // Each column lists its names joined by commas, or is null when there are none, so an empty
    // string means that kind is closed. Unlike the first query, all three kinds are gathered into
    // one message.
    QStringList open;
    if (const QString functions = beyond.value(0).toString(); !functions.isEmpty())
        open.append(QStringLiteral("as funções %1").arg(functions));
    if (const QString extensions = beyond.value(1).toString(); !extensions.isEmpty())
        open.append(QStringLiteral("as extensões %1").arg(extensions));
    if (const QString servers = beyond.value(2).toString(); !servers.isEmpty())
        open.append(QStringLiteral("os servidores externos %1").arg(servers));
    if (open.isEmpty())
        return {};
    return QStringLiteral("O banco de dados %1 deixa o usuário %2 ir além da leitura com %3: retire esses direitos de "
                          "PUBLIC e do usuário, como faz scripts/dbinit.")
        .arg(url.toString(), user, open.join(QStringLiteral("; ")));
}

// A source shown to be read-only passes. One that can write, or whose rights remain unknown, is
// refused unless trusted, and then the reason goes to the log instead of the user.
QString checkOdbcLogin(const QSqlDatabase &database, const DatabaseUrl &url, OdbcTrust trust)
{
    const OdbcWriting writing = odbcWriting(database);
    if (writing.verdict == OdbcWriting::Verdict::ReadOnly)
        return {};
    if (trust == OdbcTrust::Trusted) {
        qInfo().noquote() << "ODBC source" << url.toString() << "accepted by database/odbcTrusted although"
                          << (writing.verdict == OdbcWriting::Verdict::CanWrite ? "it lists a right to write:"
                                                                                : "nothing shows it read-only:")
                          << writing.detail;
        return {};
    }
    // On CanWrite the detail is just the name of a right and needs a sentence around it; otherwise
    // it already explains itself and is used as it stands.
    const QString why = writing.verdict == OdbcWriting::Verdict::CanWrite
        ? QStringLiteral("o usuário tem o direito %1").arg(writing.detail)
        : writing.detail;
    return QStringLiteral("Não é possível mostrar que a fonte de dados ODBC %1 só deixa ler (%2), e as telas só leem: "
                          "use um usuário que só tenha o direito de leitura ou, se a fonte for de confiança, aceite-a "
                          "com database/odbcTrusted=true nas configurações.")
        .arg(url.toString(), why);
}

} // namespace

// The trust setting affects ODBC alone; a PostgreSQL or Firebird login that can write is refused
// whatever its value. A new kind of database needs its own case here, since leaving the switch
// returns the empty text that means accepted.
QString checkReadingLogin(const QSqlDatabase &database, const DatabaseUrl &url, OdbcTrust odbcTrust)
{
    switch (url.kind()) {
    case DatabaseUrl::Kind::PostgreSql:
    case DatabaseUrl::Kind::Firebird: return checkServerLogin(database, url);
    case DatabaseUrl::Kind::Odbc: return checkOdbcLogin(database, url, odbcTrust);
    case DatabaseUrl::Kind::Sqlite: break;
    }
    return {};
}

} // namespace kit
