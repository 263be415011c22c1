/*
 * Keeps amounts as whole units of 1/10 000 in a 128-bit integer, so that sums of decimal values do
 * not collect binary rounding errors. Integers, doubles and decimal text are converted to units on
 * the way in, and toFixed() rounds them to the wanted decimals on the way out. m_overflow marks a
 * value that could not be held, and adding carries the mark into the total; m_units is meaningful
 * only while it is false.
 */
#include "amount.h"

#include <QDataStream>
#include <QLocale>
#include <QVariant>
#include <cmath>

namespace report {

namespace {

constexpr int kScale = 4; // decimals kept: 1/10 000

// Doubles below this are scaled by a multiplication that rounds to the exact units for any value
// of up to four decimals (the product stays far below 2^53); larger ones go by their text.
constexpr double kScaledBelow = 1e11;

bool multiply(__int128 *value, __int128 factor)
{
    // The builtin returns true on overflow, so true here means that the product fits.
    return !__builtin_mul_overflow(*value, factor, value);
}

__int128 power10(int exponent)
{
    // The largest power that fits in a signed 128-bit integer is 10^38, hence the limits of 38 on
    // the callers' shifts.
    __int128 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

} // namespace

Amount Amount::fromInteger(qint64 value)
{
    Amount a;
    a.m_units = __int128(value) * power10(kScale);
    return a;
}

std::optional<Amount> Amount::fromDecimalText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    __int128 digits = 0;
    int fraction = 0; // digits after the point
    int seen = 0;
    int dropped = 0; // digits beyond what 128 bits hold, counted as a power of ten
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++seen;
        const int d = c.unicode() - u'0';
        // Below 10^36 one more digit always fits. After that, whole digits only raise the
        // exponent, and fraction digits are ignored without being counted in fraction.
        if (digits < power10(36)) {
            digits = digits * 10 + d;
            if (point)
                ++fraction;
        } else if (!point) {
            ++dropped; // the amount is far beyond any total: only its size matters now
        }
    }
    if (seen == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        bool ok = false;
        exponent = text.sliced(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
    } else if (i != text.size()) {
        return std::nullopt;
    }
    Amount a;
    // Power of ten that turns the digits into units. "12.345" gives 12345 with fraction 3, so
    // shift is 1 and the result 123450; "1.5e3" gives 15 with shift 6, so 15000000.
    const qint64 shift = qint64(exponent) - fraction + dropped + kScale;
    if (shift >= 0) {
        // Zero stays zero under any exponent, so "0e50" is not an overflow.
        if (shift > 38 || !multiply(&digits, power10(int(shift))))
            a.m_overflow = digits != 0;
    } else if (shift < -38) {
        digits = 0;
    } else {
        const __int128 divisor = power10(int(-shift));
        const __int128 rest = digits % divisor;
        digits /= divisor;
        // Halves round away from zero, since the sign is applied afterwards: "1.23456" has shift
        // -1, and 123456 becomes 12346.
        if (rest * 2 >= divisor)
            ++digits;
    }
    a.m_units = negative ? -digits : digits;
    return a;
}

std::optional<Amount> Amount::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long: return fromInteger(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong: {
        // Has its own path because a value above the qint64 maximum would not survive
        // fromInteger().
        const qulonglong v = value.toULongLong();
        Amount a;
        a.m_units = __int128(v) * power10(kScale);
        return a;
    }
    case QMetaType::Bool: return fromInteger(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // Infinity and NaN become an overflowed amount, not a missing one, so a total that
        // includes them is marked too.
        if (!std::isfinite(v)) {
            Amount a;
            a.m_overflow = true;
            return a;
        }
        if (std::fabs(v) < kScaledBelow) {
            Amount a;
            a.m_units = __int128(std::llround(v * 10000.0));
            return a;
        }
        // The shortest text that reads back as the same double, possibly with an exponent, which
        // fromDecimalText() accepts.
        return fromDecimalText(QString::number(v, 'g', QLocale::FloatingPointShortest));
    }
    default: return std::nullopt;
    }
}

Amount &Amount::operator+=(const Amount &other)
{
    // Once either side is marked, the || stops before the addition and the mark stays for good.
    m_overflow = m_overflow || other.m_overflow || __builtin_add_overflow(m_units, other.m_units, &m_units);
    return *this;
}

Amount Amount::negated() const
{
    Amount a = *this;
    a.m_units = -m_units; // the range is symmetric but for one value no amount reaches
    return a;
}

QString Amount::toFixed(int decimals) const
{
    __int128 units = m_units < 0 ? -m_units : m_units;
    int kept = kScale;
    if (decimals < kScale) {
        const __int128 divisor = power10(kScale - decimals);
        const __int128 rest = units % divisor;
        units /= divisor;
        // To two decimals, 12350 units leave a rest of 50 out of 100 and round up to 124, giving
        // "1.24".
        if (rest * 2 >= divisor)
            ++units;
        kept = decimals;
    }
    const bool zero = units == 0;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(units % 10)));
        units /= 10;
    } while (units != 0);
    // Ensures a digit before the point: 5 with two decimals kept becomes "005", then "0.05".
    if (digits.size() <= kept)
        digits.prepend(QString(kept - digits.size() + 1, u'0'));
    QString text = digits.left(digits.size() - kept);
    if (decimals > 0)
        text += QLatin1Char('.') + digits.right(kept) + QString(qMax(0, decimals - kept), u'0');
    // A negative amount that rounds to zero loses its sign: -0.004 to two decimals is "0.00".
    return (m_units < 0 && !zero) ? QLatin1Char('-') + text : text;
}

double Amount::toDouble() const
{
    return double(m_units) / 10000.0;
}

QDataStream &operator<<(QDataStream &out, const Amount &amount)
{
    // The unsigned cast splits the bit pattern into two halves, with the sign in the high one.
    // operator>> must read high, low and mark in this same order.
    const auto bits = static_cast<unsigned __int128>(amount.m_units);
    return out << quint64(bits >> 64) << quint64(bits) << amount.m_overflow;
}

QDataStream &operator>>(QDataStream &in, Amount &amount)
{
    quint64 high = 0, low = 0;
    in >> high >> low >> amount.m_overflow;
    amount.m_units = static_cast<__int128>((static_cast<unsigned __int128>(high) << 64) | low);
    return in;
}

} // namespace report
