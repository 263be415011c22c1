#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QSqlDatabase;

namespace kit {

class FirebirdStatementPrivate;

// A SELECT kept prepared on the attachment that Qt's Firebird driver opened, read through the
// client library in a read-only, read-committed transaction of its own: every run sees what
// others committed before it, and a run is one execute and its fetches, nothing more. Values
// come out as Qt's driver hands them over (texts decoded from the connection's UTF-8, scaled
// numerics as doubles, dates, times, typed nulls); a statement this reader cannot carry so
// (not a SELECT, a blob or array column, binary text) is declined for the caller to run through
// Qt instead.
class FirebirdStatement
{
public:
    enum class Preparation { Prepared, Refused, Declined };

    ~FirebirdStatement();
    FirebirdStatement(const FirebirdStatement &) = delete;
    FirebirdStatement &operator=(const FirebirdStatement &) = delete;

    // Prepares text (positional '?' parameters) on the connection's attachment. Prepared with
    // the statement in *statement; Refused with the database's text in *why; Declined when the
    // connection is not a Firebird one or the statement is not one this reader carries.
    static Preparation prepare(const QSqlDatabase &database, const QString &text,
                               std::unique_ptr<FirebirdStatement> *statement, QString *why);

    int parameterCount() const;
    // One run with the values bound by position; false with the database's text in *why.
    bool read(const QVector<QVariant> &values, QStringList &columns, QVector<QVector<QVariant>> &rows, QString *why);

private:
    FirebirdStatement();
    std::unique_ptr<FirebirdStatementPrivate> d;
};

} // namespace kit
