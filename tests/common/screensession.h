#pragma once

#include "testapplication.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>

// The screen opened as the host opens it: a test application on a fresh demo database, the
// module initialised, IniProc called; and closed, released and finalised afterwards. For tests
// that link the module.
namespace screensession {

// One global row per backend (see TestApplication::addDatabaseRows).
inline void addDatabaseRows()
{
    TestApplication::addDatabaseRows();
}

// The backend of the current global row.
inline TestApplication::Database currentDatabase()
{
    return TestApplication::currentDatabase();
}

inline void close(std::unique_ptr<TestApplication> &app, TfrmLancSemCodGer *&form)
{
    if (!app)
        return;
    if (boStCriado && frmLancSemCodGer)
        frmLancSemCodGer->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    form = nullptr;
    app.reset();
}

// False (with the reason in *error) when the application or the screen could not be set up.
inline bool open(std::unique_ptr<TestApplication> &app, TestApplication::Database database, TfrmLancSemCodGer *&form,
                 QString *error)
{
    // What a failed set-up left behind goes before the next one is made (the module was
    // initialised only where the application was ready).
    if (app && app->isReady())
        close(app, form);
    form = nullptr;
    app.reset();
    app = std::make_unique<TestApplication>(database);
    if (!app->isReady()) {
        *error = app->error();
        return false;
    }
    Initialize();
    IniProc();
    form = frmLancSemCodGer;
    if (!form)
        *error = QStringLiteral("IniProc opened no screen");
    return form != nullptr;
}

} // namespace screensession
