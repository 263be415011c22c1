#include "databaseurl.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString &text, QString *error)
{
    DatabaseUrl url;
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString scheme = colon < 0 ? QString() : text.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1);
    const auto invalid = [&](const QString &why) -> std::optional<DatabaseUrl> {
        if (error)
            *error = QStringLiteral("endereço de banco de dados inválido '%1': %2").arg(text, why);
        return std::nullopt;
    };
    if (scheme == QLatin1String("sqlite")) {
        url.m_kind = Kind::Sqlite;
    } else if (scheme == QLatin1String("firebird")) {
        url.m_kind = Kind::Firebird;
    } else if (scheme == QLatin1String("postgresql") || scheme == QLatin1String("postgres")) {
        url.m_kind = Kind::PostgreSql;
    } else {
        return invalid(QStringLiteral("use sqlite:, firebird: ou postgresql:"));
    }
    if (rest.startsWith(QLatin1String("//"))) {
        const QUrl parsed(scheme + QLatin1Char(':') + rest, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty())
            return invalid(QStringLiteral("falta o servidor"));
        if (!parsed.password().isEmpty())
            return invalid(QStringLiteral("a senha não vai no endereço; use a configuração database/password ou a variável CONTABIL_DB_PASSWORD"));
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
        return invalid(QStringLiteral("falta o caminho do banco de dados"));
    // A file of this machine is named by its clean absolute path, in messages as in the connection.
    if (url.m_host.isEmpty())
        url.m_path = QDir::cleanPath(QFileInfo(url.m_path).absoluteFilePath());
    return url;
}

QString DatabaseUrl::toString() const
{
    const QString scheme = m_kind == Kind::Sqlite ? QStringLiteral("sqlite")
                           : m_kind == Kind::Firebird ? QStringLiteral("firebird")
                                                      : QStringLiteral("postgresql");
    if (m_host.isEmpty())
        return scheme + QLatin1Char(':') + m_path;
    QString authority = m_user.isEmpty() ? m_host : m_user + QLatin1Char('@') + m_host;
    if (m_port >= 0)
        authority += QLatin1Char(':') + QString::number(m_port);
    const QString path = m_path.startsWith(QLatin1Char('/')) ? m_path : QLatin1Char('/') + m_path;
    return scheme + QStringLiteral("://") + authority + path;
}
