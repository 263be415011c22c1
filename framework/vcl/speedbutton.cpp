#include "speedbutton.h"

#include "classregistry.h"
#include "dispatcher.h"
#include "glyph.h"

VCL_REGISTER_CLASS(TSpeedButton)

TSpeedButton::TSpeedButton(TComponent *owner)
    : TControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
    SetTabOrder(-1);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] { vcl::dispatch([this] { userClicked(); }); });
}

// A definition sets the picture, the number of images in it and the caption one after the
// other: the icon is made once, when all of them are read.
void TSpeedButton::SetGlyph(const QByteArray &data)
{
    m_glyph = data;
    if (!isLoading())
        updateIcon();
}

void TSpeedButton::SetNumGlyphs(int count)
{
    m_numGlyphs = qBound(1, count, 4);
    if (!isLoading())
        updateIcon();
}

void TSpeedButton::Loaded()
{
    TControl::Loaded();
    if (!m_glyph.isEmpty())
        updateIcon();
}

void TSpeedButton::updateIcon()
{
    const QIcon icon = vcl::glyphIcon(m_glyph, m_numGlyphs);
    setIcon(icon);
    if (!icon.isNull()) {
        setIconSize(QSize(16, 16));
        setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
}

void TSpeedButton::Click()
{
    callNotifyEvent(QStringLiteral("OnClick"), this);
}

void TSpeedButton::userClicked()
{
    Click();
}
