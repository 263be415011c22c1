#include "windows1252.h"

namespace vcl {

namespace {

// Bytes 0x80 to 0x9F; 0 where the code page defines no character. Every other byte is the
// Latin-1 character of the same number.
constexpr char16_t kHighBytes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The place of c in the order: its byte, or beyond every byte.
uint orderOf(QChar c)
{
    const int byte = windows1252Byte(c);
    return byte >= 0 ? uint(byte) : 0x100u + c.unicode();
}

} // namespace

int windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHighBytes[i] == u && u != 0)
            return 0x80 + i;
    }
    return -1;
}

QChar fromWindows1252Byte(uchar byte)
{
    if (byte < 0x80 || byte >= 0xA0)
        return QChar(char16_t(byte));
    return QChar(kHighBytes[byte - 0x80]);
}

int compareWindows1252(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const uint x = orderOf(a[i]);
        const uint y = orderOf(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace vcl
