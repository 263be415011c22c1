#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TParams;
class TReportQuery;

namespace kit {
class ReadingConnection;
class ReadingPath;
class StatementCancel;
} // namespace kit

namespace report {

// A report query read forward-only through the kit's reading path, its declared parameters
// bound by position from values (never spliced into the text).
class ReportCursor
{
public:
    // On the shared connection. Raises EDatabaseError with the reason when the text is no
    // reading statement or the database refuses the query, after one new connection to a
    // server that dropped the old one.
    ReportCursor(const TReportQuery &query, const TParams &values);
    // On connection, in the thread that owns it (a report's own connection, on its query's
    // thread); cancel hears of the statement while it runs, so that another thread can stop it.
    ReportCursor(const TReportQuery &query, const TParams &values, kit::ReadingConnection &connection,
                 kit::StatementCancel *cancel);
    ~ReportCursor();

    const QHash<QString, int> &columns() const { return m_columns; }
    // The next row; false at the end. Raises EDatabaseError when a fetch fails.
    bool next(QVector<QVariant> *row);

private:
    void open(const TReportQuery &query, const TParams &values, kit::StatementCancel *cancel);

    std::unique_ptr<kit::ReadingPath> m_path;
    QHash<QString, int> m_columns;
};

} // namespace report
