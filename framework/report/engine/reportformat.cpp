#include "reportformat.h"

#include "amount.h"
#include "reportformat_p.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <memory>

namespace report {

using namespace formatting;

namespace {

// A report formats the same few display formats for every row, so each is read once into what
// a value needs (kind, sections, date pieces) and looked up by its text afterwards.

// One section of a number format: literal text around the digit placeholders, which give the
// decimals (after '.') and the grouping (a ',').
struct NumberSection
{
    bool hasDigits = false;
    QString prefix; // literal text, quotes removed; the whole section when it has no digits
    QString suffix;
    int decimals = 0;
    bool grouped = false;
    bool literalShowsDigit = false; // a digit 1-9 in the literal text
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
    QString text;
    appendNumber(text, value, section.decimals, section.grouped);
    for (const QChar c : std::as_const(text))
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

// "-1234567.891" (the digits an exact amount shows, a '.' before the decimals) in the Brazilian
// form.
QString brazilian(const QString &fixed, int decimals, bool grouped)
{
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString digits = negative ? fixed.mid(1) : fixed;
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

QString formatAmountSection(const Amount &value, const NumberSection &section)
{
    if (!section.hasDigits)
        return section.prefix;
    return section.prefix + brazilian(value.toFixed(section.decimals), section.decimals, section.grouped)
        + section.suffix;
}

bool amountShowsZero(const Amount &value, const NumberSection &section)
{
    if (section.literalShowsDigit)
        return false;
    if (!section.hasDigits)
        return true;
    for (const QChar c : value.toFixed(section.decimals))
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    return true;
}

QString formatBySections(double value, const QVector<NumberSection> &sections)
{
    if (sections.size() >= 3 && showsZero(value, sections.at(0)))
        return formatSection(0, sections.at(2));
    if (sections.size() >= 2 && value < 0)
        return formatSection(-value, sections.at(1));
    return formatSection(value, sections.at(0));
}

} // namespace

namespace {

// The start of a day in the local time zone, asked of the system once per day and thread: each
// question costs a mktime, which reads the zone's file again while TZ is unset. A report's dates
// repeat (a year holds 365), so the zone is in effect read once.
QDateTime startOfDay(const QDate &date)
{
    thread_local QHash<qint64, QDateTime> known;
    const qint64 day = date.toJulianDay();
    auto it = known.constFind(day);
    if (it != known.constEnd())
        return *it;
    if (known.size() >= 4096)
        known.clear();
    return *known.insert(day, date.startOfDay());
}

} // namespace

QDateTime toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? startOfDay(date) : QDateTime();
    }
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QString: {
        DateAndTime fields;
        if (readDateAndTime(value, &fields) && fields.hour == 0 && fields.minute == 0 && fields.second == 0
            && fields.millisecond == 0)
            return startOfDay(fields.date);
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

QString formatAmountBySections(const Amount &value, const QString &displayFormat)
{
    const QVector<NumberSection> &sections = parsedFormat(displayFormat)->sections;
    if (sections.size() >= 3 && amountShowsZero(value, sections.at(0)))
        return formatAmountSection(Amount(), sections.at(2));
    if (sections.size() >= 2 && value.isNegative())
        return formatAmountSection(value.negated(), sections.at(1));
    return formatAmountSection(value, sections.at(0));
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const ParsedFormat &format = *parsedFormat(displayFormat);
    const int type = value.typeId();
    if (format.numeric) {
        if (type == QMetaType::LongLong || type == QMetaType::Int) // beyond 2^53 a double drops digits
            return formatAmountBySections(Amount::fromInteger(value.toLongLong()), displayFormat);
        bool ok = false;
        const double number = type == QMetaType::Double ? (ok = true, value.toDouble()) : value.toDouble(&ok);
        if (ok)
            return formatBySections(number, format.sections);
    }
    const bool dateLike = type == QMetaType::QDate || type == QMetaType::QDateTime || format.dateLike;
    if (dateLike) {
        DateAndTime fields;
        QString text;
        if (!format.datePieces.isEmpty() && readDateAndTime(value, &fields)
            && formatDate(fields, format.datePieces, &text))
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
