/*
 * Brings the parts of a run up in order and takes them down again. start stops at the first
 * failure and leaves what it has built to shutdown, which the destructor also calls.
 */
#include "host.h"

#include "databasesetup.h"
#include "mainwindow.h"
#include "moduleloader.h"
#include "screencatalog.h"

#include <QCoreApplication>
#include <QPointer>
#include <kit/datafolders.h>
#include <kit/dtmdbgeral.h>
#include <vcl/application.h>
#include <vcl/form.h>

namespace host {

Host::Host(const HostOptions &options)
    : m_options(options)
{
}

Host::~Host()
{
    shutdown();
}

void Host::createApplication()
{
    // start calls this too, so an application object made earlier is kept with whatever was
    // installed on it.
    if (!m_application)
        m_application = std::make_unique<TApplication>();
}

Result<> Host::start()
{
    createApplication();
    QString url = m_options.databaseUrl;
    if (url.isEmpty()) {
        const QString path = defaultDatabasePath();
        if (const Result<> created = ensureDemoDatabase(path); !created)
            return ResultError(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(created.error()));
        url = QStringLiteral("sqlite:") + path;
    }
    m_database = new TdtmDBGeral(m_application.get());
    if (Result<> opened = openDatabase(m_database, url, m_options.databasePassword); !opened)
        return opened;

    kit::setFolderOverride(QStringLiteral("reports"), m_options.reportsDir);
    m_modules = std::make_unique<ModuleLoader>(m_options.moduleDir);
    m_window = std::make_unique<MainWindow>(m_modules.get(), screenCatalog());
    m_window->setDatabaseAddress(m_database->url().toString());
    return ResultOk;
}

// May run twice, by hand and then from the destructor: the pointers are null by then, and each
// step accepts that.
void Host::shutdown()
{
    if (m_window)
        m_window->closeScreens();
    if (m_modules)
        m_modules->finalizeAll();
    // Screens that stayed open (minimised, hidden) are code of a module: they go before it does.
    if (m_application) {
        // The forms are collected before any is deleted, because deletion may change the list
        // being walked. A QPointer turns null if one form takes another with it, and deleting null
        // does nothing.
        QList<QPointer<QObject>> forms;
        for (int i = 0; i < m_application->ComponentCount(); ++i) {
            if (TForm *form = dynamic_cast<TForm *>(m_application->Components(i)))
                forms.append(form);
        }
        for (const QPointer<QObject> &form : std::as_const(forms))
            delete form.data();
        // Runs pending deleteLater calls now, while the module code their destructors may need is
        // still loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window was given a plain pointer to the loader, so it goes first.
    m_window.reset();
    m_modules.reset();
    delete m_database;
    m_database = nullptr;
    m_application.reset();
}

} // namespace host
