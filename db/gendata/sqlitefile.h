#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gendata {

// An SQLite connection through the C API, for bulk loads that Qt SQL would slow down.
class SqliteFile
{
public:
    SqliteFile() = default;
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;
    ~SqliteFile();

    bool open(const std::string &path, std::string *error);
    void close();
    bool exec(const std::string &sql, std::string *error);
    sqlite3 *handle() const { return m_db; }
    std::string lastError() const;

private:
    sqlite3 *m_db = nullptr;
};

// One prepared INSERT, bound and stepped once per row. Bound text must stay alive until step().
class SqliteInsert
{
public:
    SqliteInsert(SqliteFile &file, const char *sql);
    SqliteInsert(const SqliteInsert &) = delete;
    SqliteInsert &operator=(const SqliteInsert &) = delete;
    ~SqliteInsert();

    bool isValid() const { return m_statement != nullptr; }
    void bindText(int column, const char *text, int size);
    void bindText(int column, const std::string &text);
    void bindInt(int column, long long value);
    void bindDouble(int column, double value);
    void bindNull(int column);
    // Inserts the bound row and clears the bindings; false and *error set on failure.
    bool step(std::string *error);

private:
    SqliteFile &m_file;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace gendata
