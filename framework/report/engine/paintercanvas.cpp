#include "paintercanvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace report {

PainterCanvas::PainterCanvas(QPainter *painter)
    : m_painter(painter)
{
    m_painter->save();
    m_painter->setPen(Qt::black);
}

PainterCanvas::~PainterCanvas()
{
    m_painter->restore();
}

int PainterCanvas::dpi() const
{
    return m_painter->device() ? m_painter->device()->logicalDpiY() : 96;
}

Qt::LayoutDirection PainterCanvas::layoutDirection() const
{
    return m_painter->layoutDirection();
}

QFont PainterCanvas::deviceFont(const QFont &font)
{
    // The painter resolves the font for its device; that resolved font is the one drawText
    // shapes with.
    m_painter->setFont(font);
    return m_painter->font();
}

void PainterCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter->fillRect(rect, color);
}

void PainterCanvas::strokeLine(const QPointF &from, const QPointF &to, double width)
{
    // Only lines change the pen, and only they are wrapped in a save and restore.
    m_painter->save();
    QPen pen(Qt::black);
    pen.setWidthF(width);
    m_painter->setPen(pen);
    m_painter->drawLine(from, to);
    m_painter->restore();
}

void PainterCanvas::drawTextLine(const QTextLayout &layout, const QPointF &origin, QList<QGlyphRun> *)
{
    layout.lineAt(0).draw(m_painter, origin);
}

void PainterCanvas::drawText(const QRectF &box, int flags, const QString &text, const QFont &font)
{
    m_painter->setFont(font);
    m_painter->drawText(box, flags, text);
}

void PainterCanvas::pushClip(const QRectF &rect)
{
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
}

void PainterCanvas::popClip()
{
    m_painter->restore();
}

} // namespace report
