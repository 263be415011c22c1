#include "databaseurl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

std::optional<DatabaseUrl::OdbcDialect> odbcDialectOf(const QString &name)
{
    if (name.isEmpty() || name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return DatabaseUrl::OdbcDialect::Default;
    if (name.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0)
        return DatabaseUrl::OdbcDialect::MSSQL;
    if (name.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0)
        return DatabaseUrl::OdbcDialect::Oracle;
    return std::nullopt;
}

QString odbcDialectName(DatabaseUrl::OdbcDialect dialect)
{
    switch (dialect) {
    case DatabaseUrl::OdbcDialect::MSSQL: return QStringLiteral("mssql");
    case DatabaseUrl::OdbcDialect::Oracle: return QStringLiteral("oracle");
    case DatabaseUrl::OdbcDialect::Default: break;
    }
    return QStringLiteral("default");
}

} // namespace

QString DatabaseUrl::withoutPassword(const QString &text)
{
    // scheme://user:secret@host -> scheme://user@host; the secret may hold any character but a
    // blank, so everything up to the last '@' of the address goes.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^:/@\\s]*):\\S*@"));
    // key=value pairs of connection strings and query parts.
    static const QRegularExpression keyValue(QStringLiteral("\\b(password|passwd|pwd)=[^&;\\s]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(userInfo, QStringLiteral("\\1@"));
    result.replace(keyValue, QStringLiteral("\\1="));
    return result;
}

vcl::Result<DatabaseUrl> DatabaseUrl::parse(const QString &text)
{
    DatabaseUrl url;
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString scheme = colon < 0 ? QString() : text.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1);
    const auto invalid = [&](const QString &why) -> vcl::Result<DatabaseUrl> {
        return vcl::ResultError(
            QStringLiteral("endereço de banco de dados inválido '%1': %2").arg(withoutPassword(text), why));
    };
    if (scheme == QLatin1String("sqlite")) {
        url.m_kind = Kind::Sqlite;
    } else if (scheme == QLatin1String("firebird")) {
        url.m_kind = Kind::Firebird;
    } else if (scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres")) {
        url.m_kind = Kind::PostgreSql;
    } else if (scheme == QLatin1String("odbc")) {
        url.m_kind = Kind::Odbc;
    } else {
        return invalid(QStringLiteral("use sqlite:, firebird:, postgresql: ou odbc:"));
    }
    if (url.m_kind == Kind::Odbc) {
        // A DSN names its driver and settings; a connection string would bring its own password.
        const int question = rest.indexOf(QLatin1Char('?'));
        url.m_path = question < 0 ? rest : rest.left(question);
        if (url.m_path.contains(QLatin1Char(';')) || url.m_path.contains(QLatin1Char('=')))
            return invalid(
                QStringLiteral("um endereço ODBC nomeia uma fonte de dados (DSN), não uma cadeia de conexão"));
        const QUrlQuery query(question < 0 ? QString() : rest.mid(question + 1));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (key != QLatin1String("dialect"))
                return invalid(
                    QStringLiteral("configuração desconhecida '%1'; só dialect=mssql|oracle|default").arg(key));
            const std::optional<OdbcDialect> dialect = odbcDialectOf(value);
            if (!dialect)
                return invalid(QStringLiteral("dialeto desconhecido '%1'; use mssql, oracle ou default").arg(value));
            url.m_odbcDialect = *dialect;
        }
    } else if (rest.startsWith(QLatin1String("//"))) {
        const QUrl parsed(scheme + QLatin1Char(':') + rest, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty())
            return invalid(QStringLiteral("falta o servidor"));
        if (!parsed.password().isEmpty() || rest.left(rest.indexOf(QLatin1Char('@')) + 1).contains(QLatin1Char(':')))
            return invalid(QStringLiteral("a senha não vai no endereço; use a configuração database/password ou a "
                                          "variável CONTABIL_DB_PASSWORD"));
        if (parsed.hasQuery() || parsed.hasFragment())
            return invalid(QStringLiteral("um endereço de servidor não leva configurações depois do caminho"));
        url.m_host = parsed.host();
        url.m_port = parsed.port(-1);
        url.m_user = parsed.userName();
        url.m_path = parsed.path();
        if (url.m_kind == Kind::PostgreSql && url.m_path.startsWith(QLatin1Char('/')))
            url.m_path = url.m_path.mid(1);
        if (url.m_kind == Kind::Sqlite)
            return invalid(QStringLiteral("um banco SQLite é um arquivo, não um servidor"));
    } else {
        if (url.m_kind == Kind::PostgreSql)
            return invalid(QStringLiteral("um banco PostgreSQL pede //SERVIDOR/BANCO"));
        url.m_path = rest;
    }
    if (url.m_path.isEmpty())
        return invalid(url.m_kind == Kind::Odbc ? QStringLiteral("falta o nome da fonte de dados (DSN)")
                                                : QStringLiteral("falta o caminho do banco de dados"));
    // A file of this machine is named by its clean absolute path, in messages as in the connection.
    if (url.m_kind != Kind::Odbc && url.m_host.isEmpty())
        url.m_path = QDir::cleanPath(QFileInfo(url.m_path).absoluteFilePath());
    return url;
}

QString DatabaseUrl::toString() const
{
    switch (m_kind) {
    case Kind::Odbc:
        return QStringLiteral("odbc:") + m_path
            + (m_odbcDialect == OdbcDialect::Default ? QString()
                                                     : QStringLiteral("?dialect=") + odbcDialectName(m_odbcDialect));
    case Kind::Sqlite: return QStringLiteral("sqlite:") + m_path;
    case Kind::Firebird:
    case Kind::PostgreSql: break;
    }
    const QString scheme = m_kind == Kind::Firebird ? QStringLiteral("firebird") : QStringLiteral("postgresql");
    if (m_host.isEmpty())
        return scheme + QLatin1Char(':') + m_path;
    QString authority = m_user.isEmpty() ? m_host : m_user + QLatin1Char('@') + m_host;
    if (m_port >= 0)
        authority += QLatin1Char(':') + QString::number(m_port);
    const QString path = m_path.startsWith(QLatin1Char('/')) ? m_path : QLatin1Char('/') + m_path;
    return scheme + QStringLiteral("://") + authority + path;
}
