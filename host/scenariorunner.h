#pragma once

#include "scenarioscript.h"
#include "scriptedsearchpresenter.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;
class TControl;
class TForm;
class TBtnPesquisa;

namespace report { class ReportJob; }

namespace host {

class MainWindow;
class ModalWatchdog;
class ScriptAnswers;
class ScriptReportObserver;
class Transcript;

// Performs a scenario's steps on the real widgets of the main window's screens, as a user
// would, and records what happens. While it exists, message boxes, search lists and the
// dialogs of reports are answered by the script and what reports do is recorded (the
// application object must exist already); the real dialogs come back when it goes.
class ScenarioRunner
{
public:
    ScenarioRunner(MainWindow *window, Transcript *transcript);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner &) = delete;
    ScenarioRunner &operator=(const ScenarioRunner &) = delete;

    // Where printed and saved files go.
    void setOutputDir(const QString &dir);
    // How long wait (and the end of the run) lets running work go on; 120 s unless changed.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }

    // Runs the steps up to the end or the first error, then lets the work still running finish;
    // true when no error was recorded. The caller writes the closing done event, once everything
    // else has been recorded.
    bool run(const QList<ScenarioStep> &steps);

    // The screen the steps act on: an active top-level form (a window a step opened), else the
    // form of the MDI area's active subwindow.
    TForm *activeScreen() const;

private:
    void runStep(const ScenarioStep &step);
    void open(const ScenarioStep &step);
    void type(const ScenarioStep &step);
    void pressKey(const ScenarioStep &step);
    void pick(const ScenarioStep &step);
    void setWindowState(const ScenarioStep &step);
    void close();
    void cancel();
    void wait();
    void dump();

    // The screen, or nullptr with an error recorded.
    TForm *requireScreen();
    // A visible control of the active screen, or nullptr with an error recorded.
    TControl *requireControl(const QString &name);
    // A mouse click inside the control, as focus, click and pick do it.
    bool clickInto(const QString &name);
    QWidget *keyTarget() const;
    QString focusedControlName() const;
    void settle();

    // The search button of the active screen that NAME names, or whose code box NAME is.
    TBtnPesquisa *searchButtonFor(const QString &name) const;
    // The next step, when it is a pick of the list that request shows; taken from the script.
    std::optional<ScriptedSearchPresenter::FollowingPick> takeFollowingPick(const kit::SearchRequest &request);

    // Every form on screen: the MDI area's and the top-level ones.
    QList<TForm *> screens() const;
    // A form a step opened becomes the active screen; the one before it comes back on close.
    void adoptOpenedWindows(const QList<TForm *> &before, TForm *activeBefore);
    void activate(TForm *form);
    // Processes events until none of the jobs that match is running; false (an error
    // recorded) past the wait limit.
    bool waitForJobs(const std::function<bool(const report::ReportJob *)> &matches, const QString &what);

    QPointer<MainWindow> m_window;
    Transcript *m_transcript;
    std::unique_ptr<ScriptAnswers> m_answers;
    std::unique_ptr<ScriptReportObserver> m_reportObserver;
    ScriptedSearchPresenter *m_search = nullptr; // owned by the kit while installed
    std::unique_ptr<ModalWatchdog> m_watchdog;
    QList<ScenarioStep> m_steps;
    qsizetype m_next = 0; // the step after the one running
    QHash<const TForm *, QPointer<TForm>> m_openedFrom;
    std::chrono::milliseconds m_waitLimit{120000};
};

} // namespace host
