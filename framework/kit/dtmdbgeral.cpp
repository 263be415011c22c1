#include "dtmdbgeral.h"

#include "dbconnections.h"
#include "sqlitereading_p.h"

#include <QFileInfo>
#include <QSqlError>
#include <vcl/vclexception.h>

TdtmDBGeral *dtmDBGeral = nullptr;

TdtmDBGeral::TdtmDBGeral(TComponent *owner)
    : TDataModule(owner)
{
    SetName(QStringLiteral("dtmDBGeral"));
    adcGeral = new TADOConnection(this);
    adcGeral->SetName(QStringLiteral("adcGeral"));
    adcGeral->setParent(this);
    dtbGeral = new TIBDatabase(this);
    dtbGeral->SetName(QStringLiteral("dtbGeral"));
    dtbGeral->setParent(this);
    ibtGeral = new TIBTransaction(this);
    ibtGeral->SetName(QStringLiteral("ibtGeral"));
    ibtGeral->setParent(this);
    dtmDBGeral = this;
}

TdtmDBGeral::~TdtmDBGeral()
{
    close();
    if (dtmDBGeral == this)
        dtmDBGeral = nullptr;
}

QString TdtmDBGeral::readingUser()
{
    return QStringLiteral("CONTABIL_LEITOR");
}

QString TdtmDBGeral::connectionName()
{
    return QStringLiteral("dtmDBGeral");
}

void TdtmDBGeral::open(const DatabaseUrl &url, const QString &password)
{
    close();
    QString driver;
    Dialect dialect = Dialect::Default;
    switch (url.kind()) {
    case DatabaseUrl::Kind::Sqlite: driver = QStringLiteral("QSQLITE"); break;
    case DatabaseUrl::Kind::Firebird: driver = QStringLiteral("QIBASE"); dialect = Dialect::InterBase; break;
    case DatabaseUrl::Kind::PostgreSql: driver = QStringLiteral("QPSQL"); break;
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw EDatabaseError(QStringLiteral("Database driver %1 is not installed").arg(driver));
    if (url.kind() == DatabaseUrl::Kind::Sqlite && !QFileInfo::exists(url.path()))
        throw EDatabaseError(QStringLiteral("Database file %1 does not exist").arg(url.path()));

    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connectionName());
    db.setDatabaseName(url.path());
    if (!url.host().isEmpty())
        db.setHostName(url.host());
    if (url.port() >= 0)
        db.setPort(url.port());
    switch (url.kind()) {
    case DatabaseUrl::Kind::Sqlite:
        // Screens only read: the connection itself refuses writes.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        break;
    case DatabaseUrl::Kind::Firebird:
        // The reading user holds SELECT alone; the embedded engine checks its grants too.
        db.setUserName(url.user().isEmpty() ? readingUser() : url.user());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        break;
    case DatabaseUrl::Kind::PostgreSql:
        db.setUserName(url.user());
        db.setConnectOptions(QStringLiteral("options='-c default_transaction_read_only=on'"));
        break;
    }
    if (!password.isEmpty())
        db.setPassword(password);
    if (!db.open()) {
        const QString why = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
        throw EDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(url.toString(), why));
    }
    if (url.kind() == DatabaseUrl::Kind::Sqlite) {
        QString why;
        if (!kit::allowReadingOnly(db, &why)) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName());
            throw EDatabaseError(QStringLiteral("Cannot open the database %1 for reading only: %2").arg(url.toString(), why));
        }
    }
    m_url = url;
    m_dialect = dialect;
}

void TdtmDBGeral::close()
{
    if (!QSqlDatabase::contains(connectionName()))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}

bool TdtmDBGeral::isOpen() const
{
    return QSqlDatabase::contains(connectionName()) && QSqlDatabase::database(connectionName(), false).isOpen();
}

QSqlDatabase TdtmDBGeral::database() const
{
    return QSqlDatabase::database(connectionName(), false);
}
