#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlDatabase;

namespace kit {

// A lookup's SELECT kept prepared on the handle of a Qt connection and read through the
// database's own client library, where Qt's SQL layer costs more than the lookup itself. Values
// come out as Qt's driver for that database hands them over; a statement a reader cannot carry
// so is declined, for the caller to run through Qt instead.
class LookupStatement
{
public:
    enum class Preparation { Prepared, Refused, Declined };

    virtual ~LookupStatement() = default;

    // Prepares text (positional '?' parameters) on the connection's handle. Prepared with the
    // statement in *statement; Refused with the database's text in *why; Declined where no
    // reader serves the connection's driver or the reader does not carry the statement.
    static Preparation prepare(const QSqlDatabase &database, const QString &text, std::unique_ptr<LookupStatement> *statement,
                               QString *why);

    // Takes each row as it is read.
    using RowSink = std::function<void(QVector<QVariant> &&row)>;

    // One run with the values bound by position, each row handed to sink as it comes; false with
    // the database's text in *why, and the rows handed over so far are void.
    virtual bool read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink, QString *why) = 0;
    // The same, the rows collected in rows (emptied on failure).
    bool read(const QVector<QVariant> &values, QStringList &columns, QVector<QVector<QVariant>> &rows, QString *why);

protected:
    // A null as Qt's drivers bind one: an invalid value, or a null text or byte array.
    static bool isNullValue(const QVariant &value);
};

} // namespace kit
