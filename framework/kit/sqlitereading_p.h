#pragma once

class QSqlDatabase;
class QString;

namespace kit {

// Puts an open SQLite connection under an authorizer that lets it read and nothing else: no
// write to any table, no schema change, no ATTACH (and so no VACUUM INTO), no extension
// loading, no pragma beyond those that list a table's make-up. False, with the reason in
// *error, when the driver gives no SQLite handle.
bool allowReadingOnly(const QSqlDatabase &database, QString *error);

} // namespace kit
