#pragma once

#include "hostoptions.h"
#include "result.h"

#include <memory>

class TApplication;
class TdtmDBGeral;

namespace host {

class MainWindow;
class ModuleLoader;

// One running host on an existing QApplication: the application object, the shared data
// module on the chosen database, the module loader and the main window. Shutting down closes
// the screens, finalizes the modules, destroys what is left of the screens, then unloads.
class Host
{
public:
    explicit Host(const HostOptions &options);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // Creates the application object; it exists from here on (presenters can be installed).
    void createApplication();
    // Opens the database and builds the main window (not shown); else a message for the user.
    Result<> start();
    void shutdown();

    const HostOptions &options() const { return m_options; }
    TApplication *application() const { return m_application.get(); }
    MainWindow *mainWindow() const { return m_window.get(); }
    ModuleLoader *modules() const { return m_modules.get(); }

private:
    HostOptions m_options;
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<ModuleLoader> m_modules;
    std::unique_ptr<MainWindow> m_window;
    TdtmDBGeral *m_database = nullptr; // owned by the application object
};

} // namespace host
