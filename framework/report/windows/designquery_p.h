#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TParams;
class TReportQuery;

namespace report {

// What a query gave the designer: its columns in their order, its first rows, or the
// database's error.
struct QuerySample
{
    QStringList columns;
    QList<QVector<QVariant>> rows;
    QString error; // empty when the query ran
};

// Runs the query's text for the connection's dialect with the screen's parameters, as the
// report runs it (read-only, one reading statement), and keeps at most maxRows rows. The one
// place the designer reads the database.
QuerySample runQuerySample(const TReportQuery &query, const TParams &params, int maxRows);

// The name of the text the connection's dialect runs: "SQL_IB", ... or "SQL".
QString activeDialectName(const TReportQuery &query);

} // namespace report
