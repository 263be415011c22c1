#include "focustracker_p.h"

#include "control.h"
#include "dispatcher.h"
#include "form.h"

#include <QApplication>
#include <QWidget>

namespace vcl {

FocusTracker::FocusTracker(TForm *form)
    : QObject(form)
    , m_form(form)
{
    connect(qApp, &QApplication::focusChanged, this, &FocusTracker::focusChanged);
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

    m_busy = true;
    bool completed = false;
    dispatch([&] {
        previous->callNotifyEvent(QStringLiteral("OnExit"), previous->object());
        completed = true;
    });
    if (!m_form || !m_entered) { // the handler closed the form
        m_busy = false;
        return;
    }
    TControl *focused = controlOf(QApplication::focusWidget());
    if (!completed) {
        // A failed exit leaves the focus where the handler left it; the next control was not
        // entered, so leaving it later runs the same exit again.
        m_entered = (focused && focused != next) ? focused->object() : previous->object();
        m_busy = false;
        return;
    }
    m_busy = false;
    if (focused && focused != next) {
        m_entered = focused->object(); // the handler moved the focus on purpose
    } else {
        if (!focused && next->CanFocus()) {
            m_busy = true;
            m_form->activate();
            next->widget()->setFocus(Qt::OtherFocusReason);
            m_busy = false;
        }
        enter(next);
    }
}

} // namespace vcl
