#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <kit/readonlytransaction_p.h>
#include <kit/sqlplaceholders.h>

class TParams;
class TReportQuery;

namespace report {

// A report query running forward-only on the shared connection, its declared parameters
// bound by position from values (never spliced into the text).
class ReportCursor
{
public:
    // Raises EDatabaseError with the driver's text when the database refuses the query, after
    // one new connection to a server that may have dropped the old one.
    ReportCursor(const TReportQuery &query, const TParams &values);

    const QHash<QString, int> &columns() const { return m_columns; }
    // The next row; false at the end. Raises EDatabaseError when the fetch fails.
    bool next(QVector<QVariant> *row);

private:
    // Prepares, binds and runs the statement once; false when the database refused it.
    bool start(const kit::PositionalSql &statement, const TParams &values);
    [[noreturn]] void fail() const;

    QString m_name;
    // Ends after the query, which goes first.
    kit::ReadOnlyTransaction m_transaction;
    QSqlQuery m_query;
    QString m_refused; // why the transaction did not open
    QHash<QString, int> m_columns;
    int m_count = 0;
};

} // namespace report
