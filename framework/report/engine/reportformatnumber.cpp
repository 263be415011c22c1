#include "reportformat_p.h"

#include <cmath>
#include <iterator>

namespace report::formatting {

namespace {

constexpr double kPowersOfTen[]
    = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxFastDecimals = 9;
// Below 2^53 every integer is exact, so the rounded number of units is too.
constexpr double kMaxFastUnits = 9007199254740992.0;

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

} // namespace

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

} // namespace report::formatting
