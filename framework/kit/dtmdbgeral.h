#pragma once

#include "databaseurl.h"
#include "readingconnection.h"

#include <QSet>
#include <QSqlDatabase>
#include <memory>
#include <vcl/datamodule.h>

namespace kit {
class ReadOnlyReads;
}
class TADOConnection;
class TIBDatabase;
class TIBTransaction;

// The shared data module: one read-only connection to the application's database, with the
// components adcGeral, dtbGeral and ibtGeral that screens' queries refer to, and the SQL dialect
// that tells a query which of its texts to run. The kit's queries read through it.
class TdtmDBGeral
    : public TDataModule
    , public kit::ReadingConnection
{
    Q_OBJECT
public:
    enum class Dialect { Default, Oracle, MSSQL, InterBase };

    explicit TdtmDBGeral(TComponent *owner = nullptr);
    ~TdtmDBGeral() override;

    TADOConnection *adcGeral = nullptr;
    TIBDatabase *dtbGeral = nullptr;
    TIBTransaction *ibtGeral = nullptr;

    // Opens the connection and checks the database: a regular file for an embedded one, and the
    // tables and columns the screens read. A failure raises EDatabaseError with a Portuguese
    // message naming the database (never the password).
    void open(const DatabaseUrl &url, const QString &password = QString());
    void close();
    bool isOpen() const override;
    QSqlDatabase database() const override;
    Dialect dialect() const { return m_dialect; }
    // The rules the server reads SQL text by.
    kit::SqlDialect sqlDialect() const override;
    static kit::SqlDialect sqlDialectOf(const DatabaseUrl &url);
    DatabaseUrl url() const { return m_url; }

    // Opens the same database again after the server dropped the connection; the reason
    // (password removed) on failure.
    vcl::Result<> reconnect() override;
    // True where a lost connection can come back: a database server, or Firebird's embedded
    // engine, whose client library may tear an attachment down under the program.
    bool canReconnect() const override
    {
        return isOpenedOnce() && (!m_url.isEmbedded() || m_url.kind() == DatabaseUrl::Kind::Firebird);
    }

    // The text without the password, for any message or log that may carry a driver's text.
    QString withoutSecrets(const QString &text) const override;
    static QString withoutSecrets(const QString &text, const QString &password);
    void whenClosing(QObject *context, std::function<void()> closing) override;
    // Every statement reads in a read-only transaction of its own, always rolled back; one run
    // while another's rows are still being read joins that one's transaction.
    vcl::Result<> beginReading(const QString &statement) override;
    void endReading() override;

    // What another connection to the same database needs: taken where the module lives, used
    // on any thread (a report's query runs on a thread and a connection of its own).
    struct ConnectionSetup
    {
        DatabaseUrl url;
        QString password;
    };
    ConnectionSetup connectionSetup() const { return {m_url, m_password}; }
    // Opens a connection named name in the calling thread, the way the shared one is opened
    // (same login, read-only). Raises EDatabaseError naming the database, never the password.
    static QSqlDatabase openConnection(const ConnectionSetup &setup, const QString &name);
    // Closes and removes a connection that openConnection opened, in the same thread.
    static void closeConnection(const QString &name);

    static QString connectionName();

signals:
    // The connection is about to go (closed or made anew): statements prepared on it go first.
    void connectionClosing();

public:
    // The user granted SELECT alone that screens log in as where the address names none.
    static QString readingUser();

private:
    bool isOpenedOnce() const { return !m_url.path().isEmpty(); }
    void connect(const DatabaseUrl &url, const QString &password);
    void removeConnection();

    Dialect m_dialect = Dialect::Default;
    DatabaseUrl m_url;
    QString m_password;
    // Each read in a read-only transaction of its own.
    std::unique_ptr<kit::ReadOnlyReads> m_reads;
};

extern TdtmDBGeral *dtmDBGeral;
