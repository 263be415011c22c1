#pragma once

#include "lookupstatement_p.h"

struct sqlite3_stmt;

namespace kit {

// A SELECT kept prepared on the SQLite connection Qt's driver opened (and so under the same
// authorizer), stepped through SQLite's own calls: a row costs its values and no more. Values
// come out as Qt's driver gives them (integers as 64-bit, reals as doubles, texts, blobs as
// bytes, nulls as null texts); a statement that may write is declined.
class SqliteStatement : public LookupStatement
{
public:
    ~SqliteStatement() override;

    static Prepared prepare(const QSqlDatabase &database, const QString &text);

    using LookupStatement::read;
    vcl::Result<> read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink) override;

private:
    explicit SqliteStatement(sqlite3_stmt *statement);
    vcl::Result<> bind(const QVector<QVariant> &values);

    sqlite3_stmt *m_statement;
    QStringList m_columns;
};

} // namespace kit
