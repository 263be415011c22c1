/*
 * Loads modules from one folder on demand and owns them in a vector kept in load order. Asking for
 * a procedure or for the info goes through load first, which does nothing for a stem already held,
 * so callers need no separate load. Teardown walks the same vector backwards.
 */
#include "moduleloader.h"

#include "loadedmodule.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace host {

// A relative folder is resolved once, here, so a later change of the working directory does not
// move it. An empty one stays empty.
ModuleLoader::ModuleLoader(const QString &directory)
    : m_directory(directory.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(directory).absoluteFilePath()))
{
}

ModuleLoader::~ModuleLoader()
{
    unloadAll();
}

QString ModuleLoader::modulePath(const QString &stem) const
{
    return m_directory + QLatin1Char('/') + stem + QStringLiteral(".so");
}

bool ModuleLoader::isLoaded(const QString &stem) const
{
    return find(stem) != nullptr;
}

// Matches the stem by exact case. The pointer is borrowed from the vector's owner and ends with
// unloadAll.
LoadedModule *ModuleLoader::find(const QString &stem) const
{
    for (const auto &module : m_modules) {
        if (module->stem() == stem)
            return module.get();
    }
    return nullptr;
}

Result<> ModuleLoader::load(const QString &stem)
{
    if (isLoaded(stem))
        return ResultOk;
    // A stem is a plain file name: nothing that could reach outside the module folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(stem).hasMatch()) {
        qWarning().noquote() << "Refusing module name" << stem;
        return ResultError(QStringLiteral("Nome de módulo inválido: %1").arg(stem));
    }
    const QString path = modulePath(stem);
    if (!QFileInfo(path).isFile()) {
        qWarning().noquote() << "Module" << stem << "not found in" << m_directory;
        return ResultError(QStringLiteral("Módulo %1 não encontrado em %2.").arg(stem, m_directory));
    }
    Result<std::unique_ptr<LoadedModule>> module = LoadedModule::load(stem, path);
    if (!module)
        return ResultError(module.error());
    // Only a module that loaded is stored, so a failed stem leaves no entry and the next call
    // tries again.
    m_modules.push_back(std::move(module).value());
    return ResultOk;
}

Result<PackageProcedure> ModuleLoader::procedure(const QString &stem, const QString &name)
{
    if (const Result<> loaded = load(stem); !loaded)
        return ResultError(loaded.error());
    // The load just succeeded, so find cannot return null here.
    const PackageProcedure procedure = find(stem)->procedure(name);
    if (!procedure) {
        qWarning().noquote() << "Module" << stem << "has no entry point" << name;
        return ResultError(QStringLiteral("O módulo %1 não tem o ponto de entrada %2.").arg(stem, name));
    }
    return procedure;
}

Result<ModuleInfo> ModuleLoader::info(const QString &stem)
{
    if (const Result<> loaded = load(stem); !loaded)
        return ResultError(loaded.error());
    return find(stem)->info();
}

// The entries stay in the vector, so unloadAll still reaches each module after this.
void ModuleLoader::finalizeAll()
{
    for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
        (*it)->finalize();
}

// Each module is unloaded before its object is destroyed. The vector ends up empty, so the
// destructor's call after an explicit one does nothing.
void ModuleLoader::unloadAll()
{
    while (!m_modules.empty()) {
        m_modules.back()->unload();
        m_modules.pop_back();
    }
}

} // namespace host
