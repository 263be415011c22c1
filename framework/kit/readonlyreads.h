#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vcl/result.h>

namespace kit {

class ReadOnlyTransaction;

// The reads of one connection, each in a read-only transaction (ReadOnlyTransaction): the
// first read opens it, one begun while another's rows are still being read joins it, and the
// last to end rolls it back. Firebird's classification of a text is kept per connection.
// Used on the thread that owns the connection.
class ReadOnlyReads
{
public:
    ReadOnlyReads();
    ~ReadOnlyReads();
    ReadOnlyReads(const ReadOnlyReads &) = delete;
    ReadOnlyReads &operator=(const ReadOnlyReads &) = delete;

    // Before statement is prepared on database; an error refuses it.
    vcl::Result<> begin(const QSqlDatabase &database, const QString &statement);
    void end();
    // The connection goes: what transaction is left is rolled back, and nothing is kept.
    void closing(const QSqlDatabase &database);

private:
    std::unique_ptr<ReadOnlyTransaction> m_reading;
    int m_readers = 0;
    QSet<QString> m_firebirdSelects;
};

} // namespace kit
