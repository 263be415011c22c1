/*
 * Wraps the SQLite C API in two owners, one for the connection and one for a prepared statement. A
 * load opens the file, runs its setup SQL through exec, then binds and steps an insert once per
 * row. The insert keeps a reference to its file for error texts, so the file must outlive it.
 */
#include "sqlitefile.h"

#include <sqlite3.h>

namespace gendata {

SqliteFile::~SqliteFile()
{
    close();
}

bool SqliteFile::open(const std::string &path, std::string *error)
{
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        *error = "cannot open " + path + ": " + lastError();
        // A failed open usually still leaves a handle, which holds the error text and must be
        // closed, so the message is read first.
        close();
        return false;
    }
    return true;
}

void SqliteFile::close()
{
    // Inserts must be destroyed before this: sqlite3_close refuses a connection that still has
    // unfinalized statements.
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool SqliteFile::exec(const std::string &sql, std::string *error)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = std::string(message ? message : "unknown error") + " in: " + sql.substr(0, 80);
    sqlite3_free(message);
    return false;
}

std::string SqliteFile::lastError() const
{
    return m_db ? sqlite3_errmsg(m_db) : "out of memory";
}

SqliteInsert::SqliteInsert(SqliteFile &file, const char *sql)
    : m_file(file)
{
    if (sqlite3_prepare_v2(file.handle(), sql, -1, &m_statement, nullptr) != SQLITE_OK)
        m_statement = nullptr;
}

SqliteInsert::~SqliteInsert()
{
    sqlite3_finalize(m_statement);
}

void SqliteInsert::bindText(int column, const char *text, int size)
{
    sqlite3_bind_text(m_statement, column, text, size, SQLITE_STATIC);
}

void SqliteInsert::bindText(int column, const std::string &text)
{
    bindText(column, text.data(), int(text.size()));
}

void SqliteInsert::bindInt(int column, long long value)
{
    sqlite3_bind_int64(m_statement, column, value);
}

void SqliteInsert::bindDouble(int column, double value)
{
    sqlite3_bind_double(m_statement, column, value);
}

void SqliteInsert::bindNull(int column)
{
    sqlite3_bind_null(m_statement, column);
}

bool SqliteInsert::step(std::string *error)
{
    const bool ok = sqlite3_step(m_statement) == SQLITE_DONE;
    if (!ok)
        *error = m_file.lastError();
    // Reset readies the statement for the next row but keeps the bound values, so a column not
    // bound again repeats its last value; bindNull empties it.
    sqlite3_reset(m_statement);
    return ok;
}

} // namespace gendata
