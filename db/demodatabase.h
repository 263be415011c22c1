#pragma once

#include <QStringList>

class QString;

namespace db {

// Creates (or replaces) an SQLite file at path with the schema and the demo data, in one
// transaction; on failure returns false, removes the half-written file and sets *error to an
// English message naming what failed (statement number and driver text).
bool createSqliteDemo(const QString &path, QString *error);

// The same for a Firebird 3 database file, created with the embedded engine (no server) by
// running isql-fb, with SELECT granted to the reading user; committed at the end.
bool createFirebirdDemo(const QString &path, QString *error);

// Schema only, for tests that load a tiny fixture of their own.
bool createSqliteSchema(const QString &path, QString *error);
bool createFirebirdSchema(const QString &path, QString *error);

// Each statement without its trailing ';'.
QStringList schemaStatements();
QStringList demoStatements();
// The grants that let the screens' reading user CONTABIL_LEITOR select from every table.
QStringList firebirdReaderStatements();

} // namespace db
