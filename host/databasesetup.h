#pragma once

#include <QString>

class TdtmDBGeral;

namespace host {

// The embedded default: contabil.sqlite in the application's data folder.
QString defaultDatabasePath();

// Creates the demo database at path unless a file is already there (and the folder it needs).
bool ensureDemoDatabase(const QString &path, QString *error);

// Opens the shared data module on the address; false with the reason, in the user's language,
// in *error (the password never appears in it).
bool openDatabase(TdtmDBGeral *module, const QString &urlText, const QString &password, QString *error);

} // namespace host
