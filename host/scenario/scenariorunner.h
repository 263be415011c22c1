#pragma once

#include "scenarioscript.h"
#include "scriptedsearchpresenter.h"

#include <QHash>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class QWidget;
class TForm;
class TBtnPesquisa;

namespace report {
class ReportJob;
}

namespace host {

class MainWindow;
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
    // Runs the next steps while goOn() holds, each watched for windows nobody answers.
    void runSteps(const std::function<bool()> &goOn);
    void runStep(const ScenarioStep &step);
    // A modal window a step opened holds that step in its own event loop, as a modal window holds
    // whoever opened it: the steps that follow act on it from there until one closes it (at the
    // end of the script it is closed). Other modal windows are left to the watchdog.
    bool driveModalWindow(QWidget *modal);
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
    // The widget of a visible control of the active screen (a named widget of a report window),
    // or nullptr with an error recorded.
    QWidget *requireWidget(const QString &name);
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
    QList<ScenarioStep> m_steps;
    qsizetype m_next = 0; // the step after the one running
    bool m_stepRunning = false;
    QPointer<QWidget> m_modalAtStepStart;
    // The control that had the focus last: the focus leaving for a menu or a minimised window and
    // coming back to it is no move.
    QString m_lastFocus;
    QHash<const TForm *, QPointer<TForm>> m_openedFrom;
    std::chrono::milliseconds m_waitLimit{120000};
    QList<QMetaObject::Connection> m_statusConnections;
};

} // namespace host
