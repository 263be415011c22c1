#include "maskedit.h"

#include "classregistry.h"
#include "dispatcher.h"
#include "edit.h"

VCL_REGISTER_CLASS(TMaskEdit)

TMaskEdit::TMaskEdit(TComponent *owner)
    : TControl(owner)
{
    SetColor(clWindow);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &vcl::MaskLineEdit::maskedTextChanged, this, [this] {
        if (m_writing)
            return; // the program's own writes run OnChange directly
        vcl::dispatch([this] { callNotifyEvent(QStringLiteral("OnChange"), this); });
    });
}

void TMaskEdit::SetText(const QString &value)
{
    const QString before = maskedText();
    m_writing = true;
    setMaskedText(value);
    m_writing = false;
    if (maskedText() != before)
        callNotifyEvent(QStringLiteral("OnChange"), this);
}

void TMaskEdit::SetEditMask(const QString &mask)
{
    const QString before = maskedText();
    m_writing = true;
    setEditMask(mask);
    m_writing = false;
    if (maskedText() != before)
        callNotifyEvent(QStringLiteral("OnChange"), this);
}

void TMaskEdit::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

void TMaskEdit::applyColor()
{
    vcl::paintEditColor(this, Color());
}
