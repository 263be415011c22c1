#pragma once

#include "reportfonts.h"

#include <QCache>
#include <QFont>
#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QVector>
#include <memory>

class QRectF;

namespace report {

class PageCanvas;

// Draws an element's one-line text as QPainter::drawText(box, flags, text) does, cut with an
// ellipsis when it does not fit, but shapes each distinct text only once: a page repeats its
// headings, dates, accounts and histories, and the same text used to be shaped twice more (once
// to learn whether it fits, once to draw it). Laid-out texts are kept by text, face and box
// width, the most recent thousand or so, so that memory stays flat however many rows.
//
// A face is one font of an element kind (size, bold, italic) resolved once for the device's
// resolution, instead of a new font set on the canvas for every element.
//
// Not for use from two threads at once.
class TextPainter
{
public:
    explicit TextPainter(ReportFonts fonts, int capacity = 1024);
    ~TextPainter();
    TextPainter(const TextPainter &) = delete;
    TextPainter &operator=(const TextPainter &) = delete;

    // The face of pointSize (on canvas's device), bold and italic, made on first use.
    int face(PageCanvas &canvas, double pointSize, bool bold, bool italic);
    QFont font(int face) const { return m_faces.at(face).font; }

    // Whether text is no wider than width (device pixels) in face.
    bool fits(const QString &text, int face, qreal width);
    // Draws text on one line in box as drawText(box, flags, text) would, elided on the right
    // when it does not fit. kind names where the text comes from (an element): the texts of a
    // kind that hardly ever repeat are shaped and drawn without being kept, leaving the room to
    // the texts that do.
    void draw(PageCanvas &canvas, const QRectF &box, int flags, const QString &text, int face,
              const void *kind = nullptr);

private:
    struct Face
    {
        double pointSize = 0;
        bool bold = false;
        bool italic = false;
        int dpi = 0;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto; // the canvas's, for the text's own
        QFont font;                                              // as the canvas resolves it for the device
    };
    struct Key
    {
        QString text;
        int face = -1;
        qreal width = -1; // the box's width; -1 for the text as it stands, not elided
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.face == b.face && a.width == b.width && a.text == b.text;
        }
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.text, key.face, key.width); }
    };
    struct Laid;
    struct Use
    {
        int draws = 0;
        int hits = 0;
        bool keeps = true;
    };

    Laid *laid(const Key &key, const void *kind);
    bool keeps(const void *kind, bool hit);
    static bool isPlain(const QString &text);

    ReportFonts m_fonts;
    QVector<Face> m_faces;
    QCache<Key, Laid> m_texts;
    QHash<const void *, Use> m_uses;
    std::unique_ptr<Laid> m_scratch; // the last text of a kind that is not kept
};

} // namespace report
