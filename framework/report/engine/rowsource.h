#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace report {

// Where the rows a report lays out come from: forward only, one row at a time (the report's
// query, or rows held in memory).
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Column index by upper-case column name.
    virtual QHash<QString, int> columns() const = 0;
    // The next row; false at the end. Raises EDatabaseError when a fetch fails.
    virtual bool next(QVector<QVariant> *row) = 0;
};

} // namespace report
