#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstdint>

// The hand-written routines under formatValue: digits of a number and fields of a date, each
// written without a call into the system or the locale per value.
namespace report::formatting {

// A piece of a date format: a field of the date or time, or literal text.
struct DatePiece
{
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second } kind = Literal;
    int width = 0; // 1 without a leading zero, 2 with; 2 or 4 for the year
    QString literal;
};

// A date and a time of day read from a value without making a QDateTime of it: that would ask
// the system for the local time zone's offset (mktime) once per value.
struct DateAndTime
{
    QDate date;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0; // only as far as read from text
};

// The pieces of a date format in the class library's letters (d, m, yy or yyyy, h, n, s, each
// once or twice), or nothing when it holds more (names of days and months, quotes, an AM/PM
// clock): Qt's own formatting then takes it.
QVector<DatePiece> parseDatePieces(const QString &format);

// The date and time of day a value holds (QDate, QDateTime as its own fields show it, ISO text
// as SQLite keeps it); false for anything else.
bool readDateAndTime(const QVariant &value, DateAndTime *out);

// The value by the pieces; false when a field falls outside what they write as Qt does (years
// before 1 or after 9999), so that Qt's own formatting takes it.
bool formatDate(const DateAndTime &value, const QVector<DatePiece> &pieces, QString *out);

// |value| * 10^decimals rounded half away from zero as the exact value of the double; false
// out of the range where that is exact.
bool roundedUnits(double value, int decimals, std::uint64_t *units);

// The number in the Brazilian form with the given decimals, appended: 1234567.891 ->
// "1.234.567,89"; no sign for a negative that rounds to zero.
void appendNumber(QString &out, double value, int decimals, bool grouped);

} // namespace report::formatting
