#include "refusedpress_p.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vcl {

namespace {
QPointer<RefusedPress> g_instance;
}

void RefusedPress::install()
{
    if (g_instance || !qApp)
        return;
    g_instance = new RefusedPress(qApp);
    qApp->installEventFilter(g_instance);
}

Qt::FocusReason RefusedPress::lastFocusReason()
{
    return g_instance ? g_instance->m_lastFocusReason : Qt::OtherFocusReason;
}

void RefusedPress::exitRefused(Qt::FocusReason reason)
{
    if (!g_instance || reason != Qt::MouseFocusReason)
        return;
    // The press is delivered right after the focus it gave, before the event loop runs again;
    // focus given "by mouse" from code, with no press behind it, must not drop a later one.
    g_instance->m_dropPress = true;
    QTimer::singleShot(0, g_instance, [] {
        if (g_instance)
            g_instance->m_dropPress = false;
    });
}

bool RefusedPress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: m_lastFocusReason = static_cast<QFocusEvent *>(event)->reason(); break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A window passes the press on to the widget under the mouse: only that one counts.
        if (!watched->isWidgetType())
            break;
        // A release a modal message kept away never comes: a new press ends the wait for it.
        m_dropRelease = m_dropPress;
        if (m_dropPress) {
            m_dropPress = false;
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dropRelease && watched->isWidgetType()) {
            m_dropRelease = false;
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vcl
