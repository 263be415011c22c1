#pragma once

#include <QList>
#include <Qt>

class QColor;
class QFont;
class QGlyphRun;
class QPointF;
class QRectF;
class QString;
class QTextLayout;

namespace report {

// What a page is drawn onto: the few things the layout draws (shaded bands, frame lines, texts
// laid out once and a clip around a text that spills out of its box). One canvas paints with a
// QPainter (the preview and the printer), another writes a PDF file's page content.
// Coordinates are device pixels from the page's top-left corner.
class PageCanvas
{
public:
    virtual ~PageCanvas();

    // The resolution texts are laid out for, in dots per inch.
    virtual int dpi() const = 0;
    virtual Qt::LayoutDirection layoutDirection() const = 0;
    // font as the device resolves it: the font texts are shaped and measured with.
    virtual QFont deviceFont(const QFont &font) = 0;

    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    // A black line of width pixels.
    virtual void strokeLine(const QPointF &from, const QPointF &to, double width) = 0;
    // The single line of layout with the layout's origin at origin. runs holds the line's glyph
    // runs once a canvas has asked for them (empty before), kept with the laid-out text so that
    // a text drawn again is not taken apart again.
    virtual void drawTextLine(const QTextLayout &layout, const QPointF &origin, QList<QGlyphRun> *runs) = 0;
    // text in box as QPainter::drawText(box, flags, text) draws it in font (a device font): the
    // rare texts (word-wrapped, several lines, tabs) laid out where they are drawn.
    virtual void drawText(const QRectF &box, int flags, const QString &text, const QFont &font) = 0;
    // Until popClip(), nothing shows outside rect (nor outside an enclosing clip).
    virtual void pushClip(const QRectF &rect) = 0;
    virtual void popClip() = 0;
};

} // namespace report
