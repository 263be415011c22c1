#include "reportformat.h"

#include "amount.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace report {

namespace {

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

namespace {

// "-1234567.891" (the digits a number shows, a '.' before the decimals) in the Brazilian form.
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

// What the section formatting needs of a number, for doubles and exact amounts alike.
struct DoubleNumber
{
    double value;
    QString toFixed(int decimals) const
    {
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(std::fabs(value) * scale) / scale;
        const QString digits = QString::number(rounded, 'f', decimals);
        return value < 0 && rounded != 0.0 ? QLatin1Char('-') + digits : digits;
    }
    bool isNegative() const { return value < 0; }
};

struct AmountNumber
{
    const Amount *amount;
    QString toFixed(int decimals) const { return amount->toFixed(decimals); }
    bool isNegative() const { return amount->isNegative(); }
};

} // namespace

QString formatNumber(double value, int decimals, bool grouped)
{
    return brazilian(DoubleNumber{value}.toFixed(decimals), decimals, grouped);
}

namespace {

// One section of a number format: literal text around the digit placeholders, which give the
// decimals (after '.') and the grouping (a ',').
template<typename Number>
QString formatNumberSection(const Number &value, const QString &section)
{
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
        QString literal = section;
        return literal.remove(QLatin1Char('"'));
    }
    const QStringView core = QStringView(section).mid(first, last - first + 1);
    const qsizetype point = core.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(core.size() - point - 1);
    QString prefix = section.left(first), suffix = section.mid(last + 1);
    return prefix.remove(QLatin1Char('"')) + brazilian(value.toFixed(decimals), decimals, core.contains(QLatin1Char(',')))
           + suffix.remove(QLatin1Char('"'));
}

// Whether a formatted number shows no digit other than zero.
bool showsZero(const QString &text)
{
    for (const QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    return true;
}

template<typename Number>
QString formatBySections(const Number &value, const Number &negated, const Number &zero, const QString &displayFormat)
{
    if (!displayFormat.contains(QLatin1Char(';')))
        return formatNumberSection(value, displayFormat);
    const QStringList sections = displayFormat.split(QLatin1Char(';'));
    if (sections.size() >= 3 && showsZero(formatNumberSection(value, sections.at(0))))
        return formatNumberSection(zero, sections.at(2));
    if (sections.size() >= 2 && value.isNegative())
        return formatNumberSection(negated, sections.at(1));
    return formatNumberSection(value, sections.at(0));
}

} // namespace

QString formatNumberBySections(double value, const QString &displayFormat)
{
    return formatBySections(DoubleNumber{value}, DoubleNumber{-value}, DoubleNumber{0}, displayFormat);
}

QString formatAmountBySections(const Amount &value, const QString &displayFormat)
{
    const Amount negated = value.negated();
    const Amount zero;
    return formatBySections(AmountNumber{&value}, AmountNumber{&negated}, AmountNumber{&zero}, displayFormat);
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.typeId();
    if (!displayFormat.isEmpty() && isNumericFormat(displayFormat) && !isDateFormat(displayFormat)) {
        if (type == QMetaType::LongLong || type == QMetaType::Int) // beyond 2^53 a double drops digits
            return formatAmountBySections(Amount::fromInteger(value.toLongLong()), displayFormat);
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return formatNumberBySections(number, displayFormat);
    }
    const bool dateLike = type == QMetaType::QDate || type == QMetaType::QDateTime
                          || (!displayFormat.isEmpty() && isDateFormat(displayFormat));
    if (dateLike) {
        const QDateTime dt = toDateTime(value);
        if (dt.isValid())
            return dt.toString(qtDateFormat(displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat));
    }
    if (type == QMetaType::Double)
        return formatNumber(value.toDouble(), 2, true);
    QString text = value.toString();
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

} // namespace report
