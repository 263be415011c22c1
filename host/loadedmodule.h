#pragma once

#include "moduleinfo.h"
#include "result.h"

#include <QLibrary>
#include <memory>
#include <vcl/packageinfo.h>

namespace host {

// One module file in memory: loaded, initialised, and finalised before it is unloaded.
class LoadedModule
{
public:
    // Loads the file and runs its Initialize; else a message for the user.
    static Result<std::unique_ptr<LoadedModule>> load(const QString &stem, const QString &path);
    ~LoadedModule();
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    QString stem() const { return m_stem; }
    QString path() const { return m_library.fileName(); }
    // An exported procedure; nullptr when the module has none of that name.
    PackageProcedure procedure(const QString &name);
    ModuleInfo info();
    // Runs Finalize, once.
    void finalize();
    // Finalizes (when that has not happened) and unloads; no code of the module may be in use.
    void unload();

private:
    LoadedModule(const QString &stem, const QString &path);

    QString m_stem;
    QLibrary m_library;
    PackageProcedure m_finalize = nullptr;
    bool m_loaded = false;
    bool m_finalized = false;
};

} // namespace host
