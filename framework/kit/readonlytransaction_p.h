#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <vcl/result.h>

namespace kit {

// The transaction one statement runs in, opened before the statement is prepared and ended
// after its last row, so that whatever the statement says it cannot write and cannot leave it:
// - PostgreSQL: START TRANSACTION READ ONLY of its own, always rolled back, so a set_config()
//   inside it changes neither this transaction nor the session's read-only default;
// - ODBC: the driver's transaction, always rolled back (the read-only access mode asked for at
//   connection is only a hint some drivers ignore);
// - Firebird through Qt's driver, which cannot start a read-only transaction: the engine itself
//   classifies the statement (prepared, never run, in a read-only transaction) and anything
//   but a SELECT is refused;
// - SQLite: nothing, its authorizer refuses every write and every transaction statement.
// Firebird's own reader keeps its read-only transaction itself.
class ReadOnlyTransaction
{
public:
    ReadOnlyTransaction() = default;
    ~ReadOnlyTransaction();
    ReadOnlyTransaction(const ReadOnlyTransaction &) = delete;
    ReadOnlyTransaction &operator=(const ReadOnlyTransaction &) = delete;

    // Opens the transaction for text on database, ending one this still holds; an error with
    // the database's text (or why the statement is refused).
    vcl::Result<> begin(const QSqlDatabase &database, const QString &text);
    // Rolls the transaction back; harmless when none is open or the connection is gone.
    void end();
    bool isOpen() const { return !m_connection.isEmpty(); }

    // Rolls back what transaction of ours is open on database, before the connection closes
    // (a driver may refuse to disconnect inside one); its owner's end() then does nothing.
    static void endOn(const QSqlDatabase &database);

private:
    QPointer<QSqlDriver> m_driver;
    QString m_connection;
};

} // namespace kit
