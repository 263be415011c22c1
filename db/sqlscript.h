#pragma once

#include <QStringList>

namespace db {

// Splits SQL script text into statements the way both SQLite and isql read our scripts: a
// statement ends at a ';' that closes its line. Comments are dropped; quoted text is kept whole,
// so a ';' or "--" inside a literal never splits or truncates a statement.
class SqlScript
{
public:
    static QStringList split(const QString &text);
    // Statements of a script compiled into this library (":/contabildb/<name>"); empty and a
    // warning when the resource is missing, which only a broken build can cause.
    static QStringList fromResource(const QString &name);
};

} // namespace db
