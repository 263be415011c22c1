#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <memory>
#include <vcl/result.h>

namespace report {

class PdfFile;
class PdfFont;

// The fonts of a PDF file: one embedded face whatever sizes the pages use it in, each size
// known to every page under one resource name (/F0, /F1 ...).
class PdfFontSet
{
public:
    // A glyph run's font as the pages refer to it.
    struct Use
    {
        PdfFont *face = nullptr; // null for a face that cannot be embedded: its glyphs are drawn as outlines
        int size = -1;           // the face's size
        int resource = -1;       // the number of its resource name
    };

    explicit PdfFontSet(PdfFile &file);
    ~PdfFontSet();
    PdfFontSet(const PdfFontSet &) = delete;
    PdfFontSet &operator=(const PdfFontSet &) = delete;

    Use use(const QRawFont &font);
    // The pages' resource dictionary.
    QByteArray resources() const;
    // Every font's objects.
    vcl::Result<> write() const;

private:
    struct Sized
    {
        QRawFont font;
        Use use;
    };

    PdfFile &m_file;
    QList<Sized> m_sized; // by resource number
    int m_last = -1;      // the one used last
    QHash<QString, int> m_faces;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
};

} // namespace report
