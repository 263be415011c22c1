#pragma once

#include "pagecanvas.h"

class QPainter;

namespace report {

// A page painted with a QPainter (a preview's widget or image, a printer). Texts come out in
// black whatever pen the painter had; the painter is left as it was found.
class PainterCanvas : public PageCanvas
{
public:
    explicit PainterCanvas(QPainter *painter);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

    int dpi() const override;
    Qt::LayoutDirection layoutDirection() const override;
    QFont deviceFont(const QFont &font) override;

    void fillRect(const QRectF &rect, const QColor &color) override;
    void strokeLine(const QPointF &from, const QPointF &to, double width) override;
    void drawTextLine(const QTextLayout &layout, const QPointF &origin, QList<QGlyphRun> *runs) override;
    void drawText(const QRectF &box, int flags, const QString &text, const QFont &font) override;
    void pushClip(const QRectF &rect) override;
    void popClip() override;

private:
    QPainter *m_painter;
};

} // namespace report
