#include "textpainter_p.h"

#include "pagecanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

namespace report {

// A text laid out on one line at (0, 0), as drawText lays it out: aligned left in a line wider
// than any text, the alignment in the box applied when it is drawn.
struct TextPainter::Laid
{
    QTextLayout layout;
    qreal width = 0;       // the natural width, trailing spaces aside
    QList<QGlyphRun> runs; // the line's glyphs, for a canvas that asks for them
};

namespace {

constexpr qreal kUnboundedLine = 0x01000000;
constexpr int kMostFaces = 64;
// How many texts of a kind show whether its texts come back: an entry's number or amount
// hardly ever does, a date or an account's name often.
constexpr int kTrialDraws = 200;

void layOut(QTextLayout *layout, const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    layout->setText(text);
    layout->setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(kUnboundedLine);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
}

} // namespace

TextPainter::TextPainter(ReportFonts fonts, int capacity)
    : m_fonts(std::move(fonts))
    , m_texts(capacity)
{
}

TextPainter::~TextPainter() = default;

int TextPainter::face(PageCanvas &canvas, double pointSize, bool bold, bool italic)
{
    const int dpi = canvas.dpi();
    const Qt::LayoutDirection direction = canvas.layoutDirection();
    for (int i = 0; i < m_faces.size(); ++i) {
        const Face &f = m_faces.at(i);
        if (f.pointSize == pointSize && f.bold == bold && f.italic == italic && f.dpi == dpi
            && f.direction == direction)
            return i;
    }
    // A preview zoomed again and again makes a face for every zoom: the old ones go, and the
    // texts shaped in them with them.
    if (m_faces.size() >= kMostFaces) {
        m_faces.clear();
        m_texts.clear();
    }
    // The canvas resolves the font for its device; that resolved font is the one drawText
    // would shape with.
    m_faces.append({pointSize, bold, italic, dpi, direction, canvas.deviceFont(m_fonts.font(pointSize, bold, italic))});
    return int(m_faces.size()) - 1;
}

bool TextPainter::isPlain(const QString &text)
{
    // Line breaks, tabs and length variants go through drawText itself; so does a trailing
    // space, which drawText measures and a laid-out line does not.
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

bool TextPainter::keeps(const void *kind, bool hit)
{
    if (!kind)
        return true;
    Use &use = m_uses[kind];
    if (use.draws < kTrialDraws) {
        ++use.draws;
        use.hits += hit ? 1 : 0;
        if (use.draws == kTrialDraws)
            use.keeps = use.hits * 10 >= use.draws;
    }
    return use.keeps;
}

TextPainter::Laid *TextPainter::laid(const Key &key, const void *kind)
{
    Laid *hit = m_texts.object(key);
    const bool keep = keeps(kind, hit != nullptr);
    if (hit)
        return hit;
    std::unique_ptr<Laid> entry = keep ? std::make_unique<Laid>() : std::move(m_scratch);
    if (!entry)
        entry = std::make_unique<Laid>();
    entry->runs.clear();
    const QFont &font = m_faces.at(key.face).font;
    layOut(&entry->layout, key.text, font, m_faces.at(key.face).direction);
    entry->width = entry->layout.lineCount() > 0 ? entry->layout.lineAt(0).naturalTextWidth() : 0;
    if (key.width >= 0 && entry->width > key.width) {
        const QString elided = QFontMetricsF(font).elidedText(key.text, Qt::ElideRight, key.width);
        layOut(&entry->layout, elided, font, m_faces.at(key.face).direction);
        entry->width = entry->layout.lineCount() > 0 ? entry->layout.lineAt(0).naturalTextWidth() : 0;
    }
    Laid *laidOut = entry.get();
    if (keep)
        m_texts.insert(key, entry.release());
    else
        m_scratch = std::move(entry);
    return laidOut;
}

bool TextPainter::fits(const QString &text, int face, qreal width)
{
    if (!isPlain(text))
        return QFontMetricsF(m_faces.at(face).font).horizontalAdvance(text) <= width;
    return laid({text, face, -1}, nullptr)->width <= width;
}

void TextPainter::draw(PageCanvas &canvas, const QRectF &box, int flags, const QString &text, int face,
                       const void *kind)
{
    const QFont &font = m_faces.at(face).font;
    // A canvas that lays out right to left mirrors the alignment first; drawText does that.
    if (!isPlain(text) || canvas.layoutDirection() == Qt::RightToLeft) {
        if (text.isEmpty())
            return;
        const QFontMetricsF metrics(font);
        const QString shown = metrics.horizontalAdvance(text) <= box.width()
            ? text
            : metrics.elidedText(text, Qt::ElideRight, box.width());
        canvas.drawText(box, flags, shown, font);
        return;
    }
    Laid *entry = laid({text, face, box.width()}, kind);
    if (entry->layout.lineCount() != 1) {
        canvas.drawText(box, flags, entry->layout.text(), font);
        return;
    }
    // Placed as drawText places a single line: centred on its unrounded height, clipped to the
    // box only when it would spill out of it.
    const QTextLine line = entry->layout.lineAt(0);
    const qreal height = line.ascent() + line.descent(); // unrounded, unlike QTextLine::height()
    qreal yoff = 0;
    qreal xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - height) / 2;
    if (flags & Qt::AlignRight)
        xoff = box.width() - entry->width;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - entry->width) / 2;
    const bool clip = !box.contains(QRectF(box.x() + xoff, box.y() + yoff, entry->width, height));
    if (clip)
        canvas.pushClip(box);
    const qreal advance = line.horizontalAdvance();
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - advance) / 2;
    canvas.drawTextLine(entry->layout, QPointF(box.x() + xoff, box.y() + yoff), &entry->runs);
    if (clip)
        canvas.popClip();
}

} // namespace report
