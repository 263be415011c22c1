#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vcl/result.h>

class QSqlDatabase;

namespace kit {

// A statement's rows read forward through the database's own client library on the handle of
// a Qt connection, where Qt's driver costs more per row than the reading itself (a report of a
// million rows). Values come out as Qt's driver gives them for that database; a statement or a
// column the reader cannot carry so is declined, for the caller to run through Qt instead.
// Runs inside the read-only transaction the caller opened; the connection is the reader's
// until it goes (nothing else may run on it in between), and idle in that transaction after.
class RowReader
{
public:
    virtual ~RowReader() = default;

    // Runs text (positional '?' parameters) with values bound by position: the reader, none
    // where no reader serves the connection or it declines the statement, or an error with the
    // database's text where the database refused it.
    using Opened = vcl::Result<std::unique_ptr<RowReader>>;
    static Opened open(const QSqlDatabase &database, const QString &text, const QVector<QVariant> &values);

    // The columns as the database names them.
    virtual const QStringList &columns() const = 0;
    // The next row into *row: true, or false after the last; an error with the database's
    // text when a fetch failed (the rows read before are void then).
    virtual vcl::Result<bool> next(QVector<QVariant> *row) = 0;
};

} // namespace kit
