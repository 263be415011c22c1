#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TParams;
class TReportQuery;

namespace kit {
class ReadingPath;
}

namespace report {

// A report query read forward-only through the kit's reading path on the shared connection,
// its declared parameters bound by position from values (never spliced into the text).
class ReportCursor
{
public:
    // Raises EDatabaseError with the reason when the text is no reading statement or the
    // database refuses the query, after one new connection to a server that dropped the old one.
    ReportCursor(const TReportQuery &query, const TParams &values);
    ~ReportCursor();

    const QHash<QString, int> &columns() const { return m_columns; }
    // The next row; false at the end. Raises EDatabaseError when the fetch fails.
    bool next(QVector<QVariant> *row);

private:
    std::unique_ptr<kit::ReadingPath> m_path;
    QHash<QString, int> m_columns;
};

} // namespace report
