#pragma once

#include <QString>
#include <QVariant>

namespace report {

class Amount;

// A value as a report shows it, by a display format in the class library's style:
// "dd/mm/yyyy" (also "hh:nn:ss") for dates and times, "#,##0.00" for numbers (Brazilian form,
// 1.234.567,89). Without a format: dates as dd/mm/yyyy, texts without trailing blanks.
QString formatValue(const QVariant &value, const QString &displayFormat);

// A date, or a date-time, read from what a driver returns (QDate, QDateTime, or ISO text as
// SQLite keeps it); invalid when it is none.
QDateTime toDateTime(const QVariant &value);

// A number in the Brazilian form with the given decimals: 1234567.891 -> "1.234.567,89".
QString formatNumber(double value, int decimals, bool grouped);

// A number by a format of up to three sections, positive;negative;zero, each with its own
// literal text: "#,##0.00;(#,##0.00);\"\"" shows -5 as "(5,00)" and zero as nothing.
QString formatNumberBySections(double value, const QString &displayFormat);
// The same for an exact amount, every digit kept: totals far beyond what a double holds.
QString formatAmountBySections(const Amount &value, const QString &displayFormat);

} // namespace report
