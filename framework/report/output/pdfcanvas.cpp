#include "pdfcanvas_p.h"

#include "pdffont_p.h"
#include "pdffontset_p.h"
#include "pdfsyntax_p.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

namespace report {

namespace {

constexpr qreal kUnboundedLine = 0x01000000;
// How far (device pixels) a glyph may sit from where the previous one's advance leaves it
// before the text says where it goes. A reader places glyphs at a fraction of its pixels, and a
// glyph a hundredth of a pixel off may fall into the next fraction: the glyphs go where Qt put
// them, not nearly there.
constexpr double kSlack = 0.002;
constexpr int kDecimals = 2; // of a device pixel

void appendPoint(QByteArray &out, const QPointF &point)
{
    pdf::appendNumber(out, point.x(), kDecimals);
    out += ' ';
    pdf::appendNumber(out, point.y(), kDecimals);
}

QByteArray fillOf(const QColor &color)
{
    QByteArray fill;
    const QColor rgb = color.toRgb();
    if (rgb.red() == rgb.green() && rgb.green() == rgb.blue()) {
        pdf::appendNumber(fill, rgb.redF(), 3);
        fill += " g";
        return fill;
    }
    for (const float part : {rgb.redF(), rgb.greenF(), rgb.blueF()}) {
        pdf::appendNumber(fill, part, 3);
        fill += ' ';
    }
    fill += "rg";
    return fill;
}

} // namespace

PdfCanvas::PdfCanvas(const QPaintDevice &device, QSizeF pagePoints, PdfFontSet &fonts)
    : m_device(device)
    , m_dpi(device.logicalDpiY())
    , m_pagePoints(pagePoints)
    , m_fonts(fonts)
{
}

void PdfCanvas::begin()
{
    m_out.clear();
    m_inText = false;
    m_state = State();
    m_saved.clear();
    // Device pixels from the top left; lines end square beyond their ends, as a QPen's do.
    pdf::appendNumber(m_out, 72.0 / m_dpi, 4);
    m_out += " 0 0 ";
    pdf::appendNumber(m_out, -72.0 / m_dpi, 4);
    m_out += " 0 ";
    pdf::appendNumber(m_out, m_pagePoints.height(), 3);
    m_out += " cm 2 J\n";
}

const QByteArray &PdfCanvas::finish()
{
    endText();
    while (!m_saved.isEmpty())
        popClip();
    return m_out;
}

QFont PdfCanvas::deviceFont(const QFont &font)
{
    // As a painter on the device resolves it: the attributes font leaves unset are the default
    // font's, the resolution the device's.
    return QFont(font.resolve(QFont()), &m_device);
}

void PdfCanvas::beginText()
{
    if (!m_inText) {
        m_out += "BT\n";
        m_inText = true;
    }
}

void PdfCanvas::endText()
{
    if (m_inText) {
        m_out += "ET\n";
        m_inText = false;
    }
}

void PdfCanvas::setFill(const QByteArray &fill)
{
    if (m_state.fill == fill)
        return;
    m_out += fill;
    m_out += '\n';
    m_state.fill = fill;
}

void PdfCanvas::appendRect(const QRectF &rect)
{
    appendPoint(m_out, rect.topLeft());
    m_out += ' ';
    appendPoint(m_out, QPointF(rect.width(), rect.height()));
    m_out += " re ";
}

void PdfCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    endText();
    setFill(fillOf(color));
    appendRect(rect);
    m_out += "f\n";
}

void PdfCanvas::strokeLine(const QPointF &from, const QPointF &to, double width)
{
    endText();
    if (m_state.lineWidth != width) {
        pdf::appendNumber(m_out, width, kDecimals);
        m_out += " w\n";
        m_state.lineWidth = width;
    }
    appendPoint(m_out, from);
    m_out += " m ";
    appendPoint(m_out, to);
    m_out += " l S\n";
}

void PdfCanvas::pushClip(const QRectF &rect)
{
    endText();
    m_saved.append(m_state);
    m_out += "q ";
    appendRect(rect);
    m_out += "W n\n";
}

void PdfCanvas::popClip()
{
    if (m_saved.isEmpty())
        return;
    endText();
    m_out += "Q\n";
    m_state = m_saved.takeLast();
}

void PdfCanvas::drawTextLine(const QTextLayout &layout, const QPointF &origin, QList<QGlyphRun> *runs)
{
    if (runs->isEmpty())
        *runs = layout.lineAt(0).glyphRuns();
    drawRuns(*runs, origin, layout.text());
}

void PdfCanvas::drawText(const QRectF &box, int flags, const QString &text, const QFont &font)
{
    // Laid out here as drawText lays it out: line breaks kept, words wrapped at the box's width
    // when asked, the lines as a block aligned in the box, clipped when it spills out.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // A tab moves to the next tab stop only when asked; else it is a space, as drawText has it.
    if (!(flags & Qt::TextExpandTabs))
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QTextLayout layout(shown, font, &m_device);
    QTextOption option;
    const bool wrap = flags & Qt::TextWordWrap;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(layoutDirection());
    // drawText's tab stops: eight times the width of an x.
    option.setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('x')));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal height = 0, width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? box.width() : kUnboundedLine);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - height) / 2;
    const bool clip = !box.contains(QRectF(box.x(), box.y() + yoff, width, height));
    if (clip)
        pushClip(box);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal xoff = 0;
        if (flags & Qt::AlignRight)
            xoff = box.width() - line.naturalTextWidth();
        else if (flags & Qt::AlignHCenter)
            xoff = (box.width() - line.naturalTextWidth()) / 2;
        drawRuns(line.glyphRuns(), QPointF(box.x() + xoff, box.y() + yoff), text);
    }
    if (clip)
        popClip();
}

void PdfCanvas::fillOutlines(const QGlyphRun &run, const QPointF &origin)
{
    endText();
    setFill(QByteArrayLiteral("0 g"));
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPainterPath path = raw.pathForGlyph(glyphs.at(i)).translated(origin + positions.at(i));
        if (path.isEmpty())
            continue;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element element = path.elementAt(e);
            appendPoint(m_out, element);
            if (element.isMoveTo()) {
                m_out += " m\n";
            } else if (element.isLineTo()) {
                m_out += " l\n";
            } else {
                // A curve: its two control points, then where it ends.
                for (int k = 1; k <= 2 && e + k < path.elementCount(); ++k) {
                    m_out += ' ';
                    appendPoint(m_out, path.elementAt(e + k));
                }
                m_out += " c\n";
                e += 2;
            }
        }
        m_out += path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n";
    }
}

void PdfCanvas::drawRuns(const QList<QGlyphRun> &runs, const QPointF &origin, const QString &text)
{
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty() || positions.size() != glyphs.size())
            continue;
        const QRawFont raw = run.rawFont();
        const PdfFontSet::Use use = m_fonts.use(raw);
        if (!use.face) {
            fillOutlines(run, origin);
            continue;
        }
        PdfFont &font = *use.face;
        const int index = use.resource;
        for (const quint32 glyph : glyphs) {
            if (!font.knowsCharacters(glyph)) {
                font.learnCharacters(glyphs, text);
                break;
            }
        }
        const double size = raw.pixelSize();
        beginText();
        setFill(QByteArrayLiteral("0 g"));
        if (index != m_state.font || size != m_state.size) {
            m_out += "/F";
            pdf::appendInteger(m_out, index);
            m_out += ' ';
            pdf::appendNumber(m_out, size, kDecimals);
            m_out += " Tf\n";
            m_state.font = index;
            m_state.size = size;
        }
        // The pen as a reader moves it: by the widths the file records, and the numbers given.
        double pen = 0, baseline = 0;
        bool open = false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = origin + positions.at(i);
            if (!open || std::abs(at.y() - baseline) > kSlack) {
                if (open)
                    m_out += ")] TJ\n";
                m_out += "1 0 0 -1 ";
                appendPoint(m_out, at);
                m_out += " Tm [(";
                pen = at.x();
                baseline = at.y();
                open = true;
            } else if (std::abs(at.x() - pen) > kSlack) {
                const double adjust = std::round((pen - at.x()) * 10000.0 / size) / 10.0;
                if (adjust != 0) {
                    m_out += ')';
                    pdf::appendNumber(m_out, adjust, 1);
                    m_out += '(';
                    pen -= adjust * size / 1000.0;
                }
            }
            pdf::appendGlyphCode(m_out, glyphs.at(i));
            pen += font.advance(use.size, glyphs.at(i)) * size / 1000.0;
        }
        m_out += ")] TJ\n";
    }
}

} // namespace report
