#pragma once

#include "result.h"

#include <QString>

class TdtmDBGeral;

namespace host {

// The embedded default: contabil.sqlite in the application's data folder.
QString defaultDatabasePath();

// Creates the demo database at path unless a file is already there (and the folder it needs);
// else the reason, in the user's language.
Result<> ensureDemoDatabase(const QString &path);

// Opens the shared data module on the address; else the reason, in the user's language (the
// password never appears in it).
Result<> openDatabase(TdtmDBGeral *module, const QString &urlText, const QString &password);

} // namespace host
