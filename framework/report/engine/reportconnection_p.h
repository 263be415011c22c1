#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <kit/dtmdbgeral.h>
#include <kit/readingconnection.h>
#include <kit/readonlyreads.h>

namespace report {

// The connection a report's query reads on: opened by its thread, the way the shared one is
// opened (the same login, read-only), and closed by it at the end of the run. Every read runs
// in a read-only transaction of its own, as on the shared connection. Each run has a fresh
// connection, so a lost one is never made anew: the run fails with the database's message.
class ReportConnection : public kit::ReadingConnection
{
public:
    // Raises EDatabaseError naming the database, never the password.
    ReportConnection(TdtmDBGeral::ConnectionSetup setup, QString name);
    ~ReportConnection() override;
    ReportConnection(const ReportConnection &) = delete;
    ReportConnection &operator=(const ReportConnection &) = delete;

    QSqlDatabase database() const override;
    bool isOpen() const override;
    kit::SqlDialect sqlDialect() const override;
    bool canReconnect() const override { return false; }
    vcl::Result<> reconnect() override;
    QString withoutSecrets(const QString &text) const override;
    void whenClosing(QObject *context, std::function<void()> closing) override;
    vcl::Result<> beginReading(const QString &statement) override;
    void endReading() override;

private:
    struct Closing
    {
        QPointer<QObject> context;
        std::function<void()> closing;
    };

    TdtmDBGeral::ConnectionSetup m_setup;
    QString m_name;
    QList<Closing> m_closing;
    kit::ReadOnlyReads m_reads;
};

} // namespace report
