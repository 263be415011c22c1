#pragma once

#include <QString>

namespace kit {

// The clean absolute path of one of the application's data folders ("reports", "help"): the
// installed share/contabil/<name> beside the program's prefix when it exists, else the build
// tree's <name> beside bin/.
QString dataFolder(const QString &name);

// A folder the command line names ("reports" from --reports), which takes the place of the
// settings and of the default for this run; empty when none was given.
void setFolderOverride(const QString &name, const QString &dir);
QString folderOverride(const QString &name);

} // namespace kit
