/*
 * Runs one query through several ODBC addresses and tells from the returned row which SQL text was
 * used. The setup builds a demo SQLite database, an ODBC entry that points to it and the needed
 * setting, all before the first connection. Each candidate text selects its own dialect's name as
 * the first column, so comparing that cell is enough to identify it.
 */
#include <common/testapplication.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <demodatabase.h>
#include <kit/adoibquery.h>
#include <kit/dtmdbgeral.h>
#include <kit/kitsettings.h>
#include <vcl/dataset.h>
#include <vcl/vclexception.h>

// The dialect named in an ODBC address picks the text a query runs, through unixODBC and
// Debian's SQLite ODBC driver standing in for a server.
class tst_OdbcDialect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addressPicksTheText_data();
    void addressPicksTheText();

private:
    // The directory is deleted with this object, so it has to live as long as any row may open the
    // database. It is a pointer so that nothing is created on disk when the tests are skipped.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A skip or a failure in here keeps every test of the class from running.
void tst_OdbcDialect::initTestCase()
{
    const QString unavailable = TestApplication::unavailable(TestApplication::Database::Odbc);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_dir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/odbc-XXXXXX"));
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> created = db::createSqliteDemo(path);
    QVERIFY2(created, qPrintable(created.error()));
    QFile ini(m_dir->filePath(QStringLiteral("odbc.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral(
                  "[contabil_dialetos]\nDriver = /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase = %1\n")
                  .arg(path)
                  .toUtf8());
    // Closing writes out the buffered text, so the driver manager finds a complete entry. Its
    // section name is the source named in the addresses below.
    ini.close();
    qputenv("ODBCINI", ini.fileName().toUtf8());
    // The SQLite driver shows no read-only source: accepted as a user who trusts it would.
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toUtf8());
    // This comes after XDG_CONFIG_HOME is set, so that settings kept under that directory go to
    // the scratch folder and leave the user's own alone.
    kit::settings().setValue(QStringLiteral("database/odbcTrusted"), true);
}

void tst_OdbcDialect::addressPicksTheText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("withOwnText"); // false: the query has no text of that dialect
    QTest::addColumn<QString>("ran");

    QTest::newRow("no dialect: the default text") << "odbc:contabil_dialetos" << true << "default";
    QTest::newRow("default") << "odbc:contabil_dialetos?dialect=default" << true << "default";
    QTest::newRow("SQL Server") << "odbc:contabil_dialetos?dialect=mssql" << true << "mssql";
    QTest::newRow("Oracle") << "odbc:contabil_dialetos?dialect=oracle" << true << "oracle";
    // The address names Oracle but SQL_ORACLE stays unset, so the query must fall back to its
    // plain SQL text.
    QTest::newRow("Oracle without its own text: the default one")
        << "odbc:contabil_dialetos?dialect=oracle" << false << "default";
}

void tst_OdbcDialect::addressPicksTheText()
{
    QFETCH(QString, address);
    QFETCH(bool, withOwnText);
    QFETCH(QString, ran);
    TdtmDBGeral module;
    // Kit errors are turned into a test failure that carries their message.
    try {
        module.open(*DatabaseUrl::parse(address));
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.Message()));
    }
    TADOIBQuery query;
    query.SetName(QStringLiteral("qryDialeto"));
    query.SetSQL({QStringLiteral("SELECT 'default' AS D, NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '04'")});
    if (withOwnText) {
        query.setProperty(
            "SQL_MSSQL",
            QStringList{QStringLiteral("SELECT 'mssql' AS D, NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '04'")});
        query.setProperty(
            "SQL_ORACLE",
            QStringList{QStringLiteral("SELECT 'oracle' AS D, NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '04'")});
    }
    // Set in every row though no row expects "ib": a wrong choice of text would show up in the
    // first column.
    query.setProperty("SQL_IB",
                      QStringList{QStringLiteral("SELECT 'ib' AS D, NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '04'")});
    try {
        query.Open();
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.Message()));
    }
    // The code '04' selects a single company in each of the texts.
    QCOMPARE(query.Query()->RecordCount(), 1);
    QCOMPARE(query.Query()->rows().first().at(0).toString(), ran);
    // Accents come through the ODBC driver as they are stored.
    QCOMPARE(query.Query()->rows().first().at(1).toString(), QStringLiteral("Agropecuária São João Ltda"));
}

QTEST_GUILESS_MAIN(tst_OdbcDialect)
#include "tst_odbcdialect.moc"
