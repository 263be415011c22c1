#pragma once

#include <QString>

class DatabaseUrl;
class QSqlDatabase;

namespace kit {

// Checks made when the shared connection opens, so that a wrong database is reported once, at
// start, and never at the first lookup. Each returns the Portuguese message naming the
// database and what is wrong, empty when all is well.

// Before the driver sees an embedded database: the file exists and is a regular file (a FIFO
// or a device is never opened), and an SQLite file starts with SQLite's header.
QString checkDatabaseFile(const DatabaseUrl &url);

// The SQLite name to open: the plain path, or an immutable URI for a WAL database in a folder
// the user cannot write, where SQLite could not create its shared-memory file.
QString sqliteOpenName(const QString &path, bool *isUri);

// After opening: every table and column the screens read is there and can be read.
QString checkScreenTables(const QSqlDatabase &database, const QString &shownName);

// Whether an ODBC source that cannot be shown to be read-only is accepted all the same (the
// setting database/odbcTrusted).
enum class OdbcTrust { Checked, Trusted };

// After opening: the login can change nothing in the database, so that the database itself
// keeps the connection from writing. PostgreSQL and Firebird: no right to write or create
// anywhere, no ownership, no administrator's rights; PostgreSQL also none of the functions and
// extensions that act beyond reading. ODBC: the source says it is read-only or lists the
// login's rights and none writes, else it is refused unless trusted. SQLite is kept from
// writing by its authorizer. Nothing is written to find out, not even in a transaction rolled
// back.
QString checkReadingLogin(const QSqlDatabase &database, const DatabaseUrl &url,
                          OdbcTrust odbcTrust = OdbcTrust::Checked);

} // namespace kit
