// What a report query may be: one statement that reads. Words and semicolons inside literals,
// quoted names and comments do not count.
#include <QtTest>
#include <report/engine/readingsql_p.h>

class tst_ReadingSql : public QObject
{
    Q_OBJECT
private slots:
    void readingStatements_data();
    void readingStatements();
};

void tst_ReadingSql::readingStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("reads");
    QTest::newRow("a select") << "SELECT CDEMPRESA FROM EMPRESA" << true;
    QTest::newRow("lower case, leading blank lines") << "\n\n  select 1 from rdb$database" << true;
    QTest::newRow("a common table expression") << "WITH T AS (SELECT 1 AS X) SELECT X FROM T" << true;
    QTest::newRow("a select in parentheses") << "(SELECT 1) UNION (SELECT 2)" << true;
    QTest::newRow("one trailing semicolon") << "SELECT 1;" << true;
    QTest::newRow("a semicolon inside a literal") << "SELECT 'a;b' FROM EMPRESA" << true;
    QTest::newRow("a semicolon inside a quoted name") << "SELECT \"A;B\" FROM EMPRESA" << true;
    QTest::newRow("a doubled quote inside a literal") << "SELECT 'it''s; fine' FROM EMPRESA" << true;
    QTest::newRow("a comment before the select") << "-- the ledger\n/* by company */ SELECT 1" << true;
    QTest::newRow("a second statement after it") << "SELECT 1; DELETE FROM EMPRESA" << false;
    QTest::newRow("an insert") << "INSERT INTO EMPRESA VALUES ('99', 'X')" << false;
    QTest::newRow("a Firebird block") << "EXECUTE BLOCK AS BEGIN DELETE FROM EMPRESA; END" << false;
    QTest::newRow("a write hidden behind a comment") << "/* SELECT */ DELETE FROM EMPRESA" << false;
    QTest::newRow("a select word only inside a literal") << "'SELECT' ; DROP TABLE EMPRESA" << false;
    QTest::newRow("a copy of the database") << "VACUUM INTO '/tmp/copy.sqlite'" << false;
    QTest::newRow("nothing but a comment") << "-- nothing" << false;
    QTest::newRow("an unterminated comment swallows the rest") << "SELECT 1 /* ; DELETE FROM EMPRESA" << true;
}

void tst_ReadingSql::readingStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, reads);
    const QString why = report::whyNotReading(sql);
    QVERIFY2(why.isEmpty() == reads, qPrintable(why));
}

QTEST_GUILESS_MAIN(tst_ReadingSql)
#include "tst_readingsql.moc"
