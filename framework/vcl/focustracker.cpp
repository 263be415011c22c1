#include "focustracker_p.h"

#include "control.h"
#include "dispatcher.h"
#include "form.h"
#include "refusedpress_p.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QWidget>

namespace vcl {

FocusTracker::FocusTracker(TForm *form)
    : QObject(form)
    , m_form(form)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::focusChanged);
    RefusedPress::install();
}

TControl *FocusTracker::entered() const
{
    return m_entered ? asControl(m_entered.data()) : nullptr;
}

TControl *FocusTracker::controlOf(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == m_form)
            return nullptr;
        if (TControl *control = asControl(w)) {
            // Only controls of this form count, not those of another form inside it.
            return control->ParentForm() == m_form ? control : nullptr;
        }
    }
    return nullptr;
}

void FocusTracker::syncWithFocus()
{
    if (TControl *control = controlOf(QApplication::focusWidget()))
        m_entered = control->object();
}

void FocusTracker::enter(TControl *control)
{
    m_entered = control->object();
    dispatch([control] { control->callNotifyEvent(QStringLiteral("OnEnter"), control->object()); });
}

void FocusTracker::focusChanged(QWidget *, QWidget *now)
{
    if (m_busy || m_form->isClosing())
        return;
    TControl *next = controlOf(now);
    if (!next)
        return; // the window lost the focus, or a dialog took it: no exit
    TControl *previous = entered();
    if (next == previous)
        return;
    if (!previous) {
        enter(next);
        return;
    }
    const Qt::FocusReason reason = RefusedPress::lastFocusReason();
    const bool completed = runExit(previous);
    if (!m_entered)
        return; // the handler closed the form
    TControl *focused = controlOf(QApplication::focusWidget());
    if (!completed)
        stayAfterFailedExit(previous, next, focused, reason);
    else if (focused && focused != next)
        m_entered = focused->object(); // the handler moved the focus on purpose
    else
        moveOn(next, focused);
}

bool FocusTracker::runExit(TControl *previous)
{
    const QScopedValueRollback busy(m_busy, true);
    bool completed = false;
    dispatch([&] {
        previous->callNotifyEvent(QStringLiteral("OnExit"), previous->object());
        completed = true;
    });
    return completed;
}

void FocusTracker::stayAfterFailedExit(TControl *previous, TControl *next, TControl *focused, Qt::FocusReason reason)
{
    // A failed exit leaves the focus where the handler left it; the next control was not
    // entered, so leaving it later runs the same exit again. A click that tried to enter it
    // does not reach it either.
    RefusedPress::exitRefused(reason);
    m_entered = (focused && focused != next) ? focused->object() : previous->object();
}

void FocusTracker::moveOn(TControl *next, TControl *focused)
{
    // Where the focus left the form while the handler ran (a message box, say), it comes back
    // to the control the user chose.
    if (!focused && next->CanFocus()) {
        const QScopedValueRollback busy(m_busy, true);
        m_form->activate();
        next->widget()->setFocus(Qt::OtherFocusReason);
    }
    enter(next);
}

} // namespace vcl
