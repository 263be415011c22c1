#pragma once

#include "lookupstatement_p.h"

namespace kit {

class FirebirdStatementPrivate;

// A SELECT kept prepared on the attachment that Qt's Firebird driver opened, read in a
// read-only, read-committed transaction of its own: every run sees what others committed
// before it, and a run is one execute and its fetches, nothing more. Values come out as Qt's
// driver gives them (texts decoded from the connection's UTF-8, scaled numerics as doubles,
// dates, times, typed nulls); a statement that is not a SELECT, or reads a blob, an array or
// binary text, is declined.
class FirebirdStatement : public LookupStatement
{
public:
    ~FirebirdStatement() override;

    static Prepared prepare(const QSqlDatabase &database, const QString &text);

    using LookupStatement::read;
    vcl::Result<> read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink) override;

private:
    friend class FirebirdStatementPrivate;
    static bool isNull(const QVariant &value) { return isNullValue(value); }
    FirebirdStatement();
    std::unique_ptr<FirebirdStatementPrivate> d;
};

} // namespace kit
