/*
 * Plays a list of scenario steps against the live windows and writes what happens to the
 * transcript. The constructor installs scripted presenters where the application would ask a
 * person; the destructor takes them out again. run() hands over to runSteps, which takes steps
 * from m_steps by the shared index m_next, runs each one, lets queued work settle, and records
 * opened windows and focus changes. A step that opens a modal window stays blocked until it
 * closes, so the watchdog's timer calls driveModalWindow, which runs the following steps in a
 * nested runSteps. An error in the transcript stops further steps at each level.
 */
#include "scenariorunner.h"

#include "formstate.h"
#include "mainwindow.h"
#include "modalwatchdog.h"
#include "recordingmessagepresenter.h"
#include "reportsavednotice.h"
#include "reportwindowstate.h"
#include "scriptanswers.h"
#include "scriptdesignersteps.h"
#include "scriptedreportpresenter.h"
#include "scriptinput.h"
#include "scriptreportobserver.h"
#include "transcript.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <kit/btnpesquisa.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportlayoutjob.h>
#include <report/windows/reportwindows.h>
#include <vcl/application.h>
#include <vcl/form.h>

namespace host {

using Kind = ScenarioStep::Kind;

ScenarioRunner::ScenarioRunner(MainWindow *window, Transcript *transcript)
    : m_window(window)
    , m_transcript(transcript)
    , m_answers(std::make_unique<ScriptAnswers>())
    , m_reportObserver(std::make_unique<ScriptReportObserver>(transcript))
{
    if (Application)
        Application->setMessagePresenter(std::make_unique<RecordingMessagePresenter>(transcript, m_answers.get()));
    auto search = std::make_unique<ScriptedSearchPresenter>(transcript);
    // The raw pointer is kept because ownership moves to kit below; pick() still needs the
    // presenter to announce the expected choice.
    m_search = search.get();
    // Lets a search that another step opened take its choice from the pick step that comes next,
    // see takeFollowingPick.
    m_search->setFollowingPickSource([this](const kit::SearchRequest &request) { return takeFollowingPick(request); });
    kit::setSearchPresenter(std::move(search));
    report::setReportPresenter(std::make_unique<ScriptedReportPresenter>(m_answers.get(), transcript));
    report::setReportObserver(m_reportObserver.get());
    // Every text the main window's status bar shows goes into the transcript.
    if (m_window) {
        // The connections are kept because the window may outlive the runner, and the lambdas hold
        // a bare transcript pointer.
        m_statusConnections.append(QObject::connect(m_window->reportSavedNotice(), &ReportSavedNotice::shown, m_window,
                                                    [transcript](const QString &text) { transcript->status(text); }));
        m_statusConnections.append(QObject::connect(m_window->statusBar(), &QStatusBar::messageChanged, m_window,
                                                    [transcript](const QString &text) {
                                                        // QStatusBar also signals when a message is cleared,
                                                        // with an empty text; that is no status worth a
                                                        // line.
                                                        if (!text.isEmpty())
                                                            transcript->status(text);
                                                    }));
    }
}

// The body runs before the members are destroyed, so the presenters and the observer are unhooked
// while the m_answers and m_reportObserver they point to still exist. The search presenter and the
// observer are reset only if they are still the ones installed here.
ScenarioRunner::~ScenarioRunner()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_statusConnections))
        QObject::disconnect(connection);
    if (report::reportObserver() == m_reportObserver.get())
        report::setReportObserver(nullptr);
    report::setReportPresenter(nullptr);
    if (kit::searchPresenter() == m_search)
        kit::setSearchPresenter(nullptr);
    if (Application)
        Application->setMessagePresenter(nullptr);
}

void ScenarioRunner::setOutputDir(const QString &dir)
{
    m_answers->setOutputDir(dir);
}

// True when the transcript holds no error at the end. An error recorded before the call counts
// too: then no step runs and the result is false.
bool ScenarioRunner::run(const QList<ScenarioStep> &steps)
{
    if (m_window && !m_window->isVisible())
        m_window->show();
    // Without an active window Qt has no focus widget, and both keyTarget and focusedControlName
    // start from that.
    if (m_window)
        QApplication::setActiveWindow(m_window);
    settle();
    m_steps = steps;
    m_next = 0;
    // The focus at the start is taken as known, so only a change made by a step is recorded.
    m_lastFocus = focusedControlName();
    runSteps([] { return true; });
    // Printing and saving that a step started still writes its file before the run ends; a
    // preview still laying out stops when its window closes at shut-down.
    if (!m_transcript->hasError()) {
        // This watchdog gets no handler: no steps are left to drive a modal window, so one that
        // opens during the last wait is an error.
        ModalWatchdog watchdog(m_transcript);
        watchdog.start();
        waitForJobs([](const report::ReportJob *job) { return !qobject_cast<const report::LayoutJob *>(job); },
                    QStringLiteral("the printing and saving still running"));
        settle();
        watchdog.stop();
    }
    // With the list empty, a search that opens after the run finds no following step in
    // takeFollowingPick.
    m_steps.clear();
    return !m_transcript->hasError();
}

// Runs steps until the list ends, an error is recorded or goOn says no. goOn is asked before each
// step, so a nested level hands the remaining steps back to the level that was blocked.
void ScenarioRunner::runSteps(const std::function<bool()> &goOn)
{
    // A watchdog for each level: one whose timer is busy driving a modal window fires no more.
    ModalWatchdog watchdog(m_transcript);
    watchdog.setHandler([this](QWidget *modal) { return driveModalWindow(modal); });
    while (m_next < m_steps.size() && !m_transcript->hasError() && goOn()) {
        // The index moves on before the step runs: if the step opens a modal window, the nested
        // level must begin with the next step and not repeat this one. The step is copied, so it
        // stays valid whatever happens to the list meanwhile.
        const ScenarioStep step = m_steps.at(m_next++);
        m_transcript->step(step.line, step.text);
        const QList<TForm *> before = screens();
        TForm *activeBefore = activeScreen();
        watchdog.start();
        {
            const QScopedValueRollback running(m_stepRunning, true);
            // Remembers the modal window the step starts under, so that driveModalWindow does not
            // drive it a second time. Both values are scoped because a nested level sets them
            // while the outer step is still running; they also fall back when the step throws.
            const QScopedValueRollback modal(m_modalAtStepStart, QPointer<QWidget>(QApplication::activeModalWidget()));
            try {
                runStep(step);
            } catch (const std::exception &e) {
                m_transcript->error(QStringLiteral("line %1: %2").arg(step.line).arg(QString::fromUtf8(e.what())));
            }
        }
        // A preview opens once its query runs: the next step finds it open, as a user would.
        if (!m_transcript->hasError())
            waitForJobs([](const report::ReportJob *job) { return job->opensWindow(); },
                        QStringLiteral("the report's query"));
        settle();
        watchdog.stop();
        if (m_transcript->hasError())
            break;
        adoptOpenedWindows(before, activeBefore);
        const QString focus = focusedControlName();
        // An empty name leaves m_lastFocus as it was: focus on A, then on nothing named, then on A
        // again records no new event.
        if (!focus.isEmpty() && focus != m_lastFocus) {
            m_transcript->focus(focus);
            m_lastFocus = focus;
        }
    }
}

// Called from the watchdog's timer inside the window's own event loop. Say step 0 opens a dialog,
// step 1 types and step 2 closes it: step 0 is blocked, the nested runSteps runs 1 and 2, goOn
// then sees the window hidden, and the outer loop goes on with m_next at 3.
bool ScenarioRunner::driveModalWindow(QWidget *modal)
{
    auto *form = qobject_cast<TForm *>(modal);
    // Anything but a TForm, such as a plain message box, cannot be driven by steps; false leaves
    // it to the watchdog, which records an error and closes it.
    if (!form)
        return false;
    // Open before the running step began (it did not open it, or it is driven already): it is
    // simply the active screen.
    if (!m_stepRunning || form == m_modalAtStepStart)
        return true;
    const QPointer<TForm> guard(form);
    runSteps([guard] { return guard && guard->isVisible(); });
    // Still visible means that the steps ran out or an error stopped them. The window must go, or
    // the step that opened it would never return.
    if (guard && guard->isVisible()) {
        if (QMdiSubWindow *frame = guard->subWindow())
            frame->close();
        else
            guard->close();
    }
    // A window that refuses to close would hold the run for ever.
    if (guard && guard->isVisible()) {
        m_transcript->error(QStringLiteral("the window %1 did not close").arg(guard->Name()));
        guard->hide();
    }
    return true;
}

void ScenarioRunner::runStep(const ScenarioStep &step)
{
    switch (step.kind) {
    case Kind::Open: return open(step);
    case Kind::Focus:
    // Focus and Click both send a real mouse click, so a focus step also sets off whatever the
    // control does when clicked.
    case Kind::Click: clickInto(step.name); return;
    case Kind::Type: return type(step);
    case Kind::Key: return pressKey(step);
    case Kind::Pick: return pick(step);
    case Kind::Minimize:
    case Kind::Maximize:
    case Kind::Restore: return setWindowState(step);
    case Kind::Close: return close();
    // File and Answer only store a reply for later use, so a script must place them before the
    // step that asks for it.
    case Kind::File: return m_answers->setNextFile(step.name);
    case Kind::Answer: return m_answers->setNextAnswer(step.argument);
    case Kind::Cancel: return cancel();
    case Kind::Wait: return wait();
    case Kind::Dump: return dump();
    case Kind::Select:
    case Kind::Move:
    case Kind::Resize:
    case Kind::Set:
    case Kind::AddField:
    case Kind::Delete:
    case Kind::Undo:
    case Kind::Redo:
    case Kind::Save:
    case Kind::Original:
        if (TForm *form = requireScreen()) {
            // An empty string means that the designer step worked; otherwise it is the reason,
            // which is reported with the script's line.
            const QString why = runDesignerStep(form, step, m_answers.get());
            if (!why.isEmpty())
                m_transcript->error(QStringLiteral("line %1: %2").arg(step.line).arg(why));
        }
        return;
    case Kind::Invalid: break;
    }
    m_transcript->error(QStringLiteral("line %1: %2").arg(step.line).arg(step.error));
}

// Steps ------------------------------------------------------------------------------------

void ScenarioRunner::open(const ScenarioStep &step)
{
    QAction *entry = m_window ? m_window->screenAction(step.name) : nullptr;
    if (!entry) {
        m_transcript->error(QStringLiteral("unknown screen '%1'").arg(step.name));
        return;
    }
    // If the screen opens modally, trigger() returns only once it is closed, and later steps run
    // in the meantime through driveModalWindow.
    entry->trigger();
}

void ScenarioRunner::type(const ScenarioStep &step)
{
    if (!clickInto(step.name))
        return;
    // Selecting everything first makes the first typed character replace the old text. An empty
    // argument has no such character, so Delete clears the box instead.
    sendKeyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    if (step.argument.isEmpty()) {
        sendKeyClick(keyTarget(), Qt::Key_Delete);
        return;
    }
    for (const QString &character : codePoints(step.argument)) {
        if (m_transcript->hasError())
            return;
        // Each key goes where the focus is now: a handler may have moved it.
        if (QWidget *target = keyTarget())
            typeCharacter(target, character);
        // Work queued by one key runs before the next is sent, so a focus change it causes is seen
        // by keyTarget.
        QCoreApplication::processEvents();
    }
}

void ScenarioRunner::pressKey(const ScenarioStep &step)
{
    // No control is clicked first: the key goes to whatever holds the focus, else to the active
    // screen, else to the main window.
    QWidget *target = keyTarget();
    if (!target) {
        m_transcript->error(QStringLiteral("no window to press %1 in").arg(step.name));
        return;
    }
    sendKeyClick(target, step.key.key, step.key.modifiers);
}

void ScenarioRunner::pick(const ScenarioStep &step)
{
    QWidget *box = requireWidget(step.name);
    if (!box)
        return;
    // Announced before any click, because the search may open and ask for its choice while the
    // click is still being handled.
    m_search->expectPick(step.name, step.codes);
    TBtnPesquisa *button = searchButtonFor(step.name);
    // When the step names the search button itself, or a control that no button is associated
    // with, a click is all that is sent.
    if (!button || button == box) {
        clickInto(step.name);
    } else {
        // The code box of a search button: the user clicks into it and presses F2. Where the
        // focus did not stay in the box (its click was refused), no F2 goes anywhere else.
        const auto inBox = [box] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == box || box->isAncestorOf(focus));
        };
        if (!inBox())
            clickInto(step.name);
        settle();
        // The focus may sit on a child inside the box, so F2 goes to the focus widget and not to
        // the box.
        if (inBox())
            sendKeyClick(QApplication::focusWidget(), Qt::Key_F2);
    }
    settle();
    // Comes after settling, so a search opened by queued work still meets the expected choice.
    m_search->finishPick();
}

void ScenarioRunner::setWindowState(const ScenarioStep &step)
{
    TForm *form = requireScreen();
    if (!form)
        return;
    switch (step.kind) {
    case Kind::Minimize: form->SetWindowState(TForm::wsMinimized); break;
    case Kind::Maximize: form->SetWindowState(TForm::wsMaximized); break;
    default: form->SetWindowState(TForm::wsNormal); break;
    }
}

void ScenarioRunner::close()
{
    TForm *form = requireScreen();
    if (!form)
        return;
    // Taken out before closing: the form may be deleted by it, and an entry left under its address
    // could match a later window.
    const QPointer<TForm> previous = m_openedFrom.take(form);
    // An MDI screen is closed through its frame, which asks the form inside and stays open if that
    // refuses.
    if (QMdiSubWindow *frame = form->subWindow())
        frame->close();
    else
        form->close();
    settle();
    // Closing a window leads back to the one it was opened from, as noted by adoptOpenedWindows,
    // provided that one still exists and is visible.
    if (previous && previous->isVisible())
        activate(previous);
}

namespace {

// Whether the job works for form: started from it, or from the window it shows in.
bool worksFor(const report::ReportJob *job, const TForm *form)
{
    const QWidget *window = job->window();
    // A job without a window belongs to no screen, so cancel and wait pass it over.
    return window && (window == form || window == form->subWindow() || form->isAncestorOf(window));
}

} // namespace

void ScenarioRunner::cancel()
{
    TForm *form = requireScreen();
    if (!form)
        return;
    for (report::ReportJob *job : report::ReportJob::running()) {
        if (worksFor(job, form))
            job->cancel();
    }
}

void ScenarioRunner::wait()
{
    TForm *form = requireScreen();
    if (!form)
        return;
    // The screen may be closed and deleted while its jobs are waited for; from then on no job
    // matches and the wait ends without an error.
    const QPointer<TForm> guard(form);
    waitForJobs([guard](const report::ReportJob *job) { return guard && worksFor(job, guard); },
                QStringLiteral("the work of %1").arg(form->Name()));
}

void ScenarioRunner::dump()
{
    TForm *form = requireScreen();
    if (!form)
        return;
    QJsonObject state = formState(form);
    if (const std::shared_ptr<report::ReportDocument> document = documentOf(form)) {
        // Replaces the "controls" that formState put in, since insert overwrites an existing key.
        // The designer's own state goes in last and wins over equal keys in the same way.
        state.insert(QStringLiteral("controls"), namedWidgetStates(form));
        state.insert(QStringLiteral("pages"), document->pageCount());
        state.insert(QStringLiteral("rows"), document->rowCount());
        state.insert(QStringLiteral("complete"), document->isComplete());
    } else if (isReportWindow(form)) {
        // A designer whose definition does not run yet has no pages so far.
        state.insert(QStringLiteral("controls"), namedWidgetStates(form));
        state.insert(QStringLiteral("pages"), 0);
        state.insert(QStringLiteral("rows"), 0);
        state.insert(QStringLiteral("complete"), false);
    }
    if (const report::DesignerAccess *designer = report::designerAccessOf(form)) {
        const QJsonObject extra = designer->state();
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            state.insert(it.key(), it.value());
    }
    m_transcript->record(state);
}

// Helpers ----------------------------------------------------------------------------------

bool ScenarioRunner::waitForJobs(const std::function<bool(const report::ReportJob *)> &matches, const QString &what)
{
    const auto anyRunning = [&matches] {
        const QList<report::ReportJob *> jobs = report::ReportJob::running();
        return std::any_of(jobs.cbegin(), jobs.cend(),
                           [&matches](const report::ReportJob *job) { return !job->isFinished() && matches(job); });
    };
    // The limit covers the whole wait, not each job. It is checked only while a matching job still
    // runs, so work that ends during the last pass counts as done. A limit of 2500 ms reads "2.5
    // s" in the error.
    QDeadlineTimer deadline(m_waitLimit);
    while (anyRunning()) {
        if (m_transcript->hasError())
            return false;
        if (deadline.hasExpired()) {
            m_transcript->error(
                QStringLiteral("%1 did not finish within %2 s").arg(what).arg(double(m_waitLimit.count()) / 1000.0));
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents called in a loop like this does not carry out deleteLater, so those
        // deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return !m_transcript->hasError();
}

TForm *ScenarioRunner::activeScreen() const
{
    // A form that is a window of its own, such as a modal one, comes before any MDI screen. When
    // the main window is active the cast fails and the MDI area decides.
    if (auto *window = qobject_cast<TForm *>(QApplication::activeWindow()))
        return window;
    QMdiArea *area = m_window ? m_window->mdiArea() : nullptr;
    if (!area)
        return nullptr;
    QMdiSubWindow *frame = area->activeSubWindow();
    // Activation may be lost for a moment (a dialog that closed); the current one still counts.
    if (!frame)
        frame = area->currentSubWindow();
    if (!frame || !frame->isVisible())
        return nullptr;
    return qobject_cast<TForm *>(frame->widget());
}

QList<TForm *> ScenarioRunner::screens() const
{
    QList<TForm *> forms;
    if (QMdiArea *area = m_window ? m_window->mdiArea() : nullptr) {
        // The order matters to adoptOpenedWindows, which takes the last unknown form as the
        // newest; forms outside the MDI area follow and so win over an MDI screen opened in the
        // same step.
        for (QMdiSubWindow *frame : area->subWindowList(QMdiArea::CreationOrder)) {
            if (auto *form = qobject_cast<TForm *>(frame->widget()); form && frame->isVisible())
                forms.append(form);
        }
    }
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TForm *>(widget); form && form->isVisible())
            forms.append(form);
    }
    return forms;
}

void ScenarioRunner::adoptOpenedWindows(const QList<TForm *> &before, TForm *activeBefore)
{
    TForm *opened = nullptr;
    for (TForm *form : screens()) {
        // With A known before and A, B, C open now, B is set first and then replaced by C.
        if (!before.contains(form))
            opened = form; // the newest one
    }
    if (!opened)
        return;
    // Remembered for close(), which returns to this window.
    if (activeBefore && activeBefore != opened)
        m_openedFrom.insert(opened, activeBefore);
    if (activeScreen() != opened)
        activate(opened);
}

void ScenarioRunner::activate(TForm *form)
{
    if (QMdiSubWindow *frame = form->subWindow()) {
        if (QMdiArea *area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        form->activateWindow();
        // activateWindow() only asks the window system, which may answer late or not at all; this
        // sets Qt's own active window at once, which activeScreen reads.
        QApplication::setActiveWindow(form);
    }
    settle();
}

TForm *ScenarioRunner::requireScreen()
{
    TForm *form = activeScreen();
    if (!form)
        m_transcript->error(QStringLiteral("no screen is open"));
    return form;
}

// Returns a visible widget, or records why there is none and returns nullptr, so callers just
// stop. Being enabled is not checked. The form's own name is treated as an unknown control.
QWidget *ScenarioRunner::requireWidget(const QString &name)
{
    TForm *form = requireScreen();
    if (!form)
        return nullptr;
    TComponent *component = form->FindComponent(name);
    TControl *control = dynamic_cast<TControl *>(component);
    QWidget *widget = control && control != form ? control->widget() : nullptr;
    // A report window is no definition of components: its widgets go by their object names.
    if (!component && isReportWindow(form))
        widget = namedWidget(form, name);
    if (!widget) {
        if (component && control != form)
            m_transcript->error(QStringLiteral("'%1' on %2 is no control").arg(name, form->Name()));
        else
            m_transcript->error(QStringLiteral("unknown control '%1' on %2").arg(name, form->Name()));
        return nullptr;
    }
    if (!widget->isVisible()) {
        m_transcript->error(QStringLiteral("control '%1' is not visible").arg(name));
        return nullptr;
    }
    return widget;
}

bool ScenarioRunner::clickInto(const QString &name)
{
    QWidget *widget = requireWidget(name);
    if (!widget)
        return false;
    sendMouseClick(widget);
    return true;
}

// Accepts the name of the button itself or of the control it is associated with. Finding nothing
// is no error here, because takeFollowingPick merely asks.
TBtnPesquisa *ScenarioRunner::searchButtonFor(const QString &name) const
{
    TForm *form = activeScreen();
    if (!form)
        return nullptr;
    TComponent *named = form->FindComponent(name);
    if (auto *button = dynamic_cast<TBtnPesquisa *>(named))
        return button;
    TControl *control = dynamic_cast<TControl *>(named);
    if (!control)
        return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto *button = dynamic_cast<TBtnPesquisa *>(form->Components(i));
        if (button && button->Associate() == control->widget())
            return button;
    }
    return nullptr;
}

// Gives the next step to a search that is opening now, but only if it is a pick whose button is
// the source of the request; otherwise the step stays in the list.
std::optional<ScriptedSearchPresenter::FollowingPick> ScenarioRunner::takeFollowingPick(
    const kit::SearchRequest &request)
{
    if (m_next >= m_steps.size() || request.source.isEmpty())
        return std::nullopt;
    const ScenarioStep &next = m_steps.at(m_next);
    if (next.kind != Kind::Pick)
        return std::nullopt;
    const TBtnPesquisa *button = searchButtonFor(next.name);
    if (!button || button->Name() != request.source)
        return std::nullopt;
    // The step is used up here, so runSteps must not run it again. If a click is step 4 and its
    // pick is step 5, m_next goes from 5 to 6, and the pick is still written to the transcript as
    // a step.
    ++m_next;
    m_transcript->step(next.line, next.text);
    return ScriptedSearchPresenter::FollowingPick{next.name, next.codes};
}

QWidget *ScenarioRunner::keyTarget() const
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    if (TForm *form = activeScreen())
        return form;
    return m_window;
}

// Finds the form around the focus, then climbs from the focus to the nearest control with a name,
// so an inner editor reports the control it is part of. Focus on the form itself gives an empty
// name. Object names count only in report windows.
QString ScenarioRunner::focusedControlName() const
{
    QWidget *focus = QApplication::focusWidget();
    TForm *form = nullptr;
    for (QWidget *w = focus; w && !form; w = w->parentWidget())
        form = qobject_cast<TForm *>(w);
    const bool namedWidgets = form && isReportWindow(form);
    for (QWidget *w = focus; w && w != form; w = w->parentWidget()) {
        if (TControl *control = asControl(w))
            return control->Name();
        if (namedWidgets && isNamedWidget(w))
            return w->objectName();
    }
    return QString();
}

// Handling one event can queue another, hence several rounds. A timer that is not yet due is not
// waited for.
void ScenarioRunner::settle()
{
    // Queued work (deferred deletes, single-shot timers) runs before the next step looks.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace host
