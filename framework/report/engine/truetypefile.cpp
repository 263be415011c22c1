/*
 * Reads and patches a TrueType font held in memory as big-endian bytes. Both fontRevision() and
 * withFamilyName() go through findTable(), which checks the header and the table's bounds, and
 * then read at offsets into that table. withFamilyName() rebuilds the name table, appends it to a
 * copy of the font and points the directory entry at it, so the other tables keep their offsets.
 */
#include "truetypefile_p.h"

#include <QtEndian>

namespace report::truetype {

namespace {

struct Table
{
    qsizetype record = -1; // where its entry in the table directory is
    quint32 offset = 0;
    quint32 length = 0;
};

// The caller must have checked that two bytes exist at this offset.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray *out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out->append(bytes, 2);
}

void set32(QByteArray *data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data->data() + at);
}

bool isFontHeader(const QByteArray &data)
{
    if (data.size() < 12)
        return false;
    const quint32 version = u32(data, 0);
    return version == 0x00010000 || version == 0x74727565; // 1.0 or 'true'
}

// The table tag's entry; record stays -1 when the font has none or it lies outside the data.
Table findTable(const QByteArray &data, const char tag[4])
{
    Table table;
    if (!isFontHeader(data))
        return table;
    const int count = u16(data, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (record + 16 > data.size())
            return table;
        if (qstrncmp(data.constData() + record, tag, 4) != 0)
            continue;
        const quint32 offset = u32(data, record + 8), length = u32(data, record + 12);
        // Added in 64 bits, since two 32-bit values can wrap: 0xFFFFFFF0 + 0x20 would come out as
        // 0x10 and pass.
        if (quint64(offset) + length > quint64(data.size()))
            return table;
        table.record = record;
        table.offset = offset;
        table.length = length;
        return table;
    }
    return table;
}

// A name in the encoding of its platform: UTF-16BE for Unicode and Windows, one byte a
// character for Macintosh Roman (our names are ASCII).
QByteArray encodedName(quint16 platform, const QString &text)
{
    QByteArray out;
    if (platform == 1)
        return text.toLatin1();
    for (const QChar c : text)
        put16(&out, c.unicode());
    return out;
}

} // namespace

quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    // The sum wraps modulo 2^32, and a short last word is filled from its high byte: 01 02 03 04
    // 05 gives 0x01020304 + 0x05000000 = 0x06020304.
    for (qsizetype i = 0; i < table.size(); i += 4) {
        char word[4] = {0, 0, 0, 0};
        for (qsizetype j = 0; j < 4 && i + j < table.size(); ++j)
            word[j] = table.at(i + j);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

std::optional<double> fontRevision(const QByteArray &data)
{
    const Table head = findTable(data, "head");
    if (head.record < 0 || head.length < 8)
        return std::nullopt;
    // A signed 16.16 fixed-point number: 0x00018000 is 98304 / 65536 = 1.5.
    return double(qint32(u32(data, head.offset + 4))) / 65536.0;
}

QByteArray withFamilyName(const QByteArray &data, const QString &family, const QString &fullName)
{
    const Table name = findTable(data, "name");
    if (name.record < 0 || name.length < 6)
        return QByteArray();
    const QByteArray table = data.mid(name.offset, name.length);
    const int count = u16(table, 2);
    const int storage = u16(table, 4);
    // The header takes 6 bytes and each record 12, so the record fields read in the loop are
    // within the table.
    if (6 + qsizetype(count) * 12 > table.size() || storage > table.size())
        return QByteArray();

    QByteArray records, strings;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + qsizetype(i) * 12;
        const quint16 platform = u16(table, at), nameId = u16(table, at + 6);
        QByteArray text;
        if (nameId == 1 || nameId == 16)
            text = encodedName(platform, family);
        else if (nameId == 4)
            text = encodedName(platform, fullName);
        else {
            // String offsets count from the start of the string storage, not of the table. One
            // string that runs past the table makes the whole call return empty.
            const qsizetype from = storage + qsizetype(u16(table, at + 10)), length = u16(table, at + 8);
            if (from + length > table.size())
                return QByteArray();
            text = table.mid(from, length);
        }
        records.append(table.constData() + at, 8); // platform, encoding, language, name ID
        put16(&records, quint16(text.size()));
        // The offset is the size of the strings before this text is appended, so the record has to
        // be written first.
        put16(&records, quint16(strings.size()));
        strings.append(text);
    }
    QByteArray rebuilt;
    put16(&rebuilt, u16(table, 0));
    put16(&rebuilt, quint16(count));
    put16(&rebuilt, quint16(6 + records.size()));
    rebuilt += records + strings;

    // The new table goes at the end, on a four-byte boundary; the old one stays, unreferenced.
    QByteArray out = data;
    while (out.size() % 4)
        out.append('\0');
    const quint32 offset = quint32(out.size());
    out += rebuilt;
    while (out.size() % 4)
        out.append('\0');
    // The checksum leaves out the padding, which as zeros would not change it. The record position
    // found in data holds in out too, which begins with the same bytes.
    set32(&out, name.record + 4, checksum(rebuilt));
    set32(&out, name.record + 8, offset);
    set32(&out, name.record + 12, quint32(rebuilt.size()));
    return out;
}

} // namespace report::truetype
