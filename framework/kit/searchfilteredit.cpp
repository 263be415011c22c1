/*
 * Splits key presses between a line edit and an attached item view: a key on the forwarded list is
 * replayed to the view, and any other edits the text. With no view set, or once it is destroyed
 * and the guarded pointer reads null, each key goes to the line edit.
 */
#include "searchfilteredit.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace kit {

SearchFilterEdit::SearchFilterEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_forwardedKeys({Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
{
    setPlaceholderText(QStringLiteral("Filtrar por código ou nome"));
    setClearButtonEnabled(true);
}

QAbstractItemView *SearchFilterEdit::view() const
{
    return m_view;
}

void SearchFilterEdit::setView(QAbstractItemView *view)
{
    m_view = view;
}

void SearchFilterEdit::setForwardedKeys(const QList<int> &keys)
{
    m_forwardedKeys = keys;
}

void SearchFilterEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift+Space stays a space of the filter, also where Space goes to the list.
    const bool typedSpace = event->key() == Qt::Key_Space && event->modifiers().testFlag(Qt::ShiftModifier);
    if (m_view && m_forwardedKeys.contains(event->key()) && !typedSpace) {
        // sendEvent delivers at once and takes no ownership, so a copy on the stack serves.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                       ushort(event->count()));
        QCoreApplication::sendEvent(m_view, &copy);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kit
