#pragma once

#include <QObject>

namespace vcl {

// A mouse press whose focus change is refused (the control being left failed or aborted its
// exit) never reaches the control clicked, nor does its release: the click did not happen, as
// in the class library. Without this a modal message shown by the exit swallows the release
// and a non-modal one lets the whole click through, so the outcome would hang on timing.
class RefusedPress : public QObject
{
    Q_OBJECT
public:
    // Watches the application's focus and mouse events from now on (once per application).
    static void install();
    // Why the focus moved last (taken before the exit runs: the exit may move it again).
    static Qt::FocusReason lastFocusReason();
    // The exit of the control being left has just failed: when the focus had moved by a mouse
    // press (reason), that press is dropped with its release.
    static void exitRefused(Qt::FocusReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    Qt::FocusReason m_lastFocusReason = Qt::OtherFocusReason;
    bool m_dropPress = false;
    bool m_dropRelease = false;
};

} // namespace vcl
