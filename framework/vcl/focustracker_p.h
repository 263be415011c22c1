#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TControl;
class TForm;

namespace vcl {

// Gives a form the class library's focus semantics: a control's OnExit runs when the focus
// moves to another control of the same form (not when the window is deactivated or a dialog
// opens); the next control only counts as entered once the exit handler has returned without
// aborting and without moving the focus elsewhere.
class FocusTracker : public QObject
{
    Q_OBJECT
public:
    explicit FocusTracker(TForm *form);

    TControl *entered() const;
    // Takes the control that holds the focus now as entered, without running any handler.
    void syncWithFocus();
    bool isBusy() const { return m_busy; }

private:
    void focusChanged(QWidget *old, QWidget *now);
    TControl *controlOf(QWidget *widget) const;
    void enter(TControl *control);
    // Runs the exit handler of the control being left; false when it failed or aborted.
    bool runExit(TControl *previous);
    // reason: why the focus was leaving (a click that is refused does not reach next).
    void stayAfterFailedExit(TControl *previous, TControl *next, TControl *focused, Qt::FocusReason reason);
    void moveOn(TControl *next, TControl *focused);

    TForm *m_form;
    QPointer<QObject> m_entered;
    bool m_busy = false;
};

} // namespace vcl
