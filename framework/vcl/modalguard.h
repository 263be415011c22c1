#pragma once

#include <QPointer>
#include <QWidget>

namespace vcl {

// Around a modal dialog: when the dialog closes, no window may be active and the focus nowhere
// (seen on the offscreen platform); this gives the window and the control that had them back,
// so that the handler that opened the dialog goes on where it was.
class ModalGuard
{
public:
    ModalGuard();
    ~ModalGuard();
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

    // The window to use as the dialog's parent.
    QWidget *parentWindow() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace vcl
