/*
 * Interrupts a running database statement from another thread. attach() takes from the Qt driver
 * what the database's own cancel call needs and sets m_kind, which interrupt() later switches on;
 * for ODBC the statement handle comes separately, through setStatement(). The client functions are
 * looked up at run time, and one that cannot be found leaves that database without a way to
 * cancel. m_mutex guards the handles, so none is replaced or dropped while an interrupt uses it.
 */
#include "statementcancel.h"

#include <QLibrary>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>
#include <QtDebug>
#include <ibase.h>
#include <sqlite3.h>

namespace kit {

namespace {

// The client libraries are reached where Qt's drivers loaded them already, as the Firebird
// reader does: linking them in would make every user of the kit need them.
template<typename Function>
Function resolved(const QString &library, int version, const char *name)
{
    // QLibrary does not unload when the object goes out of scope, so the address returned stays
    // valid.
    QLibrary file(library, version);
    if (!file.load())
        return nullptr;
    return reinterpret_cast<Function>(file.resolve(name));
}

using PQgetCancelFn = void *(*)(void *);
using PQcancelFn = int (*)(void *, char *, int);
using PQfreeCancelFn = void (*)(void *);
using SQLCancelFn = short (*)(void *);

struct PostgreSqlCalls
{
    PQgetCancelFn getCancel = resolved<PQgetCancelFn>(QStringLiteral("pq"), 5, "PQgetCancel");
    PQcancelFn cancel = resolved<PQcancelFn>(QStringLiteral("pq"), 5, "PQcancel");
    PQfreeCancelFn freeCancel = resolved<PQfreeCancelFn>(QStringLiteral("pq"), 5, "PQfreeCancel");
    // All three are needed: a cancel object that could be made but not sent or freed is of no use.
    bool isLoaded() const { return getCancel && cancel && freeCancel; }
};

const PostgreSqlCalls &postgreSql()
{
    // Resolved once, on first use, even when several threads arrive together, as C++ does for
    // local statics. A failed lookup is kept as well and not tried again.
    static const PostgreSqlCalls calls;
    return calls;
}

decltype(&::fb_cancel_operation) firebirdCancel()
{
    static const auto function
        = resolved<decltype(&::fb_cancel_operation)>(QStringLiteral("fbclient"), 2, "fb_cancel_operation");
    return function;
}

SQLCancelFn odbcCancel()
{
    static const SQLCancelFn function = resolved<SQLCancelFn>(QStringLiteral("odbc"), 2, "SQLCancel");
    return function;
}

// The pointer a driver's or result's handle holds, when it is of that type (or a pointer the
// driver registered under another spelling).
void *pointerIn(const QVariant &handle, const char *typeName)
{
    if (!handle.isValid())
        return nullptr;
    const bool named = qstrcmp(handle.typeName(), typeName) == 0;
    const bool pointer
        = handle.metaType().flags().testFlag(QMetaType::IsPointer) && handle.metaType().sizeOf() == int(sizeof(void *));
    if (!named && !pointer)
        return nullptr;
    // The variant stores the pointer itself, so constData() is the address of a pointer and is
    // read through once.
    return *static_cast<void *const *>(handle.constData());
}

} // namespace

StatementCancel::StatementCancel() = default;

StatementCancel::~StatementCancel()
{
    detach();
}

void StatementCancel::attach(const QSqlDatabase &database)
{
    QMutexLocker lock(&m_mutex);
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    const QString driver = database.driverName();
    if (driver == QLatin1String("QSQLITE")) {
        m_sqlite = pointerIn(handle, "sqlite3*");
        m_kind = m_sqlite ? Kind::Sqlite : Kind::None;
    } else if (driver == QLatin1String("QPSQL")) {
        void *connection = pointerIn(handle, "PGconn*");
        // PQgetCancel makes an object of its own, which PQcancel can use from another thread while
        // the connection is busy. detach() must free it.
        if (connection && postgreSql().isLoaded())
            m_pgCancel = postgreSql().getCancel(connection);
        m_kind = m_pgCancel ? Kind::PostgreSql : Kind::None;
    } else if (driver == QLatin1String("QIBASE")) {
        // Firebird's handle is a number, so it is checked by size and copied by value; 0 means
        // there is none.
        if (handle.isValid() && handle.metaType().sizeOf() == int(sizeof(isc_db_handle)))
            m_firebird = *static_cast<const isc_db_handle *>(handle.constData());
        m_kind = m_firebird ? Kind::Firebird : Kind::None;
    } else if (driver == QLatin1String("QODBC")) {
        // The connection gives nothing to cancel with here: until setStatement() supplies a
        // handle, interrupt() does nothing.
        m_kind = Kind::Odbc;
    }
    if (m_kind == Kind::None)
        qWarning().noquote() << "No way to cancel statements on a" << driver << "connection (handle"
                             << handle.typeName() << ")";
}

void StatementCancel::setStatement(const QSqlQuery &query)
{
    QMutexLocker lock(&m_mutex);
    if (m_kind == Kind::Odbc && query.result()) {
        // SQLHANDLE is a plain void*, and its meta type says so.
        const QVariant handle = query.result()->handle();
        m_odbcStatement = pointerIn(handle, "SQLHANDLE");
        if (!m_odbcStatement)
            m_odbcStatement = pointerIn(handle, "void*");
    }
}

void StatementCancel::clearStatement()
{
    QMutexLocker lock(&m_mutex);
    m_odbcStatement = nullptr;
}

// Waits for an interrupt in progress, so the connection can be closed once this returns.
// m_cancelled stays as it was: isCancelled() still answers true after a cancelled run.
void StatementCancel::detach()
{
    QMutexLocker lock(&m_mutex);
    if (m_pgCancel)
        postgreSql().freeCancel(m_pgCancel);
    m_pgCancel = nullptr;
    m_sqlite = nullptr;
    m_firebird = 0;
    m_odbcStatement = nullptr;
    m_kind = Kind::None;
}

void StatementCancel::cancel()
{
    // Set before the mutex is taken, so isCancelled() sees it even while another thread holds the
    // lock.
    m_cancelled.store(true, std::memory_order_release);
    QMutexLocker lock(&m_mutex);
    interrupt();
}

// Runs with m_mutex already held by cancel(). It must not lock again, since QMutex is not
// recursive.
void StatementCancel::interrupt()
{
    switch (m_kind) {
    case Kind::None: break;
    case Kind::Sqlite: sqlite3_interrupt(static_cast<sqlite3 *>(m_sqlite)); break;
    case Kind::PostgreSql: {
        char error[256] = {};
        // Zero means the request could not be sent, with the reason in error. Success says only
        // that it was sent, not that the statement stopped.
        if (!postgreSql().cancel(m_pgCancel, error, int(sizeof error)))
            qWarning().noquote() << "PostgreSQL cancel request failed:" << QString::fromUtf8(error);
        break;
    }
    case Kind::Firebird:
        if (const auto cancel = firebirdCancel()) {
            ISC_STATUS_ARRAY status = {};
            // The call takes the address of a handle, so it gets a copy and m_firebird keeps its
            // value.
            isc_db_handle attachment = m_firebird;
            // Nothing running is no failure: the request is repeated until the work ends.
            cancel(status, &attachment, fb_cancel_raise);
        }
        break;
    case Kind::Odbc:
        if (m_odbcStatement && odbcCancel())
            odbcCancel()(m_odbcStatement);
        break;
    }
}

} // namespace kit
