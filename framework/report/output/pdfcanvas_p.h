#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <report/engine/pagecanvas.h>

class QPaintDevice;

namespace report {

class PdfFontSet;

// Writes a page as PDF content: device pixels of the measure device's resolution with the
// origin at the top left (one transformation at the start of the page), texts as the glyphs
// Qt shaped them into, one TJ per run with a spacing number only where a glyph does not sit
// where the previous glyph's advance leaves it.
class PdfCanvas : public PageCanvas
{
public:
    // device: the resolution texts are laid out for; pagePoints: the page's size.
    PdfCanvas(const QPaintDevice &device, QSizeF pagePoints, PdfFontSet &fonts);

    // Starts a new page's content.
    void begin();
    // The content of the page drawn since begin(), complete.
    const QByteArray &finish();

    int dpi() const override { return m_dpi; }
    Qt::LayoutDirection layoutDirection() const override { return Qt::LeftToRight; }
    QFont deviceFont(const QFont &font) override;

    void fillRect(const QRectF &rect, const QColor &color) override;
    void strokeLine(const QPointF &from, const QPointF &to, double width) override;
    void drawTextLine(const QTextLayout &layout, const QPointF &origin, QList<QGlyphRun> *runs) override;
    void drawText(const QRectF &box, int flags, const QString &text, const QFont &font) override;
    void pushClip(const QRectF &rect) override;
    void popClip() override;

private:
    // What the content has set so far, to leave out what would set it again.
    struct State
    {
        int font = -1;
        double size = -1;
        double lineWidth = 1;
        QByteArray fill = "0 g";
    };

    void drawRuns(const QList<QGlyphRun> &runs, const QPointF &origin, const QString &text);
    void fillOutlines(const QGlyphRun &run, const QPointF &origin);
    void beginText();
    void endText();
    void setFill(const QByteArray &fill);
    void appendRect(const QRectF &rect);

    const QPaintDevice &m_device;
    int m_dpi;
    QSizeF m_pagePoints;
    PdfFontSet &m_fonts;
    QByteArray m_out;
    bool m_inText = false;
    State m_state;
    QList<State> m_saved;
};

} // namespace report
