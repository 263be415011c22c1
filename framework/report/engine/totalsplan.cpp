/*
 * Works out once, from the report's bands, which columns need adding up, so that each row costs
 * only the conversions its sums call for. The constructor gathers the sum expressions into
 * m_summed, one entry per column with the group levels that show it. add() then reads that list
 * for each row and changes only the totals handed to it.
 */
#include "totalsplan.h"

#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportexpr.h>

#include <algorithm>
#include <optional>

namespace report {

TotalsPlan::TotalsPlan(const TReport &report, const QHash<QString, int> &columns)
{
    QList<const TReportBand *> headers;
    for (const TReportBand *band : report.bands())
        if (band->bandType() == TReportBand::rbGroupHeader)
            headers.append(band);
    for (const TReportBand *band : report.bands()) {
        // A level is the header's place among the group headers in band order, so it must match
        // the order of groups in add(). Bands other than group footers get -1 and register no
        // level.
        const int level
            = band->bandType() == TReportBand::rbGroupFooter ? int(headers.indexOf(band->groupHeader())) : -1;
        for (const TReportElement *element : band->elements()) {
            const auto *expr = qobject_cast<const TReportExpr *>(element);
            if (!expr || expr->function() != TReportExpr::efSum)
                continue;
            const QString name = expr->dataField().toUpper();
            const auto column = columns.constFind(name);
            if (column == columns.constEnd())
                continue;
            auto summed
                = std::find_if(m_summed.begin(), m_summed.end(), [&](const Summed &s) { return s.name == name; });
            if (summed == m_summed.end())
                summed = m_summed.insert(m_summed.end(), Summed{name, *column, {}});
            if (level >= 0 && expr->scope() == TReportExpr::esBand && !summed->levels.contains(level))
                summed->levels.append(level);
        }
    }
}

void TotalsPlan::add(const QVector<QVariant> &row, QVector<Totals> &groups, Totals &report) const
{
    for (Totals &totals : groups)
        ++totals.count;
    ++report.count;
    for (const Summed &summed : m_summed) {
        // A value that gives no amount leaves the sums alone, yet its row has already been
        // counted.
        const std::optional<Amount> amount = Amount::fromVariant(row.value(summed.index));
        if (!amount)
            continue;
        report.sums[summed.name] += *amount;
        for (const int level : summed.levels)
            if (level < groups.size())
                groups[level].sums[summed.name] += *amount;
    }
}

} // namespace report
