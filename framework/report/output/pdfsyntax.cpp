/*
 * Formats numbers, glyph codes, texts and dates as PDF tokens, digit by digit where it matters, so
 * that no locale or exponent notation gets into the file. The append functions add no separators;
 * spacing is the caller's.
 */
#include "pdfsyntax_p.h"

#include <QDateTime>
#include <QString>
#include <cmath>

namespace report::pdf {

void appendInteger(QByteArray &out, qint64 value)
{
    char digits[24];
    int at = sizeof digits;
    const bool negative = value < 0;
    // Adding 1 before negating keeps the lowest qint64 from overflowing. The digits are filled in
    // from the buffer's end, and the loop runs at least once so that 0 gives "0".
    quint64 rest = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    do {
        digits[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (negative)
        digits[--at] = '-';
    out.append(digits + at, qsizetype(sizeof digits) - at);
}

void appendNumber(QByteArray &out, double value, int decimals)
{
    static constexpr qint64 kScale[] = {1, 10, 100, 1000, 10000};
    const qint64 scale = kScale[decimals];
    // Rounded once, as a whole number, so a carry reaches the integer part: 2.9996 at three
    // decimals becomes 3000 and prints "3". A value that rounds to zero loses its sign and cannot
    // print as "-0".
    qint64 scaled = std::llround(value * double(scale));
    if (scaled < 0) {
        out.append('-');
        scaled = -scaled;
    }
    appendInteger(out, scaled / scale);
    qint64 fraction = scaled % scale;
    if (!fraction)
        return;
    int digits = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    char text[8];
    // Filled from the right over the remaining digits, which keeps leading zeros: 1.05 at two
    // decimals leaves fraction 5 with two digits, written "05".
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    out.append('.');
    out.append(text, digits);
}

void appendHex4(QByteArray &out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const char text[4]
        = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15], kDigits[value & 15]};
    out.append(text, 4);
}

void appendGlyphCode(QByteArray &out, unsigned glyph)
{
    // High byte first, as Identity-H reads codes. Glyph 0x0028 becomes a zero byte, a backslash
    // and a parenthesis.
    for (const char byte : {char((glyph >> 8) & 0xFF), char(glyph & 0xFF)}) {
        switch (byte) {
        case '(':
        case ')':
        case '\\': out.append('\\').append(byte); break;
        case '\r': out.append("\\r", 2); break;
        default: out.append(byte);
        }
    }
}

QByteArray textString(const QString &text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out.append('>');
    return out;
}

QByteArray dateString(const QDateTime &moment)
{
    // Minutes, with the sign taken separately so that hours and minutes are split from a positive
    // number: -210 gives -03'30'.
    const int offset = moment.offsetFromUtc() / 60;
    const QString zone = offset == 0 ? QStringLiteral("Z")
                                     : QStringLiteral("%1%2'%3'")
                                           .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                           .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                           .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return "(D:" + moment.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone.toLatin1() + ')';
}

} // namespace report::pdf
