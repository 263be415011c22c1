#include "sqlscript.h"

#include <QTest>

using db::SqlScript;

class tst_SqlScript : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void scriptsInTheLibrary();
};

void tst_SqlScript::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("statements end at a ';' closing the line")
        << "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
        << QStringList{"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"};
    QTest::newRow("a statement over several lines stays one")
        << "CREATE TABLE A (\n  X INTEGER,\n  Y INTEGER\n);\n"
        << QStringList{"CREATE TABLE A (\n  X INTEGER,\n  Y INTEGER\n)"};
    QTest::newRow("a ';' inside a line does not split")
        << "SELECT 1; SELECT 2;\n" << QStringList{"SELECT 1; SELECT 2"};
    QTest::newRow("the last statement needs no ';'")
        << "SELECT 1;\nSELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("comments and blank statements are dropped")
        << "-- heading\n\nSELECT 1; -- why\n;\n/* block\n comment */ SELECT 2;\n"
        << QStringList{"SELECT 1", "SELECT 2"};
    QTest::newRow("a literal keeps ';', '--' and a doubled quote")
        << "INSERT INTO A VALUES ('x;\n-- not a comment', 'd''Ávila');\n"
        << QStringList{"INSERT INTO A VALUES ('x;\n-- not a comment', 'd''Ávila')"};
    QTest::newRow("Windows line ends")
        << "SELECT 1;\r\nSELECT\r\n 2;\r\n" << QStringList{"SELECT 1", "SELECT\n 2"};
    QTest::newRow("an unterminated literal runs to the end")
        << "SELECT 'abc;\n" << QStringList{"SELECT 'abc;"};
    QTest::newRow("nothing") << "  \n-- only a comment\n" << QStringList{};
}

void tst_SqlScript::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(SqlScript::split(text), statements);
}

void tst_SqlScript::scriptsInTheLibrary()
{
    const QStringList schema = SqlScript::fromResource(QStringLiteral("schema.sql"));
    QVERIFY(!schema.isEmpty());
    for (const QString &statement : schema)
        QVERIFY2(statement.startsWith(QLatin1String("CREATE ")), qPrintable(statement));

    const QStringList demo = SqlScript::fromResource(QStringLiteral("demo.sql"));
    QVERIFY(demo.size() > 1000);
    for (const QString &statement : demo) {
        QVERIFY2(statement.startsWith(QLatin1String("INSERT INTO ")) && !statement.endsWith(QLatin1Char(';')),
                 qPrintable(statement));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("missing"));
    QVERIFY(SqlScript::fromResource(QStringLiteral("nothing.sql")).isEmpty());
}

QTEST_MAIN(tst_SqlScript)
#include "tst_sqlscript.moc"
