#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>
#include <utility>
#include <vector>

// The yardstick of every read: raw SQLite on the same file and the same SQL. Prepare, bind the
// named parameters, step every row reading each column as text into a QString (what any
// display needs), finalize.
class RawSqlite
{
public:
    explicit RawSqlite(const QString &path, bool readOnly = true)
    {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(m_db));
    }
    ~RawSqlite() { sqlite3_close(m_db); }
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    sqlite3 *handle() const { return m_db; }

    bool exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK)
            return true;
        std::fprintf(stderr, "raw sqlite: %s\n", error ? error : "?");
        sqlite3_free(error);
        return false;
    }

    // The number of rows read, -1 when the statement does not prepare.
    int query(const char *sql, const std::vector<std::pair<const char *, QByteArray>> &params, QList<QStringList> *out)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw sqlite: %s\n", sqlite3_errmsg(m_db));
            return -1;
        }
        for (const auto &[name, value] : params)
            sqlite3_bind_text(statement, sqlite3_bind_parameter_index(statement, name), value.constData(),
                              int(value.size()), SQLITE_TRANSIENT);
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                                             sqlite3_column_bytes(statement, c)));
            if (out)
                out->append(row);
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};
