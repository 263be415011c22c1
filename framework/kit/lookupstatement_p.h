#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vcl/result.h>

class QSqlDatabase;

namespace kit {

// A lookup's SELECT kept prepared on the handle of a Qt connection and read through the
// database's own client library, where Qt's SQL layer costs more than the lookup itself. Values
// come out as Qt's driver for that database hands them over; a statement a reader cannot carry
// so is declined, for the caller to run through Qt instead.
class LookupStatement
{
public:
    virtual ~LookupStatement() = default;

    // Prepares text (positional '?' parameters) on the connection's handle: the statement, or
    // none where no reader serves the connection's driver or the reader does not carry the
    // statement (declined); an error with the database's text where it refused the statement.
    using Prepared = vcl::Result<std::unique_ptr<LookupStatement>>;
    static Prepared prepare(const QSqlDatabase &database, const QString &text);

    // Takes each row as it is read.
    using RowSink = std::function<void(QVector<QVariant> &&row)>;

    // One run with the values bound by position, each row handed to sink as it comes; an error
    // with the database's text, and the rows handed over so far are void.
    virtual vcl::Result<> read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink) = 0;
    // The same, the rows collected in rows (emptied on failure).
    vcl::Result<> read(const QVector<QVariant> &values, QStringList &columns, QVector<QVector<QVariant>> &rows);

protected:
    // A null as Qt's drivers bind one: an invalid value, or a null text or byte array.
    static bool isNullValue(const QVariant &value);
};

} // namespace kit
