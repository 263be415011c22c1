#include "readonlyreads.h"

#include "readonlytransaction_p.h"

namespace kit {

ReadOnlyReads::ReadOnlyReads()
    : m_reading(std::make_unique<ReadOnlyTransaction>())
{
}

ReadOnlyReads::~ReadOnlyReads() = default;

vcl::Result<> ReadOnlyReads::begin(const QSqlDatabase &database, const QString &statement)
{
    // Firebird's engine types a text the same way every time: each text is classified once
    // per connection.
    const bool firebird = database.driverName() == QLatin1String("QIBASE");
    if (!firebird || !m_firebirdSelects.contains(statement)) {
        // The first read opens the transaction; one run while it is open joins it (begin() on a
        // connection that holds one of ours opens nothing).
        ReadOnlyTransaction joined;
        if (vcl::Result<> begun = (m_readers == 0 ? m_reading.get() : &joined)->begin(database, statement); !begun)
            return begun;
        if (firebird) {
            if (m_firebirdSelects.size() >= 256)
                m_firebirdSelects.clear();
            m_firebirdSelects.insert(statement);
        }
    }
    ++m_readers;
    return vcl::ResultOk;
}

void ReadOnlyReads::end()
{
    if (m_readers == 0)
        return;
    if (--m_readers == 0)
        m_reading->end();
}

void ReadOnlyReads::closing(const QSqlDatabase &database)
{
    // The readers let their statements go before; what transaction is left goes with the connection.
    m_readers = 0;
    m_firebirdSelects.clear();
    ReadOnlyTransaction::endOn(database);
}

} // namespace kit
