#pragma once

#include <QString>

namespace kit {

// The clean absolute path of one of the application's data folders ("reports", "help"): the
// installed share/contabil/<name> beside the program's prefix when it exists, else the build
// tree's <name> beside bin/.
QString dataFolder(const QString &name);

} // namespace kit
