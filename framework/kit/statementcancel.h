#pragma once

#include <QMutex>
#include <atomic>

class QSqlDatabase;
class QSqlQuery;

namespace kit {

// Stops what a connection is running from another thread, through the database's own call:
// sqlite3_interrupt, PostgreSQL's cancel request, Firebird's fb_cancel_operation, ODBC's
// SQLCancel. The thread that owns the connection attaches it once open and detaches it before
// closing it; cancel() may come from any thread at any moment, before, during or after.
class StatementCancel
{
public:
    StatementCancel();
    ~StatementCancel();
    StatementCancel(const StatementCancel &) = delete;
    StatementCancel &operator=(const StatementCancel &) = delete;

    void attach(const QSqlDatabase &database);
    // ODBC cancels a statement, not a connection: the one the connection executes now (set while
    // it executes; its rows are fetched with none set, so that a cancel never races a fetch).
    void setStatement(const QSqlQuery &query);
    void clearStatement();
    void detach();

    // Marks the work cancelled and interrupts the database; again when called again (a request
    // that came just before the statement started is then repeated).
    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    enum class Kind { None, Sqlite, PostgreSql, Firebird, Odbc };
    void interrupt();

    QMutex m_mutex;
    std::atomic<bool> m_cancelled{false};
    Kind m_kind = Kind::None;
    void *m_sqlite = nullptr;        // sqlite3*
    void *m_pgCancel = nullptr;      // PGcancel*
    unsigned m_firebird = 0;         // isc_db_handle
    void *m_odbcStatement = nullptr; // SQLHSTMT
};

} // namespace kit
