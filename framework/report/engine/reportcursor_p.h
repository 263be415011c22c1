#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <kit/sqlplaceholders.h>

class QSqlDatabase;
class TParams;
class TReportQuery;

namespace kit {
class StatementCancel;
}

namespace report {

// A report query running forward-only on the connection given, its declared parameters bound
// by position from values (never spliced into the text). The connection is the report's own,
// on the thread that reads it, so nothing here waits on the window's thread.
class ReportCursor
{
public:
    // Raises EDatabaseError with the driver's text when the database refuses the query.
    // cancel hears of the statement while it runs, so that another thread can stop it.
    ReportCursor(const TReportQuery &query, const TParams &values, const QSqlDatabase &database,
                 kit::StatementCancel *cancel = nullptr);
    ~ReportCursor();

    const QHash<QString, int> &columns() const { return m_columns; }
    // The next row; false at the end. Raises EDatabaseError when the fetch fails.
    bool next(QVector<QVariant> *row);

private:
    void start(const kit::PositionalSql &statement, const TParams &values);
    [[noreturn]] void fail() const;

    QString m_name;
    QSqlQuery m_query;
    kit::StatementCancel *m_cancel = nullptr;
    QHash<QString, int> m_columns;
    int m_count = 0;
};

} // namespace report
