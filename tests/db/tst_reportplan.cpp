// The report's rows come from the demo database in the order of its pages without a sort: the
// index on company, account, date and number gives that order, which SQLite only takes when the
// report's text lets it use the index and the database has its statistics.
#include "demodatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>

// Builds a fresh demo database, loads the report definition and asks SQLite to explain the
// report's own SQL. The test then searches the text of that plan, so no report rows are fetched.
class tst_ReportPlan : public QObject
{
    Q_OBJECT

private slots:
    void readsInIndexOrderWithoutASort_data();
    void readsInIndexOrderWithoutASort();
};

void tst_ReportPlan::readsInIndexOrderWithoutASort_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("firstAccount");
    QTest::addColumn<QString>("lastAccount");
    QTest::addColumn<QString>("histories");
    // The account bounds are compared as text: "0" sorts no later than any code that starts with a
    // digit, and twenty z sort after all of them.
    QTest::newRow("a year, every account and history") << "2026-01-01"
                                                       << "2026-12-31"
                                                       << "0" << QString(20, QLatin1Char('z')) << "T";
    // The upper bound is again 20 characters long, 3 plus 17. It takes in "4.1.01", since '.'
    // sorts before 'z', and leaves out "4.2".
    QTest::newRow("a month of one group of accounts, two histories")
        << "2026-03-01"
        << "2026-03-31"
        << "4.1" << QStringLiteral("4.1") + QString(17, QLatin1Char('z')) << "0001,0003";
}

void tst_ReportPlan::readsInIndexOrderWithoutASort()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, firstAccount);
    QFETCH(QString, lastAccount);
    QFETCH(QString, histories);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> created = db::createSqliteDemo(path);
    QVERIFY2(created, qPrintable(created.error()));
    const std::unique_ptr<TReport> report = TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"));
    QVERIFY(report && report->dataSet());
    // Declared outside the block so that it outlives the database and query objects, which must be
    // gone before removeDatabase is called.
    QStringList plan;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plan"));
        database.setDatabaseName(path);
        QVERIFY2(database.open(), qPrintable(database.lastError().text()));
        QSqlQuery query(database);
        QVERIFY2(
            query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + report->dataSet()->sql().join(QLatin1Char('\n'))),
            qPrintable(query.lastError().text()));
        query.bindValue(QStringLiteral(":P_CDEMPRESA"), QStringLiteral("01"));
        query.bindValue(QStringLiteral(":P_DTINICIAL"), from);
        query.bindValue(QStringLiteral(":P_DTFINAL"), to);
        query.bindValue(QStringLiteral(":P_CDCONTINI"), firstAccount);
        query.bindValue(QStringLiteral(":P_CDCONTFIM"), lastAccount);
        query.bindValue(QStringLiteral(":P_CDHISTPADR"), histories);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step; the ones before it
        // are numbers.
        while (query.next())
            plan.append(query.value(3).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
    const QString text = plan.join(QLatin1Char('\n'));
    // Both checks are needed, because SQLite can use an index to find rows and still sort them
    // afterwards. It reports such a sort as "USE TEMP B-TREE FOR ORDER BY".
    QVERIFY2(text.contains(QLatin1String("IX_LANCCTBL_EMPRESA_CONTA")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")), qPrintable(text));
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_ReportPlan)
#include "tst_reportplan.moc"
