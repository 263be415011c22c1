#pragma once

#include <QString>
#include <cmath>
#include <optional>
#include <vcl/component.h>

// The range checks the definition classes make when a definition loads, each naming the
// property and its value as the definition writes it.
namespace report::valuechecks {

// Room for the rounding of millimetres added up.
inline constexpr double kSlackMm = 1e-6;

inline QString shown(const char *property, double value)
{
    return QStringLiteral("%1 = %2").arg(QLatin1String(property), QString::number(value, 'g', 10));
}

// A size that must be above zero and at most max millimetres; beyond says what is exceeded
// ("não cabe na altura da banda").
inline std::optional<ValueProblem> size(const char *property, double value, double max, const QString &beyond)
{
    if (!std::isfinite(value) || value <= 0)
        return ValueProblem{QLatin1String(property),
                            QStringLiteral("%1: o tamanho deve ser maior que zero.").arg(shown(property, value))};
    if (value > max + kSlackMm)
        return ValueProblem{
            QLatin1String(property),
            QStringLiteral("%1: %2 (%3 mm).").arg(shown(property, value), beyond, QString::number(max, 'g', 10))};
    return std::nullopt;
}

// A position or margin that must be zero or more and at most max millimetres.
inline std::optional<ValueProblem> offset(const char *property, double value, double max, const QString &beyond)
{
    if (!std::isfinite(value) || value < 0)
        return ValueProblem{QLatin1String(property),
                            QStringLiteral("%1: o valor não pode ser negativo.").arg(shown(property, value))};
    if (value > max + kSlackMm)
        return ValueProblem{
            QLatin1String(property),
            QStringLiteral("%1: %2 (%3 mm).").arg(shown(property, value), beyond, QString::number(max, 'g', 10))};
    return std::nullopt;
}

// A font size in points, 1 to 200.
inline std::optional<ValueProblem> fontSize(const char *property, double value)
{
    if (std::isfinite(value) && value >= 1 && value <= 200)
        return std::nullopt;
    return ValueProblem{
        QLatin1String(property),
        QStringLiteral("%1: o tamanho da fonte deve estar entre 1 e 200 pontos.").arg(shown(property, value))};
}

} // namespace report::valuechecks
