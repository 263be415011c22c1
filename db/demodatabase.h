#pragma once

#include <QStringList>
#include <vcl/result.h>

class QString;

namespace db {

// Creates (or replaces) an SQLite file at path with the schema and the demo data, in one
// transaction; on failure removes the half-written file and fails with an English message
// naming what failed (statement number and driver text).
vcl::Result<> createSqliteDemo(const QString &path);

// The same for a Firebird 3 database file, created with the embedded engine (no server) by
// running isql-fb, with SELECT granted to the reading user; committed at the end.
vcl::Result<> createFirebirdDemo(const QString &path);

// Schema only, for tests that load a tiny fixture of their own.
vcl::Result<> createSqliteSchema(const QString &path);
vcl::Result<> createFirebirdSchema(const QString &path);

// Each statement without its trailing ';'.
QStringList schemaStatements();
QStringList demoStatements();
// The grants that let the screens' reading user CONTABIL_LEITOR select from every table.
QStringList firebirdReaderStatements();

} // namespace db
