#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace report {

// Where the rows a report lays out come from: forward only, one row at a time (rows held in
// memory, a cursor), or kept readable by offset (a query that spills its rows as they come
// from a thread of its own, where the next row may not have come yet).
class RowSource
{
public:
    enum class Fetch { Row, Later, End };

    virtual ~RowSource() = default;
    // Column index by upper-case column name.
    virtual QHash<QString, int> columns() const = 0;
    // A forward source: the next row; false at the end. Raises EDatabaseError when a fetch fails.
    virtual bool next(QVector<QVariant> *row)
    {
        Q_UNUSED(row)
        return false;
    }

    // True for a source read by offset through read(), both to lay the pages out and to draw
    // one again: its rows are not copied. A forward source is copied as it is read.
    virtual bool keepsRows() const { return false; }
    // The row at offset (0 for the first, *next for the one after it): Row; Later while it has
    // not come yet; End after the last. Raises what ended the source when it failed.
    virtual Fetch read(qint64 offset, QVector<QVariant> *row, qint64 *next) const
    {
        Q_UNUSED(offset)
        Q_UNUSED(row)
        Q_UNUSED(next)
        return Fetch::End;
    }
};

} // namespace report
