#pragma once

#include <vcl/result.h>

class QSqlDatabase;

namespace kit {

// Puts an open SQLite connection under an authorizer that lets it read and nothing else: no
// write to any table, no schema change, no ATTACH (and so no VACUUM INTO), no extension
// loading, no pragma beyond those that list a table's make-up. An error with the reason when
// the driver gives no SQLite handle.
vcl::Result<> allowReadingOnly(const QSqlDatabase &database);

} // namespace kit
