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

// After opening a server or a Firebird file: the login holds no right to change the screens'
// tables (no owner, administrator or INSERT/UPDATE/DELETE grant), so the database itself keeps
// the connection from writing. SQLite is kept from writing by its authorizer; an ODBC source by
// the rights its DSN's user has.
QString checkReadingLogin(const QSqlDatabase &database, const DatabaseUrl &url);

} // namespace kit
