#pragma once

#include "editmask.h"

#include <QLineEdit>

namespace vcl {

// A line edit driven by an EditMask in overwrite mode, the way the screens' masked boxes work:
// the box always shows the template, typed characters land on editable positions only, and keys
// the form needs (Tab, Enter, Escape, F-keys, Alt combinations) pass through to the parent.
// With an empty mask it is a plain QLineEdit. QLineEdit::text() is the display (see editText()).
class MaskLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskLineEdit(QWidget *parent = nullptr);

    void setEditMask(const QString &mask);
    QString editMask() const { return m_mask.source(); }
    const EditMask &mask() const { return m_mask; }

    // What the box holds by the mask's rules (plain text when there is no mask).
    QString maskedText() const;
    void setMaskedText(const QString &text);
    // What the box shows: the template with the filled characters.
    QString editText() const { return QLineEdit::text(); }

    bool isMaskOnly() const;
    // Every required position is filled (always true without a mask).
    bool isComplete() const;

signals:
    void maskedTextChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool isMasked() const { return !m_mask.isNull(); }
    int endOfText() const;
    void clearSelection(MaskedValue &value, int *cursor) const;
    bool typeText(const QString &text);
    void backspace();
    void deleteForward();
    // Clears the selection, else the editable position given (none when out of the mask).
    void clearOne(int position);
    void cutSelection();
    void pasteClipboard();
    void apply(const MaskedValue &value, int cursor);
    void syncFromDisplay();
    void notifyIfChanged();

    EditMask m_mask;
    MaskedValue m_value;
    QString m_lastText;
    int m_plainMaxLength = 32767;
    bool m_plainAcceptsDrops = true;
    bool m_updating = false;
};

} // namespace vcl
