/*
 * Gathers what the pages use of one face, then writes it as PDF objects. A size gets its index and
 * object number from sizeOf(), and advance() both answers a glyph's width and records the glyph as
 * used, in that size and in the face. learnCharacters() fills the glyph-to-text table that
 * characterMap() later prints. write() draws on these records for the subset, the width arrays and
 * the subset's name, so it has to follow the last page: a glyph first asked for afterwards would
 * be in none of them.
 */
#include "pdffont_p.h"

#include "pdffile_p.h"
#include "pdfsyntax_p.h"
#include "truetypesubset_p.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A table that is absent or too short reads as 0, so callers need no check of their own before a
// fixed offset.
qint16 s16(const QByteArray &data, qsizetype at)
{
    return data.size() >= at + 2 ? qFromBigEndian<qint16>(data.constData() + at) : 0;
}

quint16 u16(const QByteArray &data, qsizetype at)
{
    return data.size() >= at + 2 ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

// The glyph the font's character map gives each character of text (0 where none).
QList<quint32> nominalGlyphs(const QRawFont &font, const QList<uint> &characters)
{
    // Asked one character at a time so that the result runs parallel to characters:
    // learnCharacters() uses one index for both lists.
    QList<quint32> glyphs;
    glyphs.reserve(characters.size());
    for (const uint c : characters) {
        const QList<quint32> one
            = font.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
        glyphs.append(one.isEmpty() ? 0 : one.first());
    }
    return glyphs;
}

} // namespace

PdfFont::PdfFont(const QRawFont &font)
    : m_font(font)
{
    // The units per em stand at byte 18 of "head". A missing table or a zero leaves the default of
    // 1000, which also keeps write() from dividing by zero.
    const QByteArray head = m_font.fontTable("head");
    if (u16(head, 18) > 0)
        m_unitsPerEm = u16(head, 18);
    // The glyph count is 16 bits wide, so a glyph number below it fits the quint16 lists without
    // loss.
    m_glyphCount = u16(m_font.fontTable("maxp"), 4);
    m_isUsed.fill(false, m_glyphCount);
}

int PdfFont::sizeOf(const QRawFont &font, PdfFile &file)
{
    for (qsizetype i = 0; i < m_sizes.size(); ++i)
        if (m_sizes.at(i).font == font)
            return int(i);
    // The number is reserved now because page resources refer to this size long before write()
    // fills the object in. The advances start at -1, since 0 is a real width (a combining mark,
    // for instance).
    m_sizes.append({font, file.reserve(), QList<double>(m_glyphCount, -1.0), {}});
    return int(m_sizes.size()) - 1;
}

double PdfFont::advance(int size, quint32 glyph)
{
    // A number beyond the font's glyphs has no slot in the lists; it gets no width and is not
    // marked as used.
    if (glyph >= quint32(m_glyphCount))
        return 0;
    Size &sized = m_sizes[size];
    const double known = sized.advances.at(glyph);
    if (known >= 0)
        return known;
    // As written: three decimals, and the pen reckoned from that.
    const QList<QPointF> advances = sized.font.advancesForGlyphIndexes(QList<quint32>{glyph});
    const double pixels = sized.font.pixelSize();
    // Thousandths of the font size, rounded to three decimals: 7 pixels at a pixel size of 12 give
    // 583333.33, rounded to 583333, so 583.333. The caller gets the very number widths() prints,
    // so positions reckoned from it do not drift from the reader's.
    const double width
        = advances.isEmpty() || pixels <= 0 ? 0 : std::round(advances.first().x() * 1e6 / pixels) / 1000.0;
    sized.advances[glyph] = width;
    sized.glyphs.append(quint16(glyph));
    // Several sizes may use the same glyph; the flag keeps m_used free of duplicates. The size's
    // own list needs none, as a known advance returns early above.
    if (!m_isUsed.at(glyph)) {
        m_isUsed[glyph] = true;
        m_used.append(quint16(glyph));
    }
    return width;
}

void PdfFont::learnCharacters(const QList<quint32> &glyphs, const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    const QList<quint32> nominal = nominalGlyphs(m_font, characters);
    // A glyph the character map gives for a character stands for it.
    for (qsizetype i = 0; i < nominal.size(); ++i)
        if (nominal.at(i) != 0 && !m_characters.contains(nominal.at(i)))
            m_characters.insert(nominal.at(i),
                                QString::fromUcs4(reinterpret_cast<const char32_t *>(&characters.at(i)), 1));
    // Any other glyph stands for a cluster: the character under it with the marks that follow
    // it (a letter and its accent drawn as one), or up to the next glyph's character (a
    // ligature). The glyphs are walked along the characters from the run's first one.
    const qsizetype count = characters.size();
    // When the first glyph is no character's nominal one, indexOf() gives -1 and the walk starts
    // at the text's beginning. For "fix" shaped as a ligature and an x, it starts at f, finds x at
    // index 2, records "fi" for the ligature and goes on at x.
    qsizetype at = glyphs.isEmpty() ? 0 : std::max<qsizetype>(0, nominal.indexOf(glyphs.first()));
    for (qsizetype i = 0; i < glyphs.size() && at < count; ++i) {
        const quint32 glyph = glyphs.at(i);
        if (nominal.at(at) == glyph) {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < count && QChar::isMark(char32_t(characters.at(end))))
            ++end;
        if (i + 1 < glyphs.size()) {
            // The search starts past the current character, so a cluster holds at least one. A
            // next glyph that is not found gives -1, and the maximum then keeps the end reached
            // over the marks.
            const qsizetype next = nominal.indexOf(glyphs.at(i + 1), at + 1);
            end = std::max(end, next);
        }
        if (!m_characters.contains(glyph))
            m_characters.insert(
                glyph, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData() + at), end - at));
        at = end;
    }
}

QByteArray PdfFont::baseName() const
{
    QString name = truetype::postScriptName(m_font.fontTable("name"));
    if (name.isEmpty())
        name = m_font.familyName() + m_font.styleName();
    QByteArray safe;
    for (const QChar c : name)
        if (c.unicode() > 32 && c.unicode() < 127 && !QByteArrayView("()<>[]{}/%#").contains(char(c.unicode())))
            safe.append(char(c.unicode()));
    // A subset is named by six capitals before the font's name; these come from the glyphs kept,
    // so that two subsets of one font differ.
    QList<quint16> glyphs = m_used;
    // Sorted, so that the tag depends on which glyphs were used and not on the order the pages met
    // them in. The first size's object number seeds the hash, which sets apart two faces of one
    // file that use the same glyph numbers.
    std::sort(glyphs.begin(), glyphs.end());
    size_t hash = qHashRange(glyphs.cbegin(), glyphs.cend(), size_t(m_sizes.isEmpty() ? 0 : m_sizes.first().object));
    QByteArray tag;
    for (int i = 0; i < 6; ++i) {
        tag.append(char('A' + hash % 26));
        hash /= 26;
    }
    return tag + '+' + safe;
}

QByteArray PdfFont::widths(const Size &size) const
{
    // Each run of consecutive glyph numbers is written as its first number and a list of widths:
    // glyphs 5, 6 and 9 give "[ 5 [500 600] 9 [250] ]". The runs are only found because the list
    // is sorted first.
    QList<quint16> glyphs = size.glyphs;
    std::sort(glyphs.begin(), glyphs.end());
    QByteArray out = "[";
    for (qsizetype i = 0; i < glyphs.size();) {
        out += ' ';
        pdf::appendInteger(out, glyphs.at(i));
        out += " [";
        qsizetype j = i;
        do {
            if (j > i)
                out += ' ';
            pdf::appendNumber(out, size.advances.at(glyphs.at(j)), 3);
            ++j;
        } while (j < glyphs.size() && glyphs.at(j) == glyphs.at(j - 1) + 1);
        out += ']';
        i = j;
    }
    out += " ]";
    return out;
}

QByteArray PdfFont::characterMap() const
{
    // Glyphs whose characters were never learnt are left out, so the entry counts below are taken
    // from this list and not from m_used.
    QList<quint16> glyphs;
    for (const quint16 glyph : m_used)
        if (m_characters.contains(glyph))
            glyphs.append(glyph);
    std::sort(glyphs.begin(), glyphs.end());
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most a hundred entries a block.
    for (qsizetype i = 0; i < glyphs.size(); i += 100) {
        // The count has to match the entries that follow it: 250 glyphs make blocks of 100, 100
        // and 50.
        const qsizetype count = std::min<qsizetype>(100, glyphs.size() - i);
        pdf::appendInteger(out, count);
        out += " beginbfchar\n";
        for (qsizetype j = i; j < i + count; ++j) {
            out += '<';
            pdf::appendHex4(out, glyphs.at(j));
            out += "> <";
            // The text goes out as UTF-16 units, four digits each: a ligature writes several, and
            // a character beyond the first plane its surrogate pair.
            for (const QChar c : m_characters.value(glyphs.at(j)))
                pdf::appendHex4(out, c.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

vcl::Result<> PdfFont::write(PdfFile &file) const
{
    // The subset comes first, so a font that fails returns before any of its objects is written.
    const vcl::Result<QByteArray> program
        = truetype::subset([this](const char *tag) { return m_font.fontTable(tag); }, m_used);
    if (!program)
        return vcl::ResultError(program.error());
    const QByteArray head = m_font.fontTable("head");
    const QByteArray hhea = m_font.fontTable("hhea");
    const QByteArray post = m_font.fontTable("post");
    const QByteArray os2 = m_font.fontTable("OS/2");
    // Font units to the thousandths a descriptor is written in: 1434 units of 2048 per em give
    // 700.
    const auto scaled = [this](double units) { return std::round(units * 1000.0 / m_unitsPerEm); };
    const QByteArray name = baseName();
    // Reserved ahead of the loop, as every size's objects refer to these shared ones, which are
    // written after it.
    const int descriptor = file.reserve(), fontFile = file.reserve(), map = file.reserve();
    for (const Size &size : m_sizes) {
        const int glyphFont = file.reserve();
        QByteArray body
            = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
        pdf::appendInteger(body, glyphFont);
        body += " 0 R] /ToUnicode ";
        pdf::appendInteger(body, map);
        body += " 0 R >>";
        file.writeObject(size.object, body);
        // The identity mapping makes the two-byte codes on the pages direct indexes into the font
        // file, so the subset must keep the face's original glyph numbers.
        body = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        pdf::appendInteger(body, descriptor);
        body += " 0 R /CIDToGIDMap /Identity /DW 0 /W " + widths(size) + " >>";
        file.writeObject(glyphFont, body);
    }

    // The angle is a signed 16.16 fixed-point number, hence the division by 65536.
    const double italicAngle = post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) / 65536.0 : 0.0;
    const bool italic = italicAngle != 0;
    const bool fixedPitch = post.size() >= 16 && qFromBigEndian<quint32>(post.constData() + 12) != 0;
    const int flags = 32 | (italic ? 64 : 0) | (fixedPitch ? 1 : 0); // non-symbolic
    // Only the longer, later forms of "OS/2" hold a capital height, in bytes 88 and 89; for a
    // shorter table the ascender from "hhea" stands in.
    const double capHeight = os2.size() >= 90 ? s16(os2, 88) : s16(hhea, 4);
    QByteArray body = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    pdf::appendInteger(body, flags);
    body += " /FontBBox [";
    for (const qsizetype at : {36, 38, 40, 42}) {
        body += ' ';
        pdf::appendNumber(body, scaled(s16(head, at)), 0);
    }
    body += " ] /ItalicAngle ";
    pdf::appendNumber(body, italicAngle, 2);
    body += " /Ascent ";
    pdf::appendNumber(body, scaled(s16(hhea, 4)), 0);
    body += " /Descent ";
    pdf::appendNumber(body, scaled(s16(hhea, 6)), 0);
    body += " /CapHeight ";
    pdf::appendNumber(body, scaled(capHeight), 0);
    body += " /StemV 80 /FontFile2 ";
    pdf::appendInteger(body, fontFile);
    body += " 0 R >>";
    file.writeObject(descriptor, body);

    // /Length1 is the font program's size before compression, which the stream's own /Length does
    // not tell.
    QByteArray length1 = " /Length1 ";
    pdf::appendInteger(length1, program->size());
    file.writeStream(fontFile, length1, *program);
    file.writeStream(map, QByteArray(), characterMap());
    return vcl::ResultOk;
}

} // namespace report
