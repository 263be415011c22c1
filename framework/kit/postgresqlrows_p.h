#pragma once

#include "rowreader_p.h"

namespace kit {

class PostgreSqlRowsPrivate;

// A statement's rows read through libpq on the connection Qt's PostgreSQL driver opened,
// inside the read-only transaction the caller began: the unnamed statement prepared and
// described, then run with its values bound as parameters (never spliced into the text) and
// read row by row as the server sends them, straight into values, where Qt's driver builds each
// cell through its generic result layer. Values come out as Qt's driver gives them (texts,
// integers, numerics and floats as doubles, booleans, dates, times, timestamps in local time;
// typed nulls); a column of any other type, or a parameter of bytes, is declined. Left before
// its last row, the statement is cancelled and the rest read away, so the connection is idle
// once the reader goes.
class PostgreSqlRows : public RowReader
{
public:
    ~PostgreSqlRows() override;

    static Opened open(const QSqlDatabase &database, const QString &text, const QVector<QVariant> &values);

    const QStringList &columns() const override;
    vcl::Result<bool> next(QVector<QVariant> *row) override;

private:
    PostgreSqlRows();
    std::unique_ptr<PostgreSqlRowsPrivate> d;
};

} // namespace kit
