#include <common/enumnames.h>

#include <QSqlDatabase>
#include <QTest>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <vcl/vclexception.h>

Q_DECLARE_METATYPE(DatabaseUrl::Kind)
Q_DECLARE_METATYPE(DatabaseUrl::OdbcDialect)

char *toString(DatabaseUrl::Kind kind)
{
    return enumName(kind, {"Sqlite", "Firebird", "PostgreSql", "Odbc"});
}

char *toString(DatabaseUrl::OdbcDialect dialect)
{
    return enumName(dialect, {"Default", "MSSQL", "Oracle"});
}

// Addresses of every kind of database, and the rule that a password never comes back in a
// text the program writes.
class tst_DatabaseUrl : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void refusedAddressesHideThePassword_data();
    void refusedAddressesHideThePassword();
    void failedConnectionsHideThePassword_data();
    void failedConnectionsHideThePassword();
    void wrongPasswordOnAServer_data();
    void wrongPasswordOnAServer();
};

void tst_DatabaseUrl::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DatabaseUrl::Kind>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("path");
    QTest::addColumn<DatabaseUrl::OdbcDialect>("odbcDialect");
    QTest::addColumn<QString>("shown");

    using K = DatabaseUrl::Kind;
    using D = DatabaseUrl::OdbcDialect;
    QTest::newRow("an SQLite file") << "sqlite:/dados/contabil.sqlite" << K::Sqlite << "" << -1 << ""
                                    << "/dados/contabil.sqlite" << D::Default << "sqlite:/dados/contabil.sqlite";
    QTest::newRow("an embedded Firebird file") << "firebird:/dados/contabil.fdb" << K::Firebird << "" << -1 << ""
                                               << "/dados/contabil.fdb" << D::Default << "firebird:/dados/contabil.fdb";
    QTest::newRow("a Firebird server with user and port")
        << "firebird://leitor@servidor:3051/srv/contabil.fdb" << K::Firebird << "servidor" << 3051 << "leitor"
        << "/srv/contabil.fdb" << D::Default << "firebird://leitor@servidor:3051/srv/contabil.fdb";
    QTest::newRow("a PostgreSQL server") << "postgresql://leitor@127.0.0.1:5433/contabil" << K::PostgreSql
                                         << "127.0.0.1" << 5433 << "leitor"
                                         << "contabil" << D::Default << "postgresql://leitor@127.0.0.1:5433/contabil";
    QTest::newRow("an ODBC source speaking the default text") << "odbc:Contabil" << K::Odbc << "" << -1 << ""
                                                              << "Contabil" << D::Default << "odbc:Contabil";
    QTest::newRow("an ODBC source speaking SQL Server's text")
        << "odbc:Contabil?dialect=mssql" << K::Odbc << "" << -1 << ""
        << "Contabil" << D::MSSQL << "odbc:Contabil?dialect=mssql";
    QTest::newRow("an ODBC source speaking Oracle's text")
        << "odbc:Contabil?dialect=ORACLE" << K::Odbc << "" << -1 << ""
        << "Contabil" << D::Oracle << "odbc:Contabil?dialect=oracle";
    QTest::newRow("an ODBC source named default explicitly")
        << "odbc:Contabil?dialect=default" << K::Odbc << "" << -1 << ""
        << "Contabil" << D::Default << "odbc:Contabil";
}

void tst_DatabaseUrl::addresses()
{
    QFETCH(QString, text);
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(text);
    QVERIFY2(url, qPrintable(url.error()));
    QTEST(url->kind(), "kind");
    QTEST(url->host(), "host");
    QTEST(url->port(), "port");
    QTEST(url->user(), "user");
    QTEST(url->path(), "path");
    QTEST(url->odbcDialect(), "odbcDialect");
    QTEST(url->toString(), "shown");
}

void tst_DatabaseUrl::refusedAddressesHideThePassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // what the message shows of the address

    QTest::newRow("firebird server") << "firebird://leitor:SeCrEt123@127.0.0.1:1/srv/x.fdb"
                                     << "firebird://leitor@127.0.0.1:1/srv/x.fdb";
    QTest::newRow("postgresql") << "postgresql://user:SeCrEt123@127.0.0.1:1/db"
                                << "postgresql://user@127.0.0.1:1/db";
    QTest::newRow("postgres, no user") << "postgres://:SeCrEt123@127.0.0.1/db"
                                       << "postgres://@127.0.0.1/db";
    QTest::newRow("a password holding '@', '/' and ':'") << "postgresql://user:Se@Cr/E:t123@host/db"
                                                         << "postgresql://user@host/db";
    QTest::newRow("postgresql, password as a setting") << "postgresql://user@host/db?password=SeCrEt123"
                                                       << "postgresql://user@host/db?password=";
    QTest::newRow("sqlite given as a server") << "sqlite://user:SeCrEt123@host/x.sqlite"
                                              << "sqlite://user@host/x.sqlite";
    QTest::newRow("odbc, password as a setting") << "odbc:Contabil?pwd=SeCrEt123"
                                                 << "odbc:Contabil?pwd=";
    QTest::newRow("odbc connection string") << "odbc:DSN=Contabil;UID=leitor;PWD=SeCrEt123"
                                            << "odbc:DSN=Contabil;UID=leitor;PWD=";
    QTest::newRow("an unknown scheme") << "mysql://root:SeCrEt123@host/db"
                                       << "mysql://root@host/db";
}

void tst_DatabaseUrl::refusedAddressesHideThePassword()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(text);
    const QString error = url.error();
    QVERIFY(!url);
    QVERIFY2(!error.contains(QLatin1String("Cr")) && !error.contains(QLatin1String("123")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1Char('\'') + shown + QLatin1Char('\'')), qPrintable(error));
}

void tst_DatabaseUrl::failedConnectionsHideThePassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("opening"); // the Portuguese sentence before the driver's text

    // Nothing listens on port 1; the drivers' own texts come back in the message.
    QTest::newRow("firebird server") << "firebird://leitor@127.0.0.1:1/srv/contabil.fdb"
                                     << "QIBASE"
                                     << "Não foi possível conectar ao servidor Firebird em 127.0.0.1:1. ";
    QTest::newRow("postgresql") << "postgresql://leitor@127.0.0.1:1/contabil"
                                << "QPSQL"
                                << "Não foi possível conectar ao servidor PostgreSQL em 127.0.0.1:1. ";
    QTest::newRow("odbc source that does not exist")
        << "odbc:NaoExisteSeCrEt123"
        << "QODBC"
        << "Não foi possível conectar à fonte de dados ODBC NaoExiste***. ";
    QTest::newRow("sqlite file whose name holds the password") << "sqlite:/nao/existe/SeCrEt123.sqlite"
                                                               << "QSQLITE"
                                                               << "";
}

void tst_DatabaseUrl::failedConnectionsHideThePassword()
{
    QFETCH(QString, address);
    QFETCH(QString, driver);
    QFETCH(QString, opening);
    if (!QSqlDatabase::isDriverAvailable(driver))
        QSKIP(qPrintable(driver + QStringLiteral(" is not installed")));
    TdtmDBGeral module;
    try {
        module.open(*DatabaseUrl::parse(address), QStringLiteral("SeCrEt123"));
        QFAIL("the connection opened");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message().startsWith(opening) && e.Message().size() > opening.size(), qPrintable(e.Message()));
        QVERIFY2(!e.Message().contains(QLatin1String("SeCrEt123")), qPrintable(e.Message()));
        if (opening.isEmpty())
            QVERIFY2(e.Message().contains(QLatin1String("***")) || e.Message().contains(address),
                     qPrintable(e.Message()));
    }
    QVERIFY(!module.isOpen());
}

void tst_DatabaseUrl::wrongPasswordOnAServer_data()
{
    QTest::addColumn<QString>("variable"); // the server's address, set by scripts/test
    QTest::newRow("postgresql") << "CONTABIL_TEST_POSTGRESQL";
    QTest::newRow("firebird server") << "CONTABIL_TEST_FIREBIRD_SERVER";
}

void tst_DatabaseUrl::wrongPasswordOnAServer()
{
    QFETCH(QString, variable);
    const QString address = qEnvironmentVariable(qPrintable(variable));
    if (address.isEmpty())
        QSKIP(qPrintable(variable + QStringLiteral(" is not set: scripts/test starts the server and sets it")));
    TdtmDBGeral module;
    const QString wrong
        = QStringLiteral("Errada-") + qEnvironmentVariable(qPrintable(variable + QStringLiteral("_PASSWORD")));
    try {
        module.open(*DatabaseUrl::parse(address), wrong);
        QFAIL("a wrong password was accepted");
    } catch (const EDatabaseError &e) {
        const DatabaseUrl url = *DatabaseUrl::parse(address);
        const QString server
            = url.kind() == DatabaseUrl::Kind::PostgreSql ? QStringLiteral("PostgreSQL") : QStringLiteral("Firebird");
        QVERIFY2(e.Message().startsWith(QStringLiteral("Não foi possível conectar ao servidor %1 em %2:%3. ")
                                            .arg(server, url.host())
                                            .arg(url.port())),
                 qPrintable(e.Message()));
        QVERIFY2(!e.Message().contains(wrong), qPrintable(e.Message()));
    }
    QVERIFY(!module.isOpen());
}

QTEST_GUILESS_MAIN(tst_DatabaseUrl)
#include "tst_databaseurl.moc"
