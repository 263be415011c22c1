#include "scriptinput.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace host {

namespace {

// The text a keyboard sends with a key: its character for printable keys (upper case with
// Shift), the control character of the editing keys, nothing for the others.
QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    default: break;
    }
    if (key < Qt::Key_Space || key > 0xff || (key > Qt::Key_AsciiTilde && key < Qt::Key_nobreakspace))
        return QString();
    const QChar c{char16_t(key)};
    return (modifiers & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
}

// The key that types the character on a keyboard, if one does.
std::optional<Qt::Key> keyOf(char16_t c)
{
    switch (c) {
    case u'\b': return Qt::Key_Backspace;
    case u'\t': return Qt::Key_Tab;
    case u'\r': return Qt::Key_Return;
    case 0x1b: return Qt::Key_Escape;
    default: break;
    }
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) {
        // Qt's keys for Latin-1 are the upper-case characters; ÿ keeps its own.
        const char16_t upper = QChar(c).toUpper().unicode();
        return Qt::Key(upper <= 0xff ? upper : c);
    }
    return std::nullopt;
}

void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    // The press may have closed the window the key went to.
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

bool takesClickFocus(const QWidget *widget)
{
    const QWidget *focus = widget->focusProxy() ? widget->focusProxy() : widget;
    return (focus->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
}

// What QApplication does before it delivers a press from the window system: the first enabled
// widget from the one clicked outwards that takes the focus on a click gets it; a widget that
// has the focus already, or the window's edge, ends the search.
void giveClickFocus(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && takesClickFocus(w)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
        const QWidget *focus = w->focusProxy() ? w->focusProxy() : w;
        if (focus->hasFocus())
            return;
    }
}

} // namespace

void sendKeyClick(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    sendKey(target, key, modifiers, keyText(key, modifiers));
}

void typeCharacter(QWidget *target, const QString &character)
{
    if (character.isEmpty())
        return;
    if (character.size() == 1) {
        const char16_t c = character.at(0).unicode();
        if (const std::optional<Qt::Key> key = keyOf(c))
            return sendKey(target, *key, Qt::NoModifier, character);
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return sendKey(target, Qt::Key_unknown, Qt::NoModifier, character);
    }
    QInputMethodEvent commit;
    commit.setCommitString(character);
    QCoreApplication::sendEvent(target, &commit);
}

void sendMouseClick(QWidget *widget, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    QPointer<QWidget> guard(widget);
    giveClickFocus(widget);
    if (!guard)
        return;
    const QPointF local(pos);
    QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (!guard)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

QStringList codePoints(const QString &text)
{
    QStringList points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.append(text.mid(i, 2));
            ++i;
        } else {
            points.append(text.mid(i, 1));
        }
    }
    return points;
}

} // namespace host
