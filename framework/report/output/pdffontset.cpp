/*
 * Maps each QRawFont the pages draw with to a shared PdfFont, a size within it and a resource
 * number. use() is called while pages are laid down and adds entries as new fonts appear;
 * resources() and write() then list what was gathered, so both belong after the last page.
 */
#include "pdffontset_p.h"

#include "pdffile_p.h"
#include "pdffont_p.h"
#include "pdfsyntax_p.h"
#include "truetypesubset_p.h"

namespace report {

PdfFontSet::PdfFontSet(PdfFile &file)
    : m_file(file)
{
}

// Defined here, where PdfFont is a complete type: the header only declares it, and unique_ptr
// needs the whole type to delete it.
PdfFontSet::~PdfFontSet() = default;

PdfFontSet::Use PdfFontSet::use(const QRawFont &font)
{
    // A page uses a handful of sizes: comparing font engines is cheaper than naming the face.
    if (m_last >= 0 && m_sized.at(m_last).font == font)
        return m_sized.at(m_last).use;
    for (qsizetype i = 0; i < m_sized.size(); ++i) {
        if (m_sized.at(i).font == font) {
            m_last = int(i);
            return m_sized.at(i).use;
        }
    }
    // A face of other outlines (CFF, bitmaps) than a TrueType subset can hold is drawn glyph by
    // glyph as filled outlines instead.
    if (!truetype::hasTrueTypeOutlines([&font](const char *tag) { return font.fontTable(tag); })) {
        // The refusal is remembered too, so the tables are examined once per font. The entry takes
        // up a number without a resource: if the second of three fonts is refused, the names are
        // /F0 and /F2.
        m_sized.append({font, {nullptr, -1, -1}});
        m_last = int(m_sized.size()) - 1;
        return m_sized.last().use;
    }
    // Pixel size is left out of the key, so that all sizes of a face meet in one PdfFont and share
    // its subset.
    const QString face = QStringLiteral("%1\n%2\n%3\n%4")
                             .arg(font.familyName(), font.styleName())
                             .arg(font.weight())
                             .arg(int(font.style()));
    int index = m_faces.value(face, -1);
    if (index < 0) {
        index = int(m_fonts.size());
        m_fonts.push_back(std::make_unique<PdfFont>(font));
        m_faces.insert(face, index);
    }
    PdfFont *pdfFont = m_fonts.at(index).get();
    // The resource number is the list's size before the append, thus the new entry's own index.
    // The PdfFont pointer stays good as m_fonts grows, because the vector moves the owning
    // pointers and not the fonts.
    m_sized.append({font, {pdfFont, pdfFont->sizeOf(font, m_file), int(m_sized.size())}});
    m_last = int(m_sized.size()) - 1;
    return m_sized.last().use;
}

QByteArray PdfFontSet::resources() const
{
    QByteArray out = "<< /Font <<";
    for (const Sized &sized : m_sized) {
        if (!sized.use.face)
            continue;
        out += " /F";
        pdf::appendInteger(out, sized.use.resource);
        out += ' ';
        pdf::appendInteger(out, sized.use.face->object(sized.use.size));
        out += " 0 R";
    }
    out += " >> >>";
    return out;
}

vcl::Result<> PdfFontSet::write() const
{
    // Stops at the first font that fails and hands its error on; fonts before it have already been
    // written.
    for (const std::unique_ptr<PdfFont> &font : m_fonts) {
        vcl::Result<> written = font->write(m_file);
        if (!written)
            return written;
    }
    return vcl::ResultOk;
}

} // namespace report
