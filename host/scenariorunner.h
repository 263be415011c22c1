#pragma once

#include "scenarioscript.h"

#include <QPointer>
#include <memory>

class QWidget;
class TControl;
class TForm;

namespace host {

class MainWindow;
class ModalWatchdog;
class ScriptedSearchPresenter;
class Transcript;

// Performs a scenario's steps on the real widgets of the main window's screens, as a user
// would, and records what happens. While it exists, message boxes and search lists are
// answered by the script (the application object must exist already); the real dialogs come
// back when it goes.
class ScenarioRunner
{
public:
    ScenarioRunner(MainWindow *window, Transcript *transcript);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner &) = delete;
    ScenarioRunner &operator=(const ScenarioRunner &) = delete;

    // Runs the steps up to the end or the first error; true when no error was recorded.
    // The caller writes the closing done event, once everything else has been recorded.
    bool run(const QList<ScenarioStep> &steps);

    // The screen the steps act on: an active top-level form (a window a step opened), else the
    // form of the MDI area's active subwindow.
    TForm *activeScreen() const;

private:
    void runStep(const ScenarioStep &step);
    void open(const ScenarioStep &step);
    void focus(const ScenarioStep &step);
    void type(const ScenarioStep &step);
    void pressKey(const ScenarioStep &step);
    void pick(const ScenarioStep &step);
    void setWindowState(const ScenarioStep &step);
    void close();
    void dump();

    // The screen, or nullptr with an error recorded.
    TForm *requireScreen();
    // A visible control of the active screen, or nullptr with an error recorded.
    TControl *requireControl(const QString &name);
    // A mouse click inside the control, as focus, click and pick do it.
    bool clickInto(const QString &name);
    QWidget *keyTarget() const;
    void typeCharacter(QChar c);
    QString focusedControlName() const;
    void settle();

    QPointer<MainWindow> m_window;
    Transcript *m_transcript;
    ScriptedSearchPresenter *m_search = nullptr; // owned by the kit while installed
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

} // namespace host
