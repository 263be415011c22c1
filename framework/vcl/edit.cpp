#include "edit.h"

#include "classregistry.h"
#include "dispatcher.h"

VCL_REGISTER_CLASS(TEdit)

TEdit::TEdit(TComponent *owner)
    : TControl(owner)
{
    SetColor(clWindow);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, [this] {
        vcl::dispatch([this] { callNotifyEvent(QStringLiteral("OnChange"), this); });
    });
}

void TEdit::SetText(const QString &value)
{
    if (value == text())
        return;
    setText(value);
    callNotifyEvent(QStringLiteral("OnChange"), this);
}

void TEdit::SetMaxLength(int length)
{
    m_maxLength = qMax(0, length);
    setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

void TEdit::applyColor()
{
    vcl::paintEditColor(this, Color());
}

namespace vcl {

void paintEditColor(QWidget *edit, TColor color)
{
    QPalette palette = edit->palette();
    const QColor c = toQColor(color);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, c);
    edit->setPalette(palette);
}

} // namespace vcl
