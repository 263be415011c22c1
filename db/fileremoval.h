#pragma once

#include <QString>
#include <vcl/result.h>

namespace db {

// Removes a database file and the journal SQLite may leave next to it. Succeeds when there was
// nothing to remove; fails, naming why, when the path is empty, a folder or cannot be removed.
vcl::Result<> removeDatabaseFiles(const QString &path);

// The start of a statement on one line, for error messages that must say what failed.
QString statementExcerpt(const QString &statement);

} // namespace db
