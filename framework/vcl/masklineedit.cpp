/*
 * Edits text through a fixed template. User edits change a copy of m_value, and apply() stores the
 * copy, redraws the display and reports a change. Typing, input-method commits and pastes meet in
 * typeText(), while deletions go through clearOne() or cutSelection(). While a mask is set,
 * m_value is the real content and the QLineEdit text only its rendering. A display change from
 * elsewhere comes back through syncFromDisplay(), and m_updating keeps the class's own redraws off
 * that path. Without a mask, QLineEdit's text is the value.
 */
#include "masklineedit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>

namespace vcl {

namespace {

// Keys the form and its shortcuts act on; the box never consumes them.
bool passesThrough(const QKeyEvent *event)
{
    // keyPressEvent() asks this before anything else, so Alt+Backspace goes to the parent instead
    // of deleting.
    if (event->modifiers() & Qt::AltModifier)
        return true;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape: return true;
    default: return key >= Qt::Key_F1 && key <= Qt::Key_F12;
    }
}

// Keys QLineEdit may handle itself because they change the cursor or selection only.
bool isNavigation(const QKeyEvent *event)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::MoveToNextChar,        QKeySequence::MoveToPreviousChar,  QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,    QKeySequence::MoveToStartOfLine,   QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,    QKeySequence::SelectNextWord,      QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,     QKeySequence::SelectEndOfLine,     QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,   QKeySequence::SelectAll,           QKeySequence::Copy,
    };
    for (QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

bool isTypedText(const QKeyEvent *event)
{
    // Keys such as Shift alone carry no text, so the empty test must come before at(0). Only the
    // first character is judged.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

MaskLineEdit::MaskLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Anything that reaches the display behind our back (clear(), QLineEdit::setText, a drag
    // out of the box) is read back through the mask so the value and the display agree.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // QLineEdit emits textChanged inside setText(), while the flag is still up; without the
        // test, apply() and syncFromDisplay() would call each other.
        if (!m_updating)
            syncFromDisplay();
    });
}

void MaskLineEdit::setEditMask(const QString &mask)
{
    // Read under the old mask, before m_mask is replaced, so that the content can be carried over
    // to the new one.
    const QString before = maskedText();
    // Saved only when leaving the plain state. From one mask to another, maxLength() is the old
    // mask's length and would overwrite the plain limit.
    if (!isMasked()) {
        m_plainMaxLength = maxLength();
        m_plainAcceptsDrops = acceptDrops();
    }
    m_mask = EditMask::parse(mask);

    {
        const QScopedValueRollback updating(m_updating, true);
        if (isMasked()) {
            m_value = MaskedValue::fromText(m_mask, before);
            setAcceptDrops(false);
            // The limit goes before the text because setText() cuts its argument to the current
            // maximum, and a shorter old limit would truncate the template.
            setMaxLength(m_mask.length());
            QLineEdit::setText(m_value.displayText());
            setCursorPosition(endOfText());
        } else {
            m_value = MaskedValue();
            setAcceptDrops(m_plainAcceptsDrops);
            setMaxLength(m_plainMaxLength);
            QLineEdit::setText(before);
        }
    }
    notifyIfChanged();
}

QString MaskLineEdit::maskedText() const
{
    return isMasked() ? m_value.text() : QLineEdit::text();
}

void MaskLineEdit::setMaskedText(const QString &text)
{
    if (!isMasked()) {
        // The same text again leaves the cursor and the selection where they are.
        if (text != QLineEdit::text())
            QLineEdit::setText(text);
        return;
    }
    const MaskedValue value = MaskedValue::fromText(m_mask, text);
    m_value = value; // endOfText() reads the new value
    apply(value, endOfText());
}

bool MaskLineEdit::isMaskOnly() const
{
    return isMasked() ? m_value.isEmpty() : QLineEdit::text().isEmpty();
}

bool MaskLineEdit::isComplete() const
{
    return !isMasked() || m_value.isComplete();
}

void MaskLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isMasked()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (passesThrough(event)) {
        // QLineEdit still reports Enter (returnPressed, editingFinished) before it goes on.
        if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
            QLineEdit::keyPressEvent(event);
        event->ignore();
        return;
    }
    // Accepted up front, so a refused character or an Undo stops here and does not reach the
    // parent. Only the last branch takes this back.
    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // No undo history in a masked box.
    } else if (event->key() == Qt::Key_Backspace) {
        backspace();
    } else if (event->key() == Qt::Key_Delete) {
        deleteForward();
    } else if (isNavigation(event)) {
        QLineEdit::keyPressEvent(event);
    } else if (isTypedText(event) && !isReadOnly()) {
        typeText(event->text()); // a refused character is swallowed, nothing changes
    } else {
        event->ignore();
    }
}

void MaskLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isMasked()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Compositions are not shown inside the template; only the committed text counts.
    if (!event->commitString().isEmpty() && !isReadOnly())
        typeText(event->commitString());
    event->accept();
}

void MaskLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!isMasked())
        return;
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // QLineEdit selects everything on Tab focus, and the first character typed would then
        // clear the whole value. The selection is dropped after the base call for that reason; a
        // mouse click keeps its own cursor.
        deselect();
        setCursorPosition(m_value.firstUnfilled());
    }
}

void MaskLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!isMasked()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // QLineEdit's own menu would edit the display directly; this one goes through the mask.
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    QMenu menu(this);
    menu.addAction(tr("Recor&tar"), this, &MaskLineEdit::cutSelection)->setEnabled(editable && selected);
    menu.addAction(tr("&Copiar"), this, &QLineEdit::copy)->setEnabled(selected && echoMode() == Normal);
    menu.addAction(tr("C&olar"), this, &MaskLineEdit::pasteClipboard)
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    // Enabled only with a selection, so deleteForward() clears that selection and never a single
    // position from here.
    menu.addAction(tr("&Excluir"), this, &MaskLineEdit::deleteForward)->setEnabled(editable && selected);
    menu.addSeparator();
    menu.addAction(tr("Selecionar &tudo"), this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}

void MaskLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (isMasked())
        event->ignore();
    else
        QLineEdit::dragEnterEvent(event);
}

void MaskLineEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (isMasked())
        event->ignore();
    else
        QLineEdit::dragMoveEvent(event);
}

void MaskLineEdit::dropEvent(QDropEvent *event)
{
    if (isMasked())
        event->ignore();
    else
        QLineEdit::dropEvent(event);
}

int MaskLineEdit::endOfText() const
{
    return m_mask.nextEditable(m_value.lastFilled() + 1);
}

void MaskLineEdit::clearSelection(MaskedValue &value, int *cursor) const
{
    // Without a selection both arguments stay as they are, so callers need no test of their own.
    // Four characters selected from position 3 clear the range 3 to 7 and put the cursor at 3.
    if (!hasSelectedText())
        return;
    *cursor = selectionStart();
    value.clear(*cursor, *cursor + selectionLength());
}

bool MaskLineEdit::typeText(const QString &text)
{
    // Work on a copy: when every character is refused, apply() is not called and the value and the
    // selection survive.
    MaskedValue value = m_value;
    int cursor = cursorPosition();
    clearSelection(value, &cursor);

    bool typed = false;
    for (const QChar c : text) {
        // Typing the literal under the cursor steps over it. With a slash at position 2 and the
        // cursor there, a slash moves the cursor to 3 and fills nothing.
        if (cursor < m_mask.length() && m_mask.isLiteral(cursor) && m_mask.position(cursor).literal == c) {
            ++cursor;
            typed = true;
            continue;
        }
        const int target = m_mask.nextEditable(cursor);
        // A character with no place to go is skipped, not the end of the loop; the rest of a
        // pasted text is still tried.
        if (target >= m_mask.length())
            continue;
        // A space blanks the position, as it does when a text is set.
        if (c == QLatin1Char(' '))
            value.clear(target);
        else if (!value.fill(target, c))
            continue;
        cursor = m_mask.nextEditable(target + 1);
        typed = true;
    }
    if (typed)
        apply(value, cursor);
    return typed;
}

void MaskLineEdit::backspace()
{
    clearOne(m_mask.previousEditable(cursorPosition()));
}

void MaskLineEdit::deleteForward()
{
    clearOne(m_mask.nextEditable(cursorPosition()));
}

void MaskLineEdit::clearOne(int position)
{
    if (isReadOnly())
        return;
    MaskedValue value = m_value;
    int cursor = position;
    // A selection wins over the position, so Delete works on it even with the cursor past the last
    // editable position. Otherwise the cursor ends on the cleared position, and a repeated
    // Backspace walks left.
    if (hasSelectedText())
        clearSelection(value, &cursor);
    else if (position < 0 || position >= m_mask.length())
        return;
    else
        value.clear(position);
    apply(value, cursor);
}

void MaskLineEdit::cutSelection()
{
    if (!hasSelectedText())
        return;
    // Copied before the read-only test, so Cut in a read-only box still fills the clipboard and
    // leaves the value alone.
    copy();
    if (isReadOnly())
        return;
    MaskedValue value = m_value;
    int cursor = cursorPosition();
    clearSelection(value, &cursor);
    apply(value, cursor);
}

void MaskLineEdit::pasteClipboard()
{
    if (isReadOnly())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        typeText(text);
}

void MaskLineEdit::apply(const MaskedValue &value, int cursor)
{
    // Stored before the redraw, so other slots on textChanged already read the new value from
    // maskedText().
    m_value = value;
    {
        const QScopedValueRollback updating(m_updating, true);
        QLineEdit::setText(m_value.displayText());
        // setText() moves the cursor to the end, so it is placed afterwards.
        setCursorPosition(cursor);
    }
    // Runs once m_updating is down again, so a handler that changes the display is still
    // synchronised.
    notifyIfChanged();
}

void MaskLineEdit::syncFromDisplay()
{
    if (!isMasked()) {
        notifyIfChanged();
        return;
    }
    const QString display = QLineEdit::text();
    MaskedValue value(m_mask);
    // A text of the template's length with every literal in place is read position by position,
    // which keeps gaps: for a slash at 2 and blank '_', "1_/34" leaves position 1 unfilled.
    // Anything else, such as "1234", goes through fromText(), and the partial fills are thrown
    // away.
    bool isDisplay = display.size() == m_mask.length();
    for (int i = 0; isDisplay && i < m_mask.length(); ++i) {
        if (m_mask.isLiteral(i))
            isDisplay = display.at(i) == m_mask.position(i).literal;
        else if (display.at(i) != m_mask.blank())
            value.fill(i, display.at(i));
    }
    if (!isDisplay)
        value = MaskedValue::fromText(m_mask, display);
    apply(value, qMin(cursorPosition(), m_mask.length()));
}

void MaskLineEdit::notifyIfChanged()
{
    const QString text = maskedText();
    if (text == m_lastText)
        return;
    // Recorded before the signal, so a handler that sets the text again is compared with the new
    // value, and setting the same text ends there.
    m_lastText = text;
    emit maskedTextChanged(text);
}

} // namespace vcl
