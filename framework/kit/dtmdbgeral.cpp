/*
 * Runs the shared, named Qt SQL connection and opens further ones in the same way for other
 * threads. open() checks the file, connects, checks the tables and the login, and only then
 * records the address and dialect. openConnection() does the driver work for both uses: it turns a
 * DatabaseUrl into driver settings, opens, and throws with the password masked. The shared
 * connection lives in Qt's registry under its name, not in a member, so methods look it up each
 * time. removeConnection() takes it down, warning the users of its statements first.
 */
#include "dtmdbgeral.h"

#include "databasecheck_p.h"
#include "dbconnections.h"
#include "keptsignals_p.h"
#include "kitsettings.h"
#include "readonlyreads.h"
#include "readonlytransaction_p.h"
#include "sqlitereading_p.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <vcl/vclexception.h>

// Set by the constructor and cleared by the destructor, so code that uses it must allow for null
// outside the module's life.
TdtmDBGeral *dtmDBGeral = nullptr;

namespace {

QString driverOf(DatabaseUrl::Kind kind)
{
    switch (kind) {
    case DatabaseUrl::Kind::Sqlite: return QStringLiteral("QSQLITE");
    case DatabaseUrl::Kind::Firebird: return QStringLiteral("QIBASE");
    case DatabaseUrl::Kind::PostgreSql: return QStringLiteral("QPSQL");
    case DatabaseUrl::Kind::Odbc: return QStringLiteral("QODBC");
    }
    return {};
}

// SQLite, PostgreSQL and an ODBC source of no particular dialect share Default. InterBase is given
// to Firebird alone, which is how TIBDatabase and TADOConnection tell whose connection is open.
TdtmDBGeral::Dialect dialectOf(const DatabaseUrl &url)
{
    switch (url.kind()) {
    case DatabaseUrl::Kind::Firebird: return TdtmDBGeral::Dialect::InterBase;
    case DatabaseUrl::Kind::Odbc:
        switch (url.odbcDialect()) {
        case DatabaseUrl::OdbcDialect::MSSQL: return TdtmDBGeral::Dialect::MSSQL;
        case DatabaseUrl::OdbcDialect::Oracle: return TdtmDBGeral::Dialect::Oracle;
        case DatabaseUrl::OdbcDialect::Default: break;
        }
        break;
    case DatabaseUrl::Kind::Sqlite:
    case DatabaseUrl::Kind::PostgreSql: break;
    }
    return TdtmDBGeral::Dialect::Default;
}

// Everything but the name, the password and the options.
void setAddress(QSqlDatabase &db, const DatabaseUrl &url)
{
    // Host and port are set only when the address gives them; a negative port means none, and the
    // driver then uses its own default.
    if (!url.host().isEmpty())
        db.setHostName(url.host());
    if (url.port() >= 0)
        db.setPort(url.port());
    switch (url.kind()) {
    case DatabaseUrl::Kind::Sqlite: {
        bool isUri = false;
        // sqliteOpenName() decides whether the name is a URI, and the URI option must go with it,
        // or SQLite would take the text for a plain file name.
        db.setDatabaseName(kit::sqliteOpenName(url.path(), &isUri));
        // The authorizer set after opening is what keeps the connection from writing.
        db.setConnectOptions(isUri ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")
                                   : QStringLiteral("QSQLITE_OPEN_READONLY"));
        break;
    }
    case DatabaseUrl::Kind::Firebird:
        db.setDatabaseName(url.path());
        // The reading user holds SELECT alone; the embedded engine checks its grants too.
        db.setUserName(url.user().isEmpty() ? TdtmDBGeral::readingUser() : url.user());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        break;
    case DatabaseUrl::Kind::PostgreSql:
        db.setDatabaseName(url.path());
        db.setUserName(url.user().isEmpty() ? TdtmDBGeral::readingUser().toLower() : url.user());
        // The reading role can write nothing anyway; this refuses a write before it is tried.
        db.setConnectOptions(QStringLiteral("options='-c default_transaction_read_only=on';connect_timeout=10"));
        break;
    case DatabaseUrl::Kind::Odbc:
        db.setDatabaseName(url.path());
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=10"));
        break;
    }
}

// The Portuguese sentence a connection failure opens with; the driver's own text follows it.
QString couldNotConnect(const DatabaseUrl &url)
{
    // The defaults serve the message only: with no host and port -1, PostgreSQL reads
    // "localhost:5432".
    const auto server = [&url](const char *name, int defaultPort) {
        const QString host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        return QStringLiteral("Não foi possível conectar ao servidor %1 em %2:%3.")
            .arg(QLatin1String(name), host)
            .arg(url.port() >= 0 ? url.port() : defaultPort);
    };
    switch (url.kind()) {
    case DatabaseUrl::Kind::PostgreSql: return server("PostgreSQL", 5432);
    case DatabaseUrl::Kind::Firebird:
        // An embedded Firebird has no server to name, so it falls through to the sentence about
        // opening a database.
        if (!url.isEmbedded())
            return server("Firebird", 3050);
        break;
    case DatabaseUrl::Kind::Odbc:
        return QStringLiteral("Não foi possível conectar à fonte de dados ODBC %1.").arg(url.path());
    case DatabaseUrl::Kind::Sqlite: break;
    }
    return QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(url.toString());
}

// An ODBC source nothing shows to be read-only is taken only where the user says so.
kit::OdbcTrust odbcTrust()
{
    return kit::settings().value(QStringLiteral("database/odbcTrusted"), false).toBool() ? kit::OdbcTrust::Trusted
                                                                                         : kit::OdbcTrust::Checked;
}

} // namespace

TdtmDBGeral::TdtmDBGeral(TComponent *owner)
    : TDataModule(owner)
    , m_reads(std::make_unique<kit::ReadOnlyReads>())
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
    // Closing comes first, while m_reads still exists to be told of it. The global is cleared only
    // if no later module has taken it over.
    close();
    if (dtmDBGeral == this)
        dtmDBGeral = nullptr;
}

QString TdtmDBGeral::connectionName()
{
    return QStringLiteral("dtmDBGeral");
}

QString TdtmDBGeral::readingUser()
{
    return QStringLiteral("CONTABIL_LEITOR");
}

QString TdtmDBGeral::withoutSecrets(const QString &text) const
{
    return withoutSecrets(text, m_password);
}

QString TdtmDBGeral::withoutSecrets(const QString &text, const QString &password)
{
    QString result = DatabaseUrl::withoutPassword(text);
    // An empty password must be skipped: replacing an empty string would put the asterisks between
    // all the characters.
    if (!password.isEmpty())
        result.replace(password, QStringLiteral("***"));
    return result;
}

void TdtmDBGeral::open(const DatabaseUrl &url, const QString &password)
{
    close();
    // Stored before anything can fail, so that withoutSecrets() can mask it in the messages thrown
    // below.
    m_password = password;
    const QString problem = kit::checkDatabaseFile(url);
    if (!problem.isEmpty())
        throw EDatabaseError(withoutSecrets(problem));
    connect(url, password);
    QString missing = kit::checkScreenTables(database(), url.toString());
    // The login is checked only when the tables are in order, so the user gets one reason at a
    // time.
    if (missing.isEmpty())
        missing = kit::checkReadingLogin(database(), url, odbcTrust());
    if (!missing.isEmpty()) {
        removeConnection();
        throw EDatabaseError(withoutSecrets(missing));
    }
    // Recorded last: after a failed open the address is still the empty one close() left, so
    // canReconnect() answers false.
    m_url = url;
    m_dialect = dialectOf(url);
}

void TdtmDBGeral::connect(const DatabaseUrl &url, const QString &password)
{
    openConnection({url, password}, connectionName());
}

QSqlDatabase TdtmDBGeral::openConnection(const ConnectionSetup &setup, const QString &name)
{
    const DatabaseUrl &url = setup.url;
    const QString driver = driverOf(url.kind());
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw EDatabaseError(QStringLiteral("O controlador de banco de dados %1 não está instalado.").arg(driver));
    // Qt ties a connection to the thread that adds it, so this runs in the thread that will query.
    // A connection already under this name would be replaced, which is why open() closes first.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    setAddress(db, url);
    if (!setup.password.isEmpty())
        db.setPassword(setup.password);
    QString why;
    bool opened = false;
    {
        const kit::KeptSignals keptSignals;
        opened = db.open();
    }
    if (!opened)
        why = db.lastError().text();
    else if (url.kind() == DatabaseUrl::Kind::Sqlite) {
        // An SQLite connection that cannot be limited to reading counts as a failed open and is
        // never handed out.
        if (const vcl::Result<> reading = kit::allowReadingOnly(db); !reading)
            why = QStringLiteral("não foi possível restringir a conexão à leitura: %1").arg(reading.error());
    }
    if (!why.isEmpty()) {
        // The local handle must let go before the name is removed, since Qt warns of a connection
        // still in use. The driver's text is already copied into why.
        db = QSqlDatabase();
        closeConnection(name);
        throw EDatabaseError(
            withoutSecrets(QStringLiteral("%1 %2").arg(couldNotConnect(url), why.simplified()), setup.password));
    }
    return db;
}

void TdtmDBGeral::closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The false keeps Qt from opening a closed connection just to close it. The block ends the
        // handle's life before removeDatabase() runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // A driver may refuse to disconnect inside a transaction.
        kit::ReadOnlyTransaction::endOn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

vcl::Result<> TdtmDBGeral::reconnect()
{
    if (!canReconnect())
        return vcl::ResultError(QStringLiteral("a conexão não pode ser refeita"));
    // Only the connection goes, not the address or password, so after a failure here another
    // attempt can be made. The checks of open() are not repeated.
    removeConnection();
    try {
        connect(m_url, m_password);
    } catch (const Exception &e) {
        return vcl::ResultError(e.Message());
    }
    return vcl::ResultOk;
}

void TdtmDBGeral::whenClosing(QObject *context, std::function<void()> closing)
{
    // Qualified because the class's own connect(url, password) hides QObject's. The callback
    // lapses when context is destroyed.
    QObject::connect(this, &TdtmDBGeral::connectionClosing, context, std::move(closing));
}

vcl::Result<> TdtmDBGeral::beginReading(const QString &statement)
{
    return m_reads->begin(database(), statement);
}

void TdtmDBGeral::endReading()
{
    m_reads->end();
}

kit::SqlDialect TdtmDBGeral::sqlDialect() const
{
    return sqlDialectOf(m_url);
}

// Finer than dialectOf(): SQLite and PostgreSQL each get their own rules here, and only an ODBC
// source of unstated dialect is read as Standard.
kit::SqlDialect TdtmDBGeral::sqlDialectOf(const DatabaseUrl &url)
{
    switch (url.kind()) {
    case DatabaseUrl::Kind::Sqlite: return kit::SqlDialect::Sqlite;
    case DatabaseUrl::Kind::Firebird: return kit::SqlDialect::Firebird;
    case DatabaseUrl::Kind::PostgreSql: return kit::SqlDialect::PostgreSql;
    case DatabaseUrl::Kind::Odbc:
        switch (url.odbcDialect()) {
        case DatabaseUrl::OdbcDialect::MSSQL: return kit::SqlDialect::SqlServer;
        case DatabaseUrl::OdbcDialect::Oracle: return kit::SqlDialect::Oracle;
        case DatabaseUrl::OdbcDialect::Default: break;
        }
        break;
    }
    return kit::SqlDialect::Standard;
}

void TdtmDBGeral::removeConnection()
{
    // With no connection nothing is announced, so calling close() twice emits connectionClosing
    // once.
    if (!QSqlDatabase::contains(connectionName()))
        return;
    // The order matters: statements prepared on the connection go first, then the reading
    // transactions, and the connection last.
    emit connectionClosing();
    m_reads->closing(database());
    closeConnection(connectionName());
}

void TdtmDBGeral::close()
{
    removeConnection();
    // Forgetting the address and password is what sets this apart from removeConnection():
    // reconnect() is refused until the next open().
    m_url = DatabaseUrl();
    m_password.clear();
}

bool TdtmDBGeral::isOpen() const
{
    // Asks without side effect: the false stops Qt from opening the connection as it is looked up.
    return QSqlDatabase::contains(connectionName()) && QSqlDatabase::database(connectionName(), false).isOpen();
}

QSqlDatabase TdtmDBGeral::database() const
{
    return QSqlDatabase::database(connectionName(), false);
}
