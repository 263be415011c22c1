#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class TParams;
class TReport;

namespace report {

// The first row of each lookup query of a report (every query but its DataSet), each run
// with the main query's values of the same parameter names.
struct ReportLookups
{
    QHash<QString, QVector<QVariant>> rows;         // query name (upper case) -> first row
    QHash<QString, QHash<QString, int>> columns;    // query name -> column name -> index

    // Raises EDatabaseError when the database refuses a lookup.
    static ReportLookups read(const TReport &report, const TParams &values);
};

} // namespace report
