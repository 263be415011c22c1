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
    QTest::addColumn<QString>("error"); // a part of the refusal, where the script is refused

    QTest::newRow("statements end at a ';' closing the line")
        << "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
        << QStringList{"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"} << QString();
    QTest::newRow("a statement over several lines stays one")
        << "CREATE TABLE A (\n  X INTEGER,\n  Y INTEGER\n);\n"
        << QStringList{"CREATE TABLE A (\n  X INTEGER,\n  Y INTEGER\n)"} << QString();
    QTest::newRow("a ';' inside a line does not split") << "SELECT 1; SELECT 2;\n"
                                                        << QStringList{"SELECT 1; SELECT 2"} << QString();
    QTest::newRow("the last statement needs no ';'")
        << "SELECT 1;\nSELECT 2" << QStringList{"SELECT 1", "SELECT 2"} << QString();
    QTest::newRow("comments and blank statements are dropped")
        << "-- heading\n\nSELECT 1; -- why\n;\n/* block\n comment */ SELECT 2;\n"
        << QStringList{"SELECT 1", "SELECT 2"} << QString();
    QTest::newRow("a literal keeps ';', '--' and a doubled quote")
        << "INSERT INTO A VALUES ('x;\n-- not a comment', 'd''Ávila');\n"
        << QStringList{"INSERT INTO A VALUES ('x;\n-- not a comment', 'd''Ávila')"} << QString();
    QTest::newRow("Windows line ends") << "SELECT 1;\r\nSELECT\r\n 2;\r\n"
                                       << QStringList{"SELECT 1", "SELECT\n 2"} << QString();
    QTest::newRow("a ';' inside a quoted name does not split") << "SELECT \"A;\" FROM T;\n"
                                                               << QStringList{"SELECT \"A;\" FROM T"} << QString();
    QTest::newRow("a ';' inside a comment neither splits nor stays")
        << "SELECT 1 /* ;\n */ FROM T; -- ;\nSELECT 2;\n"
        << QStringList{"SELECT 1   FROM T", "SELECT 2"} << QString();
    QTest::newRow("an unterminated literal is refused, not run to the end")
        << "SELECT 1;\nSELECT 'abc;\nSELECT 2;\n"
        << QStringList{} << "texto literal aberto na linha 2";
    QTest::newRow("an unterminated comment is refused, not run to the end")
        << "SELECT 1;\n/* SELECT 2;\n"
        << QStringList{} << "comentário aberto na linha 2";
    QTest::newRow("nothing") << "  \n-- only a comment\n" << QStringList{} << QString();
}

void tst_SqlScript::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    const auto split = SqlScript::split(text);
    if (!error.isEmpty()) {
        QVERIFY2(!split, "the script is refused");
        QVERIFY2(split.error().contains(error), qPrintable(split.error()));
        return;
    }
    QVERIFY2(split, qPrintable(split.error()));
    QCOMPARE(*split, statements);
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
