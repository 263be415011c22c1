/*
 * Draws a panel as a QFrame whose frame style follows the outer bevel, with the caption painted
 * centred on top. The setters store the value and update the frame or schedule a repaint.
 */
#include "panel.h"

#include "classregistry.h"

#include <QPainter>

VCL_REGISTER_CLASS(TPanel)

TPanel::TPanel(TComponent *owner)
    : TControl(owner)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // The member already holds bvRaised, but only the setter passes it on to the QFrame.
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    m_bevelOuter = bevel;
    setFrameShape(bevel == bvNone ? QFrame::NoFrame : QFrame::Panel);
    // bvSpace gets the same raised panel frame as bvRaised.
    setFrameShadow(bevel == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}
