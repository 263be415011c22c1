#include "edit.h"

#include "classregistry.h"
#include "dispatcher.h"

VCL_REGISTER_CLASS(TEdit)

TEdit::TEdit(TComponent *owner)
    : TControl(owner)
{
    SetColor(clWindow);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &typed) {
        dropBrokenCharacters(typed);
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

void TEdit::dropBrokenCharacters(const QString &typed)
{
    // The line edit cuts typed text at MaxLength in UTF-16 units, so a character made of two
    // (an emoji) that does not fit whole leaves half of itself behind; it stays out entirely.
    QString kept;
    kept.reserve(typed.size());
    bool broken = false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += typed.at(++i);
        } else if (c.isSurrogate()) {
            broken = true;
        } else {
            kept += c;
        }
    }
    if (!broken)
        return;
    const int cursor = cursorPosition();
    setText(kept);
    setCursorPosition(qMin(cursor, int(kept.size())));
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
