#pragma once

#include "moduleinfo.h"
#include "result.h"

#include <QString>
#include <memory>
#include <vcl/packageinfo.h>
#include <vector>

namespace host {

class LoadedModule;

// Loads screen modules from one folder, each once, by the stem the screen catalog names
// (never a name from outside), from a folder kept as a clean absolute path. Finalize runs for
// each before it is unloaded, last loaded first.
class ModuleLoader
{
public:
    explicit ModuleLoader(const QString &directory);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    QString directory() const { return m_directory; }
    QString modulePath(const QString &stem) const;
    bool isLoaded(const QString &stem) const;

    // Loads the module unless it is loaded already; else a message for the user.
    Result<> load(const QString &stem);
    // An exported procedure (never null), loading the module first; else a message for the user.
    Result<PackageProcedure> procedure(const QString &stem, const QString &name);
    // What the module tells about itself, loading it first; else a message for the user.
    Result<ModuleInfo> info(const QString &stem);

    // Finalize for each module, last loaded first; the modules stay in memory.
    void finalizeAll();
    // Finalizes what is not yet and unloads every module, last loaded first.
    void unloadAll();

private:
    LoadedModule *find(const QString &stem) const;

    QString m_directory;
    std::vector<std::unique_ptr<LoadedModule>> m_modules;
};

} // namespace host
