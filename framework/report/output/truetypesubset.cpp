/*
 * Cuts a TrueType font down to chosen glyphs without renumbering them. subset() checks the tables
 * it relies on, follows composite glyphs to their parts, rebuilds glyf and loca, blanks the
 * metrics of the glyphs left out and hands the tables to assemble(), which lays out the directory
 * and checksums. The low-level readers do no bounds checks, so each caller compares sizes first.
 * Failures come back as a Result naming the table.
 */
#include "truetypesubset_p.h"

#include <QMap>
#include <QtEndian>
#include <report/engine/truetypefile_p.h>

namespace report::truetype {

namespace {

// Needs at + 2 bytes in data; nothing here checks it.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

vcl::ResultError broken(const char *table)
{
    return vcl::ResultError(
        QStringLiteral("a tabela %1 da fonte está ausente ou danificada").arg(QLatin1String(table)));
}

// Where each glyph's outline starts in glyf, numGlyphs + 1 offsets.
vcl::Result<QList<quint32>> glyphOffsets(const QByteArray &loca, int glyphCount, bool longOffsets, qsizetype glyfSize)
{
    // One entry more than there are glyphs, so that the last glyph has an end too: 3 glyphs take 8
    // bytes in the short form and 16 in the long one.
    const qsizetype needed = qsizetype(glyphCount + 1) * (longOffsets ? 4 : 2);
    if (loca.size() < needed)
        return broken("loca");
    QList<quint32> offsets(glyphCount + 1);
    for (int i = 0; i <= glyphCount; ++i) {
        // The short form stores half the offset: an entry of 50 means byte 100.
        offsets[i] = longOffsets ? u32(loca, qsizetype(i) * 4) : quint32(u16(loca, qsizetype(i) * 2)) * 2;
        // Offsets that never fall and never pass the end of glyf let subset() take end - start as
        // a length without wrapping below zero.
        if (offsets[i] > glyfSize || (i > 0 && offsets[i] < offsets[i - 1]))
            return broken("loca");
    }
    return offsets;
}

// The glyphs a composite glyph is made of.
QList<quint16> components(const QByteArray &glyph)
{
    constexpr quint16 kWordArguments = 0x0001, kScale = 0x0008, kMoreComponents = 0x0020, kXYScale = 0x0040,
                      kTwoByTwo = 0x0080;
    QList<quint16> parts;
    // The glyph header takes 10 bytes and begins with the contour count, which is negative for a
    // composite. An empty glyph, such as a space, has no header and so no parts.
    if (glyph.size() < 10 || qint16(u16(glyph, 0)) >= 0)
        return parts;
    qsizetype at = 10;
    // Seeding flags with kMoreComponents lets the first part in; after that each part's own flags
    // say whether another follows. A truncated glyph ends the loop with the parts read so far.
    for (quint16 flags = kMoreComponents; (flags & kMoreComponents) && at + 4 <= glyph.size();) {
        flags = u16(glyph, at);
        parts.append(u16(glyph, at + 2));
        // Skips the flags, the glyph number and the arguments, then the optional transform. Flags
        // 0x0029 (words, scale, more) make a part of 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & kWordArguments) ? 4 : 2);
        if (flags & kScale)
            at += 2;
        else if (flags & kXYScale)
            at += 4;
        else if (flags & kTwoByTwo)
            at += 8;
    }
    return parts;
}

// The font file of tables, its directory first.
QByteArray assemble(const QMap<QByteArray, QByteArray> &tables)
{
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // Finds the largest power of two within count for the directory's binary search fields. With 9
    // tables power is 8 and log2 is 3, which gives 128, 3 and 144 - 128 = 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, quint16(power * 16));
    put16(font, log2);
    put16(font, quint16(count * 16 - power * 16));
    // Table data begins after the 12-byte header and 16 bytes per directory entry: at byte 156 for
    // 9 tables.
    quint32 offset = 12 + 16 * count;
    QByteArray body;
    qsizetype headAt = -1;
    // QMap walks its keys in byte order, the order the directory must have.
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        font.append(it.key());
        // For head this is taken while its adjustment field is still zero, as the format wants;
        // subset() has cleared it.
        put32(font, checksum(it.value()));
        put32(font, offset + quint32(body.size()));
        put32(font, quint32(it.value().size()));
        if (it.key() == "head")
            headAt = body.size();
        body.append(it.value());
        // Tables start on 4-byte boundaries, but the directory keeps the unpadded length: 5 bytes
        // are recorded as 5 and occupy 8.
        while (body.size() % 4)
            body.append('\0');
    }
    font.append(body);
    if (headAt >= 0) {
        // The whole font's checksum comes out as the magic number the format asks for.
        const qsizetype at = offset + headAt + 8;
        qToBigEndian(quint32(0xB1B0AFBA - checksum(font)), font.data() + at);
    }
    return font;
}

} // namespace

vcl::Result<QByteArray> subset(const TableReader &table, const QList<quint16> &glyphs)
{
    QByteArray head = table("head"), hhea = table("hhea"), maxp = table("maxp"), hmtx = table("hmtx");
    const QByteArray loca = table("loca"), glyf = table("glyf");
    // The fixed offsets read and patched below, up to byte 51 of head, rely on these minimum
    // sizes.
    if (head.size() < 54)
        return broken("head");
    if (hhea.size() < 36)
        return broken("hhea");
    if (maxp.size() < 6)
        return broken("maxp");
    const int glyphCount = u16(maxp, 4);
    const int metrics = u16(hhea, 34);
    // The first metrics glyphs have 4 bytes each (advance and bearing), the rest only a 2-byte
    // bearing: 100 glyphs with 90 metrics need 360 + 20 = 380 bytes.
    if (metrics < 1 || metrics > glyphCount
        || hmtx.size() < qsizetype(metrics) * 4 + qsizetype(glyphCount - metrics) * 2)
        return broken("hmtx");
    const vcl::Result<QList<quint32>> offsets = glyphOffsets(loca, glyphCount, u16(head, 50) != 0, glyf.size());
    if (!offsets)
        return vcl::ResultError(offsets.error());

    // Glyph 0 and the parts of every composite, however deep.
    QList<bool> kept(glyphCount, false);
    QList<quint16> pending = glyphs;
    pending.append(0);
    while (!pending.isEmpty()) {
        const quint16 glyph = pending.takeLast();
        // Numbers beyond the font are ignored. Skipping glyphs already kept also ends the walk
        // when composites share parts or refer to each other in a circle.
        if (glyph >= glyphCount || kept.at(glyph))
            continue;
        kept[glyph] = true;
        const quint32 start = offsets->at(glyph), end = offsets->at(glyph + 1);
        pending.append(components(glyf.mid(start, end - start)));
    }

    QByteArray newGlyf, newLoca;
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        // Every glyph gets an offset, kept or not, which preserves the numbering; one left out
        // starts where the next one does. If glyphs 0 (18 bytes, padded to 20) and 2 (8 bytes) are
        // kept out of 3, loca holds 0, 20, 20, 28.
        put32(newLoca, quint32(newGlyf.size()));
        if (!kept.at(glyph))
            continue;
        const quint32 start = offsets->at(glyph), end = offsets->at(glyph + 1);
        newGlyf.append(glyf.constData() + start, end - start);
        while (newGlyf.size() % 4)
            newGlyf.append('\0');
    }
    put32(newLoca, quint32(newGlyf.size()));
    // The glyphs left out have no advance either: their metrics compress to nothing.
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        if (kept.at(glyph))
            continue;
        if (glyph < metrics)
            memset(hmtx.data() + qsizetype(glyph) * 4, 0, 4);
        else
            memset(hmtx.data() + qsizetype(metrics) * 4 + qsizetype(glyph - metrics) * 2, 0, 2);
    }
    qToBigEndian(quint32(0), head.data() + 8);  // checkSumAdjustment, set once the font is whole
    qToBigEndian(quint16(1), head.data() + 50); // long offsets in loca

    QMap<QByteArray, QByteArray> tables;
    tables.insert("head", head);
    tables.insert("hhea", hhea);
    tables.insert("maxp", maxp);
    tables.insert("hmtx", hmtx);
    tables.insert("loca", newLoca);
    tables.insert("glyf", newGlyf);
    // These are optional, so a missing one is no error. Tags have four bytes, hence the blank in
    // "cvt ".
    for (const char *hinting : {"cvt ", "fpgm", "prep"}) {
        const QByteArray data = table(hinting);
        if (!data.isEmpty())
            tables.insert(hinting, data);
    }
    return assemble(tables);
}

// Tests presence only; subset() can still fail on tables whose contents do not fit together.
bool hasTrueTypeOutlines(const TableReader &table)
{
    for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"})
        if (table(tag).isEmpty())
            return false;
    return true;
}

// The first usable name of platform 3 or 0 wins at once; a platform 1 name is only the fallback. A
// record cut off by the table's end stops the search, while one whose string lies outside the
// table is passed over.
QString postScriptName(const QByteArray &nameTable)
{
    if (nameTable.size() < 6)
        return QString();
    const int count = u16(nameTable, 2);
    const qsizetype strings = u16(nameTable, 4);
    QString mac;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (record + 12 > nameTable.size())
            break;
        const quint16 platform = u16(nameTable, record), nameId = u16(nameTable, record + 6);
        const qsizetype length = u16(nameTable, record + 8), at = strings + u16(nameTable, record + 10);
        if (nameId != 6 || at + length > nameTable.size())
            continue;
        if (platform == 3 || platform == 0) {
            QString name;
            // These names are big-endian UTF-16, two bytes per unit; an odd last byte is dropped.
            for (qsizetype j = 0; j + 1 < length; j += 2)
                name.append(QChar(u16(nameTable, at + j)));
            return name;
        }
        if (platform == 1)
            mac = QString::fromLatin1(nameTable.constData() + at, length);
    }
    return mac;
}

} // namespace report::truetype
