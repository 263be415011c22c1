#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace host {

// What a keyboard, a mouse and an input method give a widget, sent through Qt's public event
// API. Key presses sent this way still reach shortcuts first (QApplication sends the shortcut
// override of a key press it did not get from the window system).

// Presses and releases key on target, with the text a keyboard gives with it.
void sendKeyClick(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types one character (one code point, a surrogate pair whole) into target: a key of its own
// where a keyboard has one (printable Latin-1, Backspace, Tab, Return, Escape), the bare text for
// any other control character (a line edit drops it, as it does from a real keyboard), and an
// input method's commit for everything beyond Latin-1 (symbols, other scripts, emoji).
void typeCharacter(QWidget *target, const QString &character);

// A left click at pos (the widget's centre when null): the focus goes where a click gives it,
// then the press and the release.
void sendMouseClick(QWidget *widget, QPoint pos = QPoint());

// The code points of text, each whole (a surrogate pair stays together).
QStringList codePoints(const QString &text);

} // namespace host
