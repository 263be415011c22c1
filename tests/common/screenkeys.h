#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vcl/control.h>

// The screen's boxes driven as a user drives them: a click into the box, keys, Tab to leave.
namespace screenkeys {

// Whether the control, or an inner part of it, holds the input focus.
inline bool holdsFocus(TControl *control)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control->widget() || control->widget()->isAncestorOf(focus));
}

// Clicks into the box, goes to its first position and types keys; Tab leaves it when leave.
inline void typeInto(QWidget *box, const QString &keys, bool leave = true)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, keys);
    if (leave)
        QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace screenkeys
