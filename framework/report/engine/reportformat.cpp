#include "reportformat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <memory>

namespace report {

namespace {

// A report formats the same few display formats for every row, so each is read once into what
// a value needs (kind, sections, date pieces) and looked up by its text afterwards.

// One section of a number format: literal text around the digit placeholders, which give the
// decimals (after '.') and the grouping (a ',').
struct NumberSection
{
    bool hasDigits = false;
    QString prefix;  // literal text, quotes removed; the whole section when it has no digits
    QString suffix;
    int decimals = 0;
    bool grouped = false;
    bool literalShowsDigit = false; // a digit 1-9 in the literal text
};

// A piece of a date format: a field of the date or time, or literal text.
struct DatePiece
{
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second } kind = Literal;
    int width = 0; // 1 without a leading zero, 2 with; 2 or 4 for the year
    QString literal;
};

struct ParsedFormat
{
    bool numeric = false;
    bool dateLike = false;
    QVector<NumberSection> sections; // positive; negative; zero
    // Empty when the date format needs Qt's own formatting; qtFormat then serves.
    QVector<DatePiece> datePieces;
    QString qtFormat;
};

bool isNumericFormat(const QString &format)
{
    return format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
}

// "dd/mm/yyyy hh:nn" (months mm, minutes nn) to Qt's "dd/MM/yyyy hh:mm".
QString qtDateFormat(QString format)
{
    format.replace(QLatin1String("mm"), QLatin1String("MM"));
    format.replace(QLatin1String("nn"), QLatin1String("mm"));
    return format;
}

bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1String("dd")) || format.contains(QLatin1String("yy"))
           || format.contains(QLatin1String("hh"));
}

NumberSection parseSection(const QString &section)
{
    NumberSection parsed;
    const auto isPlaceholder = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        parsed.prefix = section;
        parsed.prefix.remove(QLatin1Char('"'));
    } else {
        parsed.hasDigits = true;
        const QStringView core = QStringView(section).mid(first, last - first + 1);
        const qsizetype point = core.indexOf(QLatin1Char('.'));
        parsed.decimals = point < 0 ? 0 : int(core.size() - point - 1);
        parsed.grouped = core.contains(QLatin1Char(','));
        parsed.prefix = section.left(first).remove(QLatin1Char('"'));
        parsed.suffix = section.mid(last + 1).remove(QLatin1Char('"'));
    }
    for (const QString *literal : {&parsed.prefix, &parsed.suffix})
        for (const QChar c : *literal)
            parsed.literalShowsDigit |= c >= QLatin1Char('1') && c <= QLatin1Char('9');
    return parsed;
}

// The pieces of a date format in the class library's letters (d, m, yy or yyyy, h, n, s, each
// once or twice), or nothing when it holds more (names of days and months, quotes, an AM/PM
// clock): Qt's own formatting then takes it.
QVector<DatePiece> parseDatePieces(const QString &format)
{
    QVector<DatePiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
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
            if (!pieces.isEmpty() && pieces.back().kind == DatePiece::Literal)
                pieces.back().literal += format.mid(i, run);
            else
                pieces.append({DatePiece::Literal, 0, format.mid(i, run)});
            i += run;
            continue;
        }
        if (piece.kind == DatePiece::Year ? (run != 2 && run != 4) : run > 2)
            return {};
        piece.width = int(run);
        pieces.append(piece);
        i += run;
    }
    return pieces;
}

ParsedFormat parseFormat(const QString &format)
{
    ParsedFormat parsed;
    parsed.numeric = !format.isEmpty() && isNumericFormat(format) && !isDateFormat(format);
    parsed.dateLike = !format.isEmpty() && isDateFormat(format);
    for (const QString &section : format.split(QLatin1Char(';')))
        parsed.sections.append(parseSection(section));
    const QString dateFormat = format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format;
    parsed.qtFormat = qtDateFormat(dateFormat);
    parsed.datePieces = parseDatePieces(dateFormat);
    return parsed;
}

// What a thread has read: every format by its text, and the last few by where their text
// lives, which an element hands over shared and unchanged at every row. Each recent entry holds
// a reference to its text, so that place cannot be freed and reused by another text while it is
// remembered.
struct FormatCache
{
    struct Recent
    {
        QString text;
        std::shared_ptr<const ParsedFormat> parsed;
    };
    static constexpr int kRecent = 8;
    QHash<QString, std::shared_ptr<const ParsedFormat>> byText;
    Recent recent[kRecent];
    int next = 0;
};

// The parsed format, valid until the next call on this thread. Per thread, as reports run off
// the window's thread (one access to the thread's cache, which costs a call in a shared
// library); a definition holds a handful of formats, the bound only keeps a stray caller from
// growing it.
const ParsedFormat *parsedFormat(const QString &format)
{
    thread_local FormatCache threadCache;
    FormatCache &cache = threadCache;
    for (const FormatCache::Recent &entry : cache.recent) {
        if (entry.text.constData() == format.constData() && entry.text.size() == format.size() && entry.parsed)
            return entry.parsed.get();
    }
    auto it = cache.byText.constFind(format);
    if (it == cache.byText.constEnd()) {
        if (cache.byText.size() >= 256) {
            std::fill(std::begin(cache.recent), std::end(cache.recent), FormatCache::Recent());
            cache.byText.clear();
        }
        it = cache.byText.insert(format, std::make_shared<const ParsedFormat>(parseFormat(format)));
    }
    cache.recent[cache.next] = {format, *it};
    cache.next = (cache.next + 1) % FormatCache::kRecent;
    return it->get();
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxFastDecimals = 9;
// Below 2^53 every integer is exact, so the rounded number of units is too.
constexpr double kMaxFastUnits = 9007199254740992.0;

// |value| * 10^decimals rounded half away from zero as the exact value of the double, not of
// the rounded product (as 2.675, held as 2.67499999..., gives 267 cents): the product's
// rounding error is recovered with a fused multiply-add. False when out of the exact range.
bool roundedUnits(double value, int decimals, std::uint64_t *units)
{
    if (decimals < 0 || decimals > kMaxFastDecimals || !std::isfinite(value))
        return false;
    const double magnitude = std::fabs(value);
    const double scale = kPowersOfTen[decimals];
    const double product = magnitude * scale;
    if (!(product < kMaxFastUnits))
        return false;
    const double error = std::fma(magnitude, scale, -product); // exact: magnitude * scale - product
    const double whole = std::floor(product);
    // product - (whole + 0.5) is exact (the two are within a factor of two of each other or the
    // difference is small and representable); with the error added its sign is the tie's side.
    const double distance = (product - (whole + 0.5)) + error;
    *units = std::uint64_t(whole) + (distance >= 0 ? 1 : 0);
    return true;
}


// What the fast path cannot take (a huge number, many decimals): Qt's own digits.
QString slowNumber(double value, int decimals, bool grouped)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    const bool negative = value < 0 && rounded != 0.0;
    const QString digits = QString::number(rounded, 'f', decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    const QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    if (grouped) {
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    QString text = negative ? QStringLiteral("-") + whole : whole;
    if (decimals > 0)
        text += QLatin1Char(',') + fraction;
    return text;
}

void appendNumber(QString &out, double value, int decimals, bool grouped)
{
    std::uint64_t units = 0;
    if (!roundedUnits(value, decimals, &units)) {
        out += slowNumber(value, decimals, grouped);
        return;
    }
    const bool negative = value < 0 && units != 0;
    // Written from the last digit backwards into a buffer, appended at once.
    char16_t buffer[48];
    char16_t *at = std::end(buffer);
    for (int i = 0; i < decimals; ++i) {
        *--at = char16_t(u'0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        *--at = u',';
    int inGroup = 0;
    do {
        if (grouped && inGroup == 3) {
            *--at = u'.';
            inGroup = 0;
        }
        *--at = char16_t(u'0' + units % 10);
        units /= 10;
        ++inGroup;
    } while (units);
    if (negative)
        *--at = u'-';
    out.append(reinterpret_cast<const QChar *>(at), std::end(buffer) - at);
}

// Whether the section's number shows no digit but zero (rounded to its decimals).
bool showsZero(double value, const NumberSection &section)
{
    if (section.literalShowsDigit)
        return false;
    if (!section.hasDigits)
        return true;
    std::uint64_t units = 0;
    if (roundedUnits(value, section.decimals, &units))
        return units == 0;
    for (const QChar c : slowNumber(value, section.decimals, section.grouped))
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    return true;
}

QString formatSection(double value, const NumberSection &section)
{
    if (!section.hasDigits)
        return section.prefix;
    QString text;
    text.reserve(section.prefix.size() + section.suffix.size() + 24);
    text += section.prefix;
    appendNumber(text, value, section.decimals, section.grouped);
    text += section.suffix;
    return text;
}

QString formatBySections(double value, const QVector<NumberSection> &sections)
{
    if (sections.size() >= 3 && showsZero(value, sections.at(0)))
        return formatSection(0, sections.at(2));
    if (sections.size() >= 2 && value < 0)
        return formatSection(-value, sections.at(1));
    return formatSection(value, sections.at(0));
}

// A date and a time of day read from a value without making a QDateTime of it: that would ask
// the system for the local time zone's offset (mktime) once per value.
struct DateAndTime
{
    QDate date;
    int hour = 0, minute = 0, second = 0;
};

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
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    out->date = QDate(year, month, day);
    out->hour = out->minute = out->second = 0;
    if (text.size() == 10)
        return true;
    if (text.size() < 16 || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':'))
        return false;
    out->hour = digitsAt(text, 11, 2);
    out->minute = digitsAt(text, 14, 2);
    qsizetype end = 16;
    if (text.size() >= 19 && text.at(16) == QLatin1Char(':')) {
        out->second = digitsAt(text, 17, 2);
        end = 19;
        if (text.size() > 19 && text.at(19) == QLatin1Char('.')) {
            end = 20;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            if (end == 20)
                return false;
        }
    }
    return end == text.size() && out->hour >= 0 && out->hour < 24 && out->minute >= 0 && out->minute < 60
           && out->second >= 0 && out->second < 60;
}

bool readDateAndTime(const QVariant &value, DateAndTime *out)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        out->date = value.toDate();
        out->hour = out->minute = out->second = 0;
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
        return true;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        return readIsoText(QStringView(text).trimmed(), out);
    }
    default: return false;
    }
}

void appendNumberPadded(QString &out, int number, int width)
{
    char16_t digits[8];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number && count < 8);
    while (count < width)
        digits[count++] = u'0';
    while (count)
        out += QChar(digits[--count]);
}

// False when a field falls outside what the pieces write as Qt does (years before 1 or after
// 9999), so that Qt's own formatting takes it.
bool formatDate(const DateAndTime &value, const QVector<DatePiece> &pieces, QString *out)
{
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
        case DatePiece::Year:
            appendNumberPadded(text, piece.width == 2 ? year % 100 : year, piece.width);
            break;
        case DatePiece::Hour: appendNumberPadded(text, value.hour, piece.width); break;
        case DatePiece::Minute: appendNumberPadded(text, value.minute, piece.width); break;
        case DatePiece::Second: appendNumberPadded(text, value.second, piece.width); break;
        }
    }
    *out = std::move(text);
    return true;
}

} // namespace

QDateTime toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().startOfDay();
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
            if (date.isValid())
                dt = date.startOfDay();
        }
        return dt;
    }
    default: return {};
    }
}

QString formatNumber(double value, int decimals, bool grouped)
{
    QString text;
    appendNumber(text, value, decimals, grouped);
    return text;
}

QString formatNumberBySections(double value, const QString &displayFormat)
{
    return formatBySections(value, parsedFormat(displayFormat)->sections);
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const ParsedFormat &format = *parsedFormat(displayFormat);
    const int type = value.typeId();
    if (format.numeric) {
        bool ok = false;
        const double number = type == QMetaType::Double ? (ok = true, value.toDouble()) : value.toDouble(&ok);
        if (ok)
            return formatBySections(number, format.sections);
    }
    const bool dateLike = type == QMetaType::QDate || type == QMetaType::QDateTime || format.dateLike;
    if (dateLike) {
        DateAndTime fields;
        QString text;
        if (!format.datePieces.isEmpty() && readDateAndTime(value, &fields) && formatDate(fields, format.datePieces, &text))
            return text;
        const QDateTime dt = toDateTime(value);
        if (dt.isValid())
            return dt.toString(format.qtFormat);
    }
    if (type == QMetaType::Double)
        return formatNumber(value.toDouble(), 2, true);
    QString text = value.toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace report
