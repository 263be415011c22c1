/*
 * Reads dates and times into plain fields and writes them back by a format, without asking for the
 * time zone. parseDatePieces() turns a format into pieces once, readDateAndTime() fills the fields
 * from a value, and formatDate() writes the fields piece by piece. Each has a way of declining, an
 * empty list or false, which tells the caller to use Qt's slower routines. The pieces can be kept
 * and reused for many values.
 */
#include "reportformat_p.h"

#include <QDateTime>
#include <QTime>

namespace report::formatting {

namespace {

// The number in count digits from at, or -1 when one of them is not 0 to 9. The caller makes sure
// that the text reaches that far.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int number = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// "YYYY-MM-DD", optionally followed by "Thh:mm", ":ss" and ".zzz" (as SQLite keeps dates);
// false for anything else, which Qt's parser then takes.
bool readIsoText(QStringView text, DateAndTime *out)
{
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    // The size test above covers these ten characters. A -1 for a bad digit, and the year 0, are
    // refused just below.
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    // From here on *out is written even if the time turns out to be unreadable, so its fields
    // count only when the result is true.
    out->date = QDate(year, month, day);
    out->hour = out->minute = out->second = out->millisecond = 0;
    if (text.size() == 10)
        return true;
    // A blank in place of the T is refused here and left to Qt's parser.
    if (text.size() < 16 || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':'))
        return false;
    out->hour = digitsAt(text, 11, 2);
    out->minute = digitsAt(text, 14, 2);
    // end marks how far the text has been understood. Whatever follows, such as the Z in
    // "2024-01-31T10:20Z", leaves it short of the size and makes the last test fail.
    qsizetype end = 16;
    if (text.size() >= 19 && text.at(16) == QLatin1Char(':')) {
        out->second = digitsAt(text, 17, 2);
        end = 19;
        if (text.size() > 19 && text.at(19) == QLatin1Char('.')) {
            end = 20;
            // The first digit counts hundreds of milliseconds: ".5" gives 500 and ".1239" gives
            // 123, because scale has reached 0 by the fourth digit, which is read but adds
            // nothing.
            int scale = 100;
            for (; end < text.size() && text.at(end).isDigit(); ++end, scale /= 10)
                out->millisecond += scale * (text.at(end).unicode() - u'0');
            if (end == 20)
                return false;
        }
    }
    // The lower bounds also catch the -1 that digitsAt() returns for a bad digit.
    return end == text.size() && out->hour >= 0 && out->hour < 24 && out->minute >= 0 && out->minute < 60
        && out->second >= 0 && out->second < 60;
}

// number must not be negative, and width must not exceed the buffer's 8 places. Digits are
// collected from the last to the first and written out in reverse: 5 at width 2 collects '5', '0'
// and appends "05".
void appendNumberPadded(QString &out, int number, int width)
{
    char16_t digits[8];
    int count = 0;
    // The body runs at least once, so that 0 still yields a digit at width 1.
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number && count < 8);
    while (count < width)
        digits[count++] = u'0';
    while (count)
        out += QChar(digits[--count]);
}

} // namespace

QVector<DatePiece> parseDatePieces(const QString &format)
{
    QVector<DatePiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A run is the same letter repeated in either case, so "dD" counts as two. "dd/mm/yyyy"
        // gives five pieces: day 2, "/", month 2, "/", year 4.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        DatePiece piece;
        switch (c.toLower().toLatin1()) {
        case 'd': piece.kind = DatePiece::Day; break;
        case 'm': piece.kind = DatePiece::Month; break;
        case 'y': piece.kind = DatePiece::Year; break;
        case 'h': piece.kind = DatePiece::Hour; break;
        case 'n': piece.kind = DatePiece::Minute; break;
        case 's': piece.kind = DatePiece::Second; break;
        default:
            if (c.isLetter() || c == QLatin1Char('\'') || c == QLatin1Char('"'))
                return {};
            // Neighbouring literals are joined: ", " is two runs but becomes one piece.
            if (!pieces.isEmpty() && pieces.back().kind == DatePiece::Literal)
                pieces.back().literal += format.mid(i, run);
            else
                pieces.append({DatePiece::Literal, 0, format.mid(i, run)});
            i += run;
            continue;
        }
        // "mmm" or "yyy" gives up the whole format, not just this piece, so that the text is never
        // put together from two formatters.
        if (piece.kind == DatePiece::Year ? (run != 2 && run != 4) : run > 2)
            return {};
        piece.width = int(run);
        pieces.append(piece);
        i += run;
    }
    return pieces;
}

bool readDateAndTime(const QVariant &value, DateAndTime *out)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        out->date = value.toDate();
        out->hour = out->minute = out->second = out->millisecond = 0;
        return out->date.isValid();
    case QMetaType::QDateTime: {
        // The date-time's own fields, as it shows them: no conversion between zones.
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return false;
        const QTime time = dt.time();
        out->date = dt.date();
        out->hour = time.hour();
        out->minute = time.minute();
        out->second = time.second();
        out->millisecond = time.msec();
        return true;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        return readIsoText(QStringView(text).trimmed(), out);
    }
    default: return false;
    }
}

bool formatDate(const DateAndTime &value, const QVector<DatePiece> &pieces, QString *out)
{
    // An invalid date yields zeros here, so the year test refuses it too.
    int year = 0, month = 0, day = 0;
    value.date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    QString text;
    text.reserve(20);
    for (const DatePiece &piece : pieces) {
        switch (piece.kind) {
        case DatePiece::Literal: text += piece.literal; break;
        case DatePiece::Day: appendNumberPadded(text, day, piece.width); break;
        case DatePiece::Month: appendNumberPadded(text, month, piece.width); break;
        // Width 2 keeps the last two digits, so 2005 is written "05"; width 4 pads, so 987 is
        // written "0987".
        case DatePiece::Year: appendNumberPadded(text, piece.width == 2 ? year % 100 : year, piece.width); break;
        case DatePiece::Hour: appendNumberPadded(text, value.hour, piece.width); break;
        case DatePiece::Minute: appendNumberPadded(text, value.minute, piece.width); break;
        case DatePiece::Second: appendNumberPadded(text, value.second, piece.width); break;
        }
    }
    *out = std::move(text);
    return true;
}

} // namespace report::formatting
