/*
 * Adds rows to running totals and finds the value behind a column name, both through a map from
 * name to row index.
 */
#include "reportcontext.h"

namespace report {

void Totals::add(const QHash<QString, int> &columns, const QVector<QVariant> &row)
{
    ++count;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        // A value that gives no amount leaves its sum alone, though the row is still counted.
        if (const std::optional<Amount> amount = Amount::fromVariant(row.value(it.value())))
            sums[it.key()] += *amount;
    }
}

QVariant ReportContext::value(const QString &name, const QString &lookup) const
{
    const QString key = name.toUpper();
    if (!lookup.isEmpty()) {
        if (!lookups || !lookupColumns)
            return {};
        const auto columnsOf = lookupColumns->constFind(lookup.toUpper());
        const auto rowOf = lookups->constFind(lookup.toUpper());
        if (columnsOf == lookupColumns->constEnd() || rowOf == lookups->constEnd())
            return {};
        const int index = columnsOf->value(key, -1);
        return index < 0 ? QVariant() : rowOf->value(index);
    }
    if (!columns || !row)
        return {};
    const int index = columns->value(key, -1);
    // An index past the row's end gives an invalid QVariant, as an unknown name does.
    return index < 0 ? QVariant() : row->value(index);
}

} // namespace report
