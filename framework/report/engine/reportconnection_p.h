#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <kit/dtmdbgeral.h>
#include <kit/readingconnection.h>

namespace report {

// The connection a report's query reads on: opened by its thread, the way the shared one is
// opened, and closed by it at the end of the run. Each run has a fresh one, so a lost
// connection is never made anew: the run fails with the database's message.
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

private:
    struct Closing
    {
        QPointer<QObject> context;
        std::function<void()> closing;
    };

    TdtmDBGeral::ConnectionSetup m_setup;
    QString m_name;
    QList<Closing> m_closing;
};

} // namespace report
