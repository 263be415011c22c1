#include "sqlitereading_p.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace kit {

namespace {

// Pragmas that only describe the schema; any other pragma may change the session or the file
// (query_only, journal_mode, user_version, writable_schema, ...).
bool isDescribingPragma(const char *name)
{
    static constexpr QByteArrayView allowed[] = {
        "table_info", "table_xinfo", "table_list", "index_list", "index_info", "index_xinfo", "foreign_key_list",
    };
    const QByteArrayView pragma(name ? name : "");
    for (QByteArrayView candidate : allowed) {
        if (pragma.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Functions that reach outside the query: loading code, or swapping a tokenizer pointer.
bool isForbiddenFunction(const char *name)
{
    const QByteArrayView function(name ? name : "");
    return function.compare("load_extension", Qt::CaseInsensitive) == 0
        || function.compare("fts3_tokenizer", Qt::CaseInsensitive) == 0;
}

int authorize(void *, int action, const char *first, const char *second, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION: return isForbiddenFunction(second) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA: return isDescribingPragma(first) ? SQLITE_OK : SQLITE_DENY;
    default:
        // Writes, schema changes, ATTACH/DETACH, transactions and savepoints.
        return SQLITE_DENY;
    }
}

} // namespace

vcl::Result<> allowReadingOnly(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    sqlite3 *connection = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return vcl::ResultError(QStringLiteral("the SQLite driver gives no connection handle"));
    // A report walks the entries in account order and reads each entry's table page from
    // there: a page cache of 8 MiB instead of SQLite's 2 keeps most of those pages between
    // visits. It grows only as pages are read. (The authorizer below refuses any pragma that
    // changes the session, so this one goes first.)
    if (sqlite3_exec(connection, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr) != SQLITE_OK)
        return vcl::ResultError(QString::fromUtf8(sqlite3_errmsg(connection)));
    if (sqlite3_set_authorizer(connection, authorize, nullptr) != SQLITE_OK)
        return vcl::ResultError(QString::fromUtf8(sqlite3_errmsg(connection)));
    return {};
}

} // namespace kit
