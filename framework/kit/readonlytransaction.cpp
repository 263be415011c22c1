#include "readonlytransaction_p.h"

#include "firebirdstatementkind_p.h"

#include <QDebug>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace kit {

namespace {

// The connections (by their driver) a transaction of ours is open on. A statement run while
// another one's rows are still being read (a report's lookup) joins that transaction: ending
// it would end the other's too.
QMutex openLock;
QSet<const QSqlDriver *> &openDrivers()
{
    static QSet<const QSqlDriver *> drivers;
    return drivers;
}

bool isOpenOn(const QSqlDriver *driver)
{
    const QMutexLocker locker(&openLock);
    return openDrivers().contains(driver);
}

void markOpen(const QSqlDriver *driver, bool open)
{
    const QMutexLocker locker(&openLock);
    if (open)
        openDrivers().insert(driver);
    else
        openDrivers().remove(driver);
}

// Rolled back, never committed: what the statement may have changed in the session or,
// through a driver that ignored the read-only mode, in the data, goes with it.
void rollBack(QSqlDatabase database)
{
    if (!database.isOpen())
        return;
    if (database.driverName() == QLatin1String("QPSQL")) {
        QSqlQuery rollback(database);
        if (!rollback.exec(QStringLiteral("ROLLBACK")))
            qWarning().noquote() << "Ending the read-only transaction failed:" << rollback.lastError().text();
    } else if (!database.rollback()) {
        qWarning().noquote() << "Rolling back the ODBC transaction failed:" << database.lastError().text();
    }
}

} // namespace

ReadOnlyTransaction::~ReadOnlyTransaction()
{
    end();
}

vcl::Result<> ReadOnlyTransaction::begin(const QSqlDatabase &database, const QString &text)
{
    end();
    const QString driver = database.driverName();
    if (isOpenOn(database.driver()))
        return {};
    if (driver == QLatin1String("QPSQL")) {
        // Its own transaction for every statement: a session setting an earlier one changed
        // (set_config(..., false), SET SESSION CHARACTERISTICS) has no say in it.
        QSqlQuery start(database);
        if (!start.exec(QStringLiteral("START TRANSACTION READ ONLY")))
            return vcl::ResultError(start.lastError().text());
    } else if (driver == QLatin1String("QODBC")) {
        QSqlDatabase odbc = database;
        if (!odbc.driver() || !odbc.driver()->hasFeature(QSqlDriver::Transactions) || !odbc.transaction())
            return vcl::ResultError(
                QStringLiteral("a fonte de dados ODBC não abre a transação em que a consulta é desfeita ao fim: %1")
                    .arg(odbc.lastError().text()));
    } else {
        if (driver == QLatin1String("QIBASE"))
            return isFirebirdSelect(database, text);
        return {};
    }
    m_driver = database.driver();
    m_connection = database.connectionName();
    markOpen(m_driver, true);
    return {};
}

void ReadOnlyTransaction::end()
{
    if (m_connection.isEmpty())
        return;
    const QString connection = std::exchange(m_connection, QString());
    const QPointer<QSqlDriver> driver = std::exchange(m_driver, nullptr);
    if (!driver || !isOpenOn(driver))
        return; // the connection went, or closed the transaction as it went
    markOpen(driver, false);
    if (QSqlDatabase::contains(connection)) {
        const QSqlDatabase database = QSqlDatabase::database(connection, false);
        if (database.driver() == driver)
            rollBack(database);
    }
}

void ReadOnlyTransaction::endOn(const QSqlDatabase &database)
{
    if (!isOpenOn(database.driver()))
        return;
    markOpen(database.driver(), false);
    rollBack(database);
}

} // namespace kit
