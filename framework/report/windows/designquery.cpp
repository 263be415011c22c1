/*
 * Reads a limited sample of a query through ReportCursor and tells which of the query's SQL texts
 * applies to the connection's dialect. A database failure comes back as text in the sample.
 */
#include "designquery_p.h"

#include <kit/dtmdbgeral.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportcursor_p.h>
#include <vcl/vclexception.h>

namespace report {

QuerySample runQuerySample(const TReportQuery &query, const TParams &params, int maxRows)
{
    QuerySample sample;
    try {
        ReportCursor cursor(query, params);
        sample.columns.resize(cursor.columns().size());
        // The cursor maps names to positions; this turns it round, so a name mapped to 2 becomes
        // columns[2].
        for (auto it = cursor.columns().cbegin(); it != cursor.columns().cend(); ++it)
            sample.columns[it.value()] = it.key();
        QVector<QVariant> row;
        while (sample.rows.size() < maxRows && cursor.next(&row))
            sample.rows.append(row);
    } catch (const Exception &e) {
        // A failure can come after some rows were read; a sample holds either data or an error.
        sample.columns.clear();
        sample.rows.clear();
        sample.error = e.Message();
    }
    return sample;
}

QString activeDialectName(const TReportQuery &query)
{
    // Without a data module the plain SQL text is named.
    const TdtmDBGeral::Dialect dialect = dtmDBGeral ? dtmDBGeral->dialect() : TdtmDBGeral::Dialect::Default;
    switch (dialect) {
    case TdtmDBGeral::Dialect::Oracle:
        return query.sqlOracle().isEmpty() ? QStringLiteral("SQL") : QStringLiteral("SQL_ORACLE");
    case TdtmDBGeral::Dialect::MSSQL:
        return query.sqlMssql().isEmpty() ? QStringLiteral("SQL") : QStringLiteral("SQL_MSSQL");
    case TdtmDBGeral::Dialect::InterBase:
        return query.sqlIb().isEmpty() ? QStringLiteral("SQL") : QStringLiteral("SQL_IB");
    case TdtmDBGeral::Dialect::Default: break;
    }
    return QStringLiteral("SQL");
}

} // namespace report
