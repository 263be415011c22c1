#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class TParams;
class TReport;

namespace kit {
class ReadingConnection;
class StatementCancel;
} // namespace kit

namespace report {

// The first row of each lookup query of a report (every query but its DataSet), each run
// with the main query's values of the same parameter names.
struct ReportLookups
{
    QHash<QString, QVector<QVariant>> rows;      // query name (upper case) -> first row
    QHash<QString, QHash<QString, int>> columns; // query name -> column name -> index

    // Raises EDatabaseError when the database refuses a lookup.
    static ReportLookups read(const TReport &report, const TParams &values);
    // The same on connection, in the thread that owns it; stops early once cancel is cancelled.
    static ReportLookups read(const TReport &report, const TParams &values, kit::ReadingConnection &connection,
                              kit::StatementCancel &cancel);
};

} // namespace report
