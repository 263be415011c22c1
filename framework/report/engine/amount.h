#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QDataStream;
class QVariant;

namespace report {

// An exact decimal amount in units of 1/10 000, held in 128 bits: sums of any number of
// values of the widest integer or NUMERIC column the databases hold stay exact to the cent.
// A sum that would leave the 128 bits is marked as overflowed, never wrapped.
class Amount
{
public:
    Amount() = default;

    // The value of a column as an amount: integers exactly, doubles by their shortest decimal
    // text (what the database's NUMERIC held), rounded to 1/10 000. Empty for what is no
    // number (texts, dates, nulls); an overflowed amount for a number beyond the range.
    static std::optional<Amount> fromVariant(const QVariant &value);
    // Decimal text ("-1234.5", "1.8e+15"), rounded to 1/10 000; empty when it is no number.
    static std::optional<Amount> fromDecimalText(QStringView text);
    static Amount fromInteger(qint64 value);

    // Adds other; the result is marked overflowed when it leaves the range.
    Amount &operator+=(const Amount &other);

    bool isOverflowed() const { return m_overflow; }
    bool isNegative() const { return m_units < 0; }
    bool isZero() const { return m_units == 0; }
    Amount negated() const;
    // "-1234.57": the amount rounded half away from zero to the given decimals, a '.' before them.
    QString toFixed(int decimals) const;
    double toDouble() const;

    friend bool operator==(const Amount &a, const Amount &b)
    {
        return a.m_units == b.m_units && a.m_overflow == b.m_overflow;
    }
    friend QDataStream &operator<<(QDataStream &out, const Amount &amount);
    friend QDataStream &operator>>(QDataStream &in, Amount &amount);

private:
    __int128 m_units = 0;
    bool m_overflow = false;
};

} // namespace report
