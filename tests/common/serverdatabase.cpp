/*
 * Gives a test its own copy of a database on a running server, found through environment
 * variables, and removes that copy when the object goes. The constructor checks availability,
 * makes the copy (a file copy for Firebird, CREATE DATABASE for PostgreSQL) and sets the reader's
 * address last. A failure is kept in m_error and ends construction early, while m_copyName tells
 * the destructor whether there is something to remove. Administrator connections for copying,
 * dropping and fixtures go through connect().
 */
#include "serverdatabase.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <kit/databaseurl.h>

namespace {

QString variable(ServerDatabase::Kind kind, const char *suffix = "")
{
    return QStringLiteral("CONTABIL_TEST_%1%2")
        .arg(kind == ServerDatabase::Kind::PostgreSql ? QStringLiteral("POSTGRESQL")
                                                      : QStringLiteral("FIREBIRD_SERVER"),
             QLatin1String(suffix));
}

// The address of another database on the same server, for the same user.
QString replacedPath(const DatabaseUrl &url, const QString &path)
{
    // Needs an address whose text ends with its path: cutting the 11 characters of /d/demo.fdb off
    // firebird:/d/demo.fdb leaves firebird:, and the new path follows.
    QString text = url.toString();
    text.chop(url.path().size());
    return text + path;
}

// Connects to a server address under name, with the database name replaced when given.
bool connect(QSqlDatabase *db, const QString &name, const QString &address, const QString &password,
             const QString &database, QString *error)
{
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(address);
    if (!url) {
        if (error)
            *error = url.error();
        return false;
    }
    const bool postgres = url->kind() == DatabaseUrl::Kind::PostgreSql;
    *db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QIBASE"), name);
    db->setHostName(url->host());
    if (url->port() >= 0)
        db->setPort(url->port());
    db->setUserName(url->user());
    db->setPassword(password);
    db->setDatabaseName(database.isEmpty() ? url->path() : database);
    if (!postgres)
        db->setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // The name stays registered even when opening fails, so the caller has to remove it in either
    // case.
    if (!db->open()) {
        *error = db->lastError().text();
        return false;
    }
    return true;
}

QString uniqueSuffix()
{
    // The process id separates test programs running side by side and the counter separates copies
    // within one: process 4711 gets 4711_1, then 4711_2.
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

QString ServerDatabase::unavailable(Kind kind)
{
    if (qEnvironmentVariableIsEmpty(qPrintable(variable(kind))))
        return QStringLiteral("%1 is not set: scripts/test starts the server and sets it").arg(variable(kind));
    const QString driver = kind == Kind::PostgreSql ? QStringLiteral("QPSQL") : QStringLiteral("QIBASE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return QStringLiteral("the Qt SQL driver %1 is not installed").arg(driver);
    return {};
}

ServerDatabase::ServerDatabase(Kind kind)
    : m_kind(kind)
{
    m_error = unavailable(kind);
    if (!m_error.isEmpty())
        return;
    const QString reader = qEnvironmentVariable(qPrintable(variable(kind)));
    m_readerPassword = qEnvironmentVariable(qPrintable(variable(kind, "_PASSWORD")));
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(reader);
    if (!url) {
        m_error = url.error();
        return;
    }
    if (kind == Kind::Firebird) {
        // The server's file is on this machine; nobody is attached to the loaded one.
        const QFileInfo loaded(url->path());
        m_copyName = loaded.absolutePath() + QStringLiteral("/test_%1.fdb").arg(uniqueSuffix());
        if (!QFile::copy(loaded.absoluteFilePath(), m_copyName)) {
            m_error = QStringLiteral("cannot copy %1").arg(loaded.absoluteFilePath());
            // With the name cleared, the destructor leaves alone a file this object did not
            // create, such as an existing one that made the copy fail.
            m_copyName.clear();
            return;
        }
    } else {
        m_copyName = QStringLiteral("test_%1").arg(uniqueSuffix());
        const QString name = QStringLiteral("server-copy-admin");
        {
            QSqlDatabase admin;
            // Connects to the postgres database, because PostgreSQL refuses a template that other
            // sessions are using.
            if (connect(&admin, name, qEnvironmentVariable(qPrintable(variable(kind, "_ADMIN"))),
                        qEnvironmentVariable(qPrintable(variable(kind, "_ADMIN_PASSWORD"))), QStringLiteral("postgres"),
                        &m_error)) {
                QSqlQuery query(admin);
                // Run one by one, since CREATE DATABASE cannot run inside a transaction. Rights on
                // a database are not copied from its template, so the reader is granted CONNECT
                // here after PUBLIC loses it.
                for (const QString &sql :
                     {QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_copyName, url->path()),
                      QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(m_copyName),
                      QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(m_copyName, url->user())}) {
                    if (!query.exec(sql)) {
                        // m_copyName is kept: when a later statement fails, the destructor still
                        // drops the database already made.
                        m_error = query.lastError().text();
                        break;
                    }
                }
            }
        }
        // The handle and its query must be gone by now, or Qt warns that the connection is still
        // in use; hence the inner block.
        QSqlDatabase::removeDatabase(name);
        if (!m_error.isEmpty())
            return;
    }
    m_readerUrl = replacedPath(*url, m_copyName);
}

ServerDatabase::~ServerDatabase()
{
    if (m_copyName.isEmpty())
        return;
    if (m_kind == Kind::Firebird) {
        QFile::remove(m_copyName);
        return;
    }
    const QString name = QStringLiteral("server-copy-drop");
    {
        QSqlDatabase admin;
        QString ignored;
        if (connect(&admin, name, qEnvironmentVariable(qPrintable(variable(m_kind, "_ADMIN"))),
                    qEnvironmentVariable(qPrintable(variable(m_kind, "_ADMIN_PASSWORD"))), QStringLiteral("postgres"),
                    &ignored)) {
            QSqlQuery query(admin);
            // FORCE ends sessions still connected to the copy, which would otherwise block the
            // drop. IF EXISTS covers a copy that was never made.
            query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_copyName));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

bool ServerDatabase::openAdmin(QSqlDatabase *db, const QString &name, QString *error) const
{
    // For a ready object: with an empty m_copyName, connect() would open the database named in the
    // administrator's address instead.
    return connect(db, name, qEnvironmentVariable(qPrintable(variable(m_kind, "_ADMIN"))),
                   qEnvironmentVariable(qPrintable(variable(m_kind, "_ADMIN_PASSWORD"))), m_copyName, error);
}
