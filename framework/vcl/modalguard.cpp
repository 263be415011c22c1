/*
 * Remembers the active window and the focused widget on construction and gives them back on
 * destruction, skipping one that was deleted or hidden meanwhile.
 */
#include "modalguard.h"

#include <QApplication>

namespace vcl {

ModalGuard::ModalGuard()
    : m_window(QApplication::activeWindow())
    , m_focus(QApplication::focusWidget())
{
}

ModalGuard::~ModalGuard()
{
    if (m_window && m_window->isVisible()) {
        QApplication::setActiveWindow(m_window);
        m_window->activateWindow();
    }
    if (m_focus && m_focus->isVisible() && m_focus->isEnabled() && QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace vcl
