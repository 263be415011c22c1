/*
 * Opens a named database connection in the constructor, serves reads on it and closes it in the
 * destructor. The connection is kept by name and looked up at each use. beginReading and
 * endReading pass each read's bracket to m_reads.
 */
#include "reportconnection_p.h"

#include <QObject>

namespace report {

ReportConnection::ReportConnection(TdtmDBGeral::ConnectionSetup setup, QString name)
    : m_setup(std::move(setup))
    , m_name(std::move(name))
{
    TdtmDBGeral::openConnection(m_setup, m_name);
}

ReportConnection::~ReportConnection()
{
    // Statements still prepared on it go before the connection does.
    for (const Closing &entry : std::as_const(m_closing)) {
        // The callback may use its context object, so it is skipped when that object is gone.
        if (entry.context)
            entry.closing();
    }
    m_reads.closing(database());
    TdtmDBGeral::closeConnection(m_name);
}

QSqlDatabase ReportConnection::database() const
{
    // false keeps the lookup from opening a closed connection. No handle is kept as a member,
    // since Qt expects none left when a connection is removed.
    return QSqlDatabase::database(m_name, false);
}

bool ReportConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

kit::SqlDialect ReportConnection::sqlDialect() const
{
    return TdtmDBGeral::sqlDialectOf(m_setup.url);
}

vcl::Result<> ReportConnection::reconnect()
{
    return vcl::ResultError(QStringLiteral("a conexão do relatório não é refeita"));
}

QString ReportConnection::withoutSecrets(const QString &text) const
{
    return TdtmDBGeral::withoutSecrets(text, m_setup.password);
}

void ReportConnection::whenClosing(QObject *context, std::function<void()> closing)
{
    m_closing.append({context, std::move(closing)});
}

vcl::Result<> ReportConnection::beginReading(const QString &statement)
{
    return m_reads.begin(database(), statement);
}

void ReportConnection::endReading()
{
    m_reads.end();
}

} // namespace report
