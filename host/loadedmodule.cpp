/*
 * Keeps one module's library through its life: load, Initialize, use, Finalize, unload. Two flags
 * hold the state, m_loaded while the file is still to be unloaded and m_finalized once Finalize
 * has had its turn, so finalize and unload may be called repeatedly and the destructor can call
 * unload in any state.
 */
#include "loadedmodule.h"

#include <QDebug>

namespace host {

LoadedModule::LoadedModule(const QString &stem, const QString &path)
    : m_stem(stem)
    , m_library(path)
{
}

LoadedModule::~LoadedModule()
{
    unload();
}

Result<std::unique_ptr<LoadedModule>> LoadedModule::load(const QString &stem, const QString &path)
{
    std::unique_ptr<LoadedModule> module(new LoadedModule(stem, path));
    // Resolve every symbol now: a module that cannot link should fail here, not on first use.
    module->m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module->m_library.load()) {
        qWarning().noquote() << "Cannot load module" << stem << "from" << path << ":"
                             << module->m_library.errorString();
        return ResultError(
            QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(stem, module->m_library.errorString()));
    }
    // Set before the entry points are looked up, so that the early return below still unloads the
    // file through the destructor.
    module->m_loaded = true;
    const auto initialize = reinterpret_cast<PackageProcedure>(module->m_library.resolve("Initialize"));
    module->m_finalize = reinterpret_cast<PackageProcedure>(module->m_library.resolve("Finalize"));
    if (!initialize || !module->m_finalize) {
        const char *missing = initialize ? "Finalize" : "Initialize";
        qWarning().noquote() << "Module" << stem << "has no entry point" << missing;
        module->m_finalize = nullptr; // never initialised, so never finalised
        return ResultError(
            QStringLiteral("O módulo %1 não tem o ponto de entrada %2.").arg(stem, QLatin1String(missing)));
    }
    initialize();
    qInfo().noquote() << "Module" << stem << "loaded from" << path;
    return module;
}

PackageProcedure LoadedModule::procedure(const QString &name)
{
    return reinterpret_cast<PackageProcedure>(m_library.resolve(name.toLatin1().constData()));
}

ModuleInfo LoadedModule::info()
{
    // Both functions are optional: when the module lacks one, ModuleInfo::read is given nullptr in
    // its place.
    const auto packageInfo = reinterpret_cast<PackageInfoFunction>(m_library.resolve("GetPackageInfoTable"));
    const auto versionRecord = reinterpret_cast<VersionRecordFunction>(m_library.resolve("GetVersionRecord"));
    return ModuleInfo::read(m_library.fileName(), packageInfo ? packageInfo() : nullptr,
                            versionRecord ? versionRecord() : nullptr);
}

void LoadedModule::finalize()
{
    if (!m_loaded || m_finalized)
        return;
    // Set before the call, so a nested finalize from within the module's own Finalize returns at
    // once.
    m_finalized = true;
    if (m_finalize)
        m_finalize();
}

void LoadedModule::unload()
{
    if (!m_loaded)
        return;
    // Has to come before m_loaded is cleared, because finalize does nothing on a module that is
    // not loaded. Finalize is also code of the library, so it must run while the file is still in
    // memory.
    finalize();
    m_loaded = false;
    if (!m_library.unload())
        qInfo().noquote() << "Module" << m_stem << "stays in memory:" << m_library.errorString();
    else
        qInfo().noquote() << "Module" << m_stem << "unloaded";
}

} // namespace host
