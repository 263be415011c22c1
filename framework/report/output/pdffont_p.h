#pragma once

#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <vcl/result.h>

namespace report {

class PdfFile;

// One font face of a PDF file, written at its end as a composite font (Identity-H, two bytes a
// glyph number) over a TrueType subset of the glyphs the pages use, with the characters each
// glyph stands for (so that a reader's text extraction and copy give the text that was laid
// out). Each size the pages use is a font of its own over the one subset, whose widths are the
// advances Qt laid the glyphs out with at that size: a run's glyphs then sit where Qt put them
// with no spacing numbers between them but for kerning.
class PdfFont
{
public:
    explicit PdfFont(const QRawFont &font);

    // The size of font (this face), added on first use with object as its number.
    int sizeOf(const QRawFont &font, PdfFile &file);
    // The object the pages' resources refer to size by.
    int object(int size) const { return m_sizes.at(size).object; }
    // The advance of glyph in size, in thousandths of the font size as the file records it.
    // Marks the glyph as used.
    double advance(int size, quint32 glyph);
    // Learns what characters the glyphs of a run stand for, from text, the line they were
    // shaped from; glyphs already known are left as they are.
    void learnCharacters(const QList<quint32> &glyphs, const QString &text);
    bool knowsCharacters(quint32 glyph) const { return m_characters.contains(glyph); }

    // The font's objects: for each size the composite font under object(size) and its glyph
    // font; the descriptor, font file and character map they share. An English message when the
    // font's tables do not hold together.
    vcl::Result<> write(PdfFile &file) const;

private:
    struct Size
    {
        QRawFont font;
        int object = 0;
        QList<double> advances; // by glyph, -1 for a glyph not used in this size
        QList<quint16> glyphs;  // the glyphs used in this size
    };

    QByteArray widths(const Size &size) const;
    QByteArray characterMap() const;
    QByteArray baseName() const;

    QRawFont m_font;
    double m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    QList<Size> m_sizes;
    QList<bool> m_isUsed; // by glyph
    QList<quint16> m_used;
    QHash<quint32, QString> m_characters;
};

} // namespace report
