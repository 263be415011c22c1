#pragma once

#include "databaseurl.h"

#include <QSqlDatabase>
#include <vcl/datamodule.h>

class TADOConnection;
class TIBDatabase;
class TIBTransaction;

// The shared data module: one read-only connection to the application's database, with the
// components adcGeral, dtbGeral and ibtGeral that screens' queries refer to, and the SQL dialect
// that tells a query which of its texts to run.
class TdtmDBGeral : public TDataModule
{
    Q_OBJECT
public:
    enum class Dialect { Default, Oracle, MSSQL, InterBase };

    explicit TdtmDBGeral(TComponent *owner = nullptr);
    ~TdtmDBGeral() override;

    TADOConnection *adcGeral = nullptr;
    TIBDatabase *dtbGeral = nullptr;
    TIBTransaction *ibtGeral = nullptr;

    // Opens the connection; a failure raises EDatabaseError naming the database (never the password).
    void open(const DatabaseUrl &url, const QString &password = QString());
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    Dialect dialect() const { return m_dialect; }
    DatabaseUrl url() const { return m_url; }

    static QString connectionName();
    // The user granted SELECT alone that screens log in as where the address names none.
    static QString readingUser();

private:
    Dialect m_dialect = Dialect::Default;
    DatabaseUrl m_url;
};

extern TdtmDBGeral *dtmDBGeral;
