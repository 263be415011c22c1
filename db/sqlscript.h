#pragma once

#include <QStringList>
#include <kit/sqlscanner.h>

namespace db {

// Splits SQL script text into statements the way both SQLite and isql read our scripts: a
// statement ends at a ';' that closes its line. Comments are dropped; quoted text is kept whole,
// so a ';' or "--" inside a literal never splits or truncates a statement. The text is read with
// the kit's SQL scanner, so a literal or a comment that is not closed is an error, not the
// rest of the script swallowed.
class SqlScript
{
public:
    static vcl::Result<QStringList> split(const QString &text, kit::SqlDialect dialect = kit::SqlDialect::Standard);
    // Statements of a script compiled into this library (":/contabildb/<name>"); empty and a
    // warning when the resource is missing or cannot be read, which only a broken build can cause.
    static QStringList fromResource(const QString &name);
};

} // namespace db
