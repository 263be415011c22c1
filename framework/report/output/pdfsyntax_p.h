#pragma once

#include <QByteArray>

class QDateTime;
class QString;

namespace report::pdf {

// The few pieces of PDF syntax the page writer writes, appended to out.

// value with at most decimals (0..4) digits after the point, trailing zeros left out: "12",
// "-0.5", "3.14".
void appendNumber(QByteArray &out, double value, int decimals);
void appendInteger(QByteArray &out, qint64 value);
// A glyph or character code as four hexadecimal digits.
void appendHex4(QByteArray &out, unsigned value);
// A glyph number as the two bytes of a literal string, escaped where the string's syntax needs
// it (parentheses, the backslash, and a carriage return a reader would read as a line end).
void appendGlyphCode(QByteArray &out, unsigned glyph);
// A text string in UTF-16 with its byte-order mark, in hexadecimal: any character is safe in it.
QByteArray textString(const QString &text);
// A date string, D:YYYYMMDDHHmmSS and the offset from UTC.
QByteArray dateString(const QDateTime &moment);

} // namespace report::pdf
