/*
 * Applies text, length limit and colour to the line edit, and runs OnChange directly for program
 * writes or through dispatch for typing.
 */
#include "editbase.h"

#include "dispatcher.h"
#include "editpainting_p.h"

#include <QScopedValueRollback>

namespace vcl {

EditBase::EditBase(TComponent *owner)
    : TControl(owner)
{
    SetColor(clWindow);
    setFocusPolicy(Qt::StrongFocus);
}

void EditBase::writeText(const std::function<void()> &change)
{
    const QString before = maskedText();
    {
        // Restored before OnChange runs, and also when change throws.
        const QScopedValueRollback writing(m_writing, true);
        change();
    }
    // Writing the same text again stays silent.
    if (maskedText() != before)
        callNotifyEvent(QStringLiteral("OnChange"), this);
}

void EditBase::SetText(const QString &value)
{
    writeText([&] { setMaskedText(value); });
}

void EditBase::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    // QLineEdit has no unlimited setting; 32767 is its default.
    setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

void EditBase::notifyTyped()
{
    dispatch([this] { callNotifyEvent(QStringLiteral("OnChange"), this); });
}

void EditBase::applyColor()
{
    paintEditColor(this, Color());
}

} // namespace vcl
