/*
 * Plays parsed steps one after another on the live widgets by sending Qt mouse and key events, and
 * writes what follows to the transcript. run drives the loop: it records the step, performs it
 * through runStep, lets queued work finish, then notes where the focus went. Failures are not
 * returned but recorded as errors in the shared transcript, and the loop stops as soon as it holds
 * one. The constructor installs presenters for messages and searches that the destructor takes out
 * again, so the runner must live as long as screens may still ask something.
 */
#include "scenariorunner.h"

#include "formstate.h"
#include "mainwindow.h"
#include "modalwatchdog.h"
#include "recordingmessagepresenter.h"
#include "scriptedsearchpresenter.h"
#include "transcript.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <vcl/application.h>
#include <vcl/form.h>

namespace host {

using Kind = ScenarioStep::Kind;

ScenarioRunner::ScenarioRunner(MainWindow *window, Transcript *transcript)
    : m_window(window)
    , m_transcript(transcript)
    , m_watchdog(std::make_unique<ModalWatchdog>(transcript))
{
    if (Application)
        Application->setMessagePresenter(std::make_unique<RecordingMessagePresenter>(transcript));
    // Ownership moves to the kit in the call below; the raw pointer is kept so that pick can still
    // reach the presenter.
    auto search = std::make_unique<ScriptedSearchPresenter>(transcript);
    m_search = search.get();
    kit::setSearchPresenter(std::move(search));
}

ScenarioRunner::~ScenarioRunner()
{
    // Only the presenter installed here is removed; one that someone else has set since stays.
    if (kit::searchPresenter() == m_search)
        kit::setSearchPresenter(nullptr);
    if (Application)
        Application->setMessagePresenter(nullptr);
}

bool ScenarioRunner::run(const QList<ScenarioStep> &steps)
{
    if (m_window && !m_window->isVisible())
        m_window->show();
    if (m_window)
        QApplication::setActiveWindow(m_window);
    settle();
    // The control that had the focus last: the focus leaving for a menu or a minimised window and
    // coming back to it is no move.
    QString lastFocus = focusedControlName();
    for (const ScenarioStep &step : steps) {
        // Checked before the step too, since showing the window or settling may already have
        // recorded an error.
        if (m_transcript->hasError())
            break;
        m_transcript->step(step.line, step.text);
        // The watchdog runs until after settle, because queued work of the step can open a dialog
        // as well.
        m_watchdog->start();
        try {
            // An exception from a handler becomes an error of this line, so the run ends with a
            // transcript instead of leaving through the caller.
            runStep(step);
        } catch (const std::exception &e) {
            m_transcript->error(QStringLiteral("line %1: %2").arg(step.line).arg(QString::fromUtf8(e.what())));
        }
        settle();
        m_watchdog->stop();
        if (m_transcript->hasError())
            break;
        const QString focus = focusedControlName();
        // Focus going from one control to nowhere and back records nothing, as the empty name does
        // not replace lastFocus.
        if (!focus.isEmpty() && focus != lastFocus) {
            m_transcript->focus(focus);
            lastFocus = focus;
        }
    }
    return !m_transcript->hasError();
}

// Steps the parser refused come here as well: their error is recorded when their turn comes, after
// the steps before them have run.
void ScenarioRunner::runStep(const ScenarioStep &step)
{
    switch (step.kind) {
    case Kind::Open: return open(step);
    case Kind::Focus:
    case Kind::Click: clickInto(step.name); return;
    case Kind::Type: return type(step);
    case Kind::Key: return pressKey(step);
    case Kind::Pick: return pick(step);
    case Kind::Minimize:
    case Kind::Maximize:
    case Kind::Restore: return setWindowState(step);
    case Kind::Close: return close();
    case Kind::Dump: return dump();
    case Kind::Invalid: break;
    }
    m_transcript->error(QStringLiteral("line %1: %2").arg(step.line).arg(step.error));
}

// Steps ------------------------------------------------------------------------------------
// Events of reports (params, output) reach the transcript through Transcript::record from
// whoever watches the report; no step changes for them.

void ScenarioRunner::open(const ScenarioStep &step)
{
    QAction *entry = m_window ? m_window->screenAction(step.name) : nullptr;
    if (!entry) {
        m_transcript->error(QStringLiteral("unknown screen '%1'").arg(step.name));
        return;
    }
    entry->trigger();
}

// Replaces the whole text as a user would: click into the control, select all with Ctrl+A, then
// type over the selection. With an empty argument, Delete removes the selection instead.
void ScenarioRunner::type(const ScenarioStep &step)
{
    if (!clickInto(step.name))
        return;
    QWidget *target = keyTarget();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (step.argument.isEmpty()) {
        // The target is asked for again, since the handlers of Ctrl+A may have moved the focus.
        QTest::keyClick(keyTarget(), Qt::Key_Delete);
        return;
    }
    for (const QChar c : step.argument) {
        // A handler of the character before may have recorded an error; the rest is then not
        // typed.
        if (m_transcript->hasError())
            return;
        typeCharacter(c);
    }
}

void ScenarioRunner::typeCharacter(QChar c)
{
    // Each key goes where the focus is now: a handler may have moved it.
    QWidget *target = keyTarget();
    if (!target)
        return;
    if (c.unicode() < 0x80) {
        QTest::keyClick(target, char(c.unicode()));
    } else {
        // Latin-1 letters have keys of their own (Key_Ccedilla); the text is what counts.
        const QChar upper = c.toUpper();
        // For 'ç' (U+00E7) the capital is U+00C7, below 0x100, so it is also the key code. 'ÿ' has
        // its capital at U+0178 and goes out as Key_unknown, with its text alone.
        const Qt::Key key = upper.unicode() < 0x100 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
    // Lets work queued by this character run before the next one looks up its target.
    QCoreApplication::processEvents();
}

void ScenarioRunner::pressKey(const ScenarioStep &step)
{
    QWidget *target = keyTarget();
    if (!target) {
        m_transcript->error(QStringLiteral("no window to press %1 in").arg(step.name));
        return;
    }
    QTest::keyClick(target, step.key.key, step.key.modifiers);
}

void ScenarioRunner::pick(const ScenarioStep &step)
{
    // The expected codes must be set before the click, because the click may open the list at
    // once. An empty list of codes comes from "-", the step's way to cancel.
    m_search->expectPick(step.name, step.codes);
    if (!clickInto(step.name)) {
        // Both ways out call finishPick, so that an expectation does not last into later steps.
        m_search->finishPick();
        return;
    }
    // The list may be opened by queued work, so that runs before the pick is finished.
    settle();
    m_search->finishPick();
}

void ScenarioRunner::setWindowState(const ScenarioStep &step)
{
    TForm *form = requireScreen();
    if (!form)
        return;
    switch (step.kind) {
    case Kind::Minimize: form->SetWindowState(wsMinimized); break;
    case Kind::Maximize: form->SetWindowState(wsMaximized); break;
    default: form->SetWindowState(wsNormal); break;
    }
}

void ScenarioRunner::close()
{
    TForm *form = requireScreen();
    if (!form)
        return;
    // A form inside the MDI area is closed through its frame; one without a frame closes itself.
    if (QMdiSubWindow *frame = form->subWindow())
        frame->close();
    else
        form->close();
}

void ScenarioRunner::dump()
{
    if (TForm *form = requireScreen())
        m_transcript->record(formState(form));
}

// Helpers ----------------------------------------------------------------------------------

TForm *ScenarioRunner::activeScreen() const
{
    // An active top-level form goes before the MDI area, so steps act on a window opened over the
    // main one.
    if (auto *window = qobject_cast<TForm *>(QApplication::activeWindow()))
        return window;
    QMdiArea *area = m_window ? m_window->mdiArea() : nullptr;
    if (!area)
        return nullptr;
    QMdiSubWindow *frame = area->activeSubWindow();
    // Activation may be lost for a moment (a dialog that closed); the current one still counts.
    if (!frame)
        frame = area->currentSubWindow();
    // A hidden subwindow does not count as a screen, even while the area still names it as
    // current.
    if (!frame || !frame->isVisible())
        return nullptr;
    return qobject_cast<TForm *>(frame->widget());
}

TForm *ScenarioRunner::requireScreen()
{
    TForm *form = activeScreen();
    if (!form)
        m_transcript->error(QStringLiteral("no screen is open"));
    return form;
}

TControl *ScenarioRunner::requireControl(const QString &name)
{
    TForm *form = requireScreen();
    if (!form)
        return nullptr;
    TComponent *component = form->FindComponent(name);
    TControl *control = dynamic_cast<TControl *>(component);
    // Three cases are told apart: no such component, or the form itself, is unknown; a component
    // that is not a TControl gets its own message below; a hidden control is refused last.
    if (!component || control == form) {
        m_transcript->error(QStringLiteral("unknown control '%1' on %2").arg(name, form->Name()));
        return nullptr;
    }
    if (!control) {
        m_transcript->error(QStringLiteral("'%1' on %2 is no control").arg(name, form->Name()));
        return nullptr;
    }
    // isVisible is also false when a parent is hidden, so a control on a page that is not showing
    // is refused.
    if (!control->widget()->isVisible()) {
        m_transcript->error(QStringLiteral("control '%1' is not visible").arg(name));
        return nullptr;
    }
    return control;
}

bool ScenarioRunner::clickInto(const QString &name)
{
    TControl *control = requireControl(name);
    if (!control)
        return false;
    QWidget *widget = control->widget();
    // The click lands in the middle: for a widget of 100 by 20 pixels that is (49, 9).
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    return true;
}

// Falls back from the focused widget to the active screen and then to the main window. The result
// is null once that window is gone too.
QWidget *ScenarioRunner::keyTarget() const
{
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    if (TForm *form = activeScreen())
        return form;
    return m_window;
}

QString ScenarioRunner::focusedControlName() const
{
    // The focus may sit on an inner widget that is no control itself, so the search climbs to the
    // nearest parent that is one. It stops at the form, whose own name is not reported.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<TForm *>(w))
            break;
        if (TControl *control = asControl(w))
            return control->Name();
    }
    return QString();
}

void ScenarioRunner::settle()
{
    // Queued work (deferred deletes, single-shot timers) runs before the next step looks.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletes alone in general, so they are sent explicitly;
        // otherwise closed widgets could still be found by the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace host
