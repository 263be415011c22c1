// A report's queries read through the kit's reading path, as the designer's preview and every
// output run them: comments in the SQL bind as the author wrote them, and a query that writes
// anywhere in it, the main one or a lookup, is refused before it reaches the database.
#include <common/testapplication.h>

#include <QtTest>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace {

// Object text lines for an SQL text: each line quoted, its quotes doubled.
QString sqlLines(const QString &sql)
{
    // Splitting at line breaks and joining again keeps the SQL's own lines, and a comment opened
    // with two dashes depends on them because it ends where its line ends. The line it's a test
    // becomes 'it''s a test', indented by six spaces. The loop takes a copy of the line since
    // replace changes it in place.
    QStringList lines;
    for (QString line : sql.split(QLatin1Char('\n')))
        lines.append(QStringLiteral("      '") + line.replace(QLatin1Char('\''), QStringLiteral("''"))
                     + QLatin1Char('\''));
    return lines.join(QLatin1Char('\n'));
}

// Writes one query object with a single declared parameter, P_CDEMPRESA. Any other name after a
// colon in the SQL, such as one inside a comment, therefore has no parameter to bind to.
QString query(const char *name, const QString &sql)
{
    // Name and SQL go in through one arg call, which fills both places in a single pass. A percent
    // sign and digit inside the SQL would stay as they are, where two chained calls could replace
    // them.
    return QStringLiteral("  object %1: TReportQuery\n"
                          "    SQL.Strings = (\n%2)\n"
                          "    Params = <\n"
                          "      item\n"
                          "        DataType = ftString\n"
                          "        Name = 'P_CDEMPRESA'\n"
                          "        ParamType = ptInput\n"
                          "      end>\n"
                          "  end\n")
        .arg(QLatin1String(name), sqlLines(sql));
}

// Builds the smallest report that runs both queries' definitions: main becomes qryLanc, the
// report's DataSet, and lookup becomes qryNome, which no band shows. The detail band prints
// NRLANCCTBL, so a main query has to return a column of that name, by alias if need be.
std::shared_ptr<const TReport> reportOf(const QString &main, const QString &lookup)
{
    const QString text = QStringLiteral("object TESTE: TReport\n"
                                        "  Title = 'Teste'\n"
                                        "  DataSet = qryLanc\n")
        + query("qryLanc", main) + query("qryNome", lookup)
        + QStringLiteral("  object bndDetalhe: TReportBand\n"
                         "    BandType = rbDetail\n"
                         "    Height = 5\n"
                         "    object dbtNumero: TReportDBText\n"
                         "      Left = 0\n"
                         "      Width = 20\n"
                         "      Height = 5\n"
                         "      DataField = 'NRLANCCTBL'\n"
                         "    end\n"
                         "  end\n"
                         "end\n");
    return std::shared_ptr<const TReport>(TReport::fromText(text, QStringLiteral("TESTE")));
}

const QString kEntries
    = QStringLiteral("SELECT NRLANCCTBL FROM LANCCTBL WHERE CDEMPRESA = :P_CDEMPRESA ORDER BY NRLANCCTBL");
const QString kName = QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA");

} // namespace

// Every test works on a database opened by init and dropped by cleanup, so a row that did change
// data can't pass its connection on to the next one.
class tst_ReportReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void commentsBindAsWritten();
    void aWritingQueryIsRefusedBeforeItRuns_data();
    void aWritingQueryIsRefusedBeforeItRuns();
    void aCellOfBytesThatIsNoTextIsRefused();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_ReportReading::initTestCase_data()
{
    // Rows added in initTestCase_data are global to Qt Test, so the test functions run once for
    // each of these databases, combined with their own data rows.
    TestApplication::addDatabaseRows();
}

void tst_ReportReading::init()
{
    // Asked before the application is created: a database that can't be used here skips the test
    // instead of failing it.
    const QString unavailable = TestApplication::unavailable(TestApplication::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    app = std::make_unique<TestApplication>(TestApplication::currentDatabase());
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

void tst_ReportReading::cleanup()
{
    // Also right after a skip in init, when the pointer is still empty and reset does nothing.
    app.reset();
}

void tst_ReportReading::commentsBindAsWritten()
{
    // Each comment holds something that misleads a plain search for parameters. The apostrophe in
    // it's would open a string that swallows :P_CDEMPRESA, :P_NOTE would ask for a parameter
    // nobody declared, and the question mark would count as a positional one.
    const QString main = QStringLiteral("SELECT NRLANCCTBL FROM LANCCTBL -- it's the company's entries\n"
                                        "WHERE CDEMPRESA = :P_CDEMPRESA -- or :P_NOTE\n"
                                        "/* which ones? all of them */ ORDER BY NRLANCCTBL");
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("01"));
    QString error;
    // The expected count comes from a plain query with the value written in, past the report's
    // reading path. It must be above zero, or a parameter bound wrongly could match an equally
    // empty result.
    const int expected
        = app->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCCTBL WHERE CDEMPRESA = '01'"), &error).toInt();
    QVERIFY2(expected > 0, qPrintable(error));
    auto document = report::ReportDocument::create(reportOf(main, kName), params);
    // layoutSome works in portions and returns true once the layout is finished. The row count is
    // compared after that, when all rows have been read.
    while (!document->layoutSome(50)) {
    }
    QCOMPARE(document->rowCount(), expected);
}

void tst_ReportReading::aWritingQueryIsRefusedBeforeItRuns_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("lookup");
    // A piece of the refusal's text that tells which rule refused the query, so a row can't pass
    // on an unrelated database error.
    QTest::addColumn<QString>("why");
    // The statement starts with WITH, as a reading query may, and its condition is true for every
    // row: if it ran, it would empty LANCCTBL.
    QTest::newRow("a main query that deletes after a common table expression")
        << "WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)" << kName << "contém 'DELETE'";
    // Here even the outer statement is a SELECT, and the DELETE sits inside the parentheses, so
    // neither the first word nor the last statement gives it away.
    QTest::newRow("a main query that deletes inside a common table expression")
        << "WITH D AS (DELETE FROM LANCCTBL WHERE CDEMPRESA = :P_CDEMPRESA RETURNING NRLANCCTBL) SELECT NRLANCCTBL "
           "FROM D"
        << kName << "contém 'DELETE'";
    QTest::newRow("a main query that locks what it reads")
        << kEntries + " FOR UPDATE" << kName << "contém 'FOR UPDATE'";
    // The main query is a good one in this row and the next, so the refusal has to come from the
    // lookup.
    QTest::newRow("a lookup followed by a second statement") << kEntries << kName + ";\nDELETE FROM LANCCTBL"
                                                             << "único comando";
    QTest::newRow("a lookup that copies into a new table")
        << kEntries << "SELECT NMEMPRESA INTO COPIA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"
        << "contém 'INTO'";
}

void tst_ReportReading::aWritingQueryIsRefusedBeforeItRuns()
{
    QFETCH(QString, main);
    QFETCH(QString, lookup);
    QFETCH(QString, why);
    const QString entries = QStringLiteral("SELECT COUNT(*) FROM LANCCTBL");
    QString error;
    // Counted before the report runs, to be compared afterwards. An empty table would hide a
    // DELETE that got through, hence the check that it holds rows.
    const QVariant before = app->scalar(entries, &error);
    QVERIFY2(before.toInt() > 0, qPrintable(error));
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("02"));
    QString message;
    // Creation and layout are both inside the try, so the refusal may come from either. If nothing
    // is thrown the message stays empty and the check of its beginning fails.
    try {
        auto document = report::ReportDocument::create(reportOf(main, lookup), params);
        while (!document->layoutSome(50)) {
        }
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    // The message alone would not show whether the query ran first; the unchanged count does.
    QCOMPARE(app->scalar(entries, &error), before);
}

void tst_ReportReading::aCellOfBytesThatIsNoTextIsRefused()
{
    if (TestApplication::currentDatabase() != TestApplication::Database::Sqlite)
        QSKIP("SQLite's own blobs");
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("01"));
    // The alias puts the bytes in the column the detail band prints. The byte FF can't occur in
    // UTF-8, so the cell can't be taken for text.
    const QString bytes = QStringLiteral("SELECT X'FF00FE' AS NRLANCCTBL FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA");
    QString message;
    try {
        auto document = report::ReportDocument::create(reportOf(bytes, kName), params);
        while (!document->layoutSome(50)) {
        }
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    // The whole message is compared, with the column and the query that holds it. A report laid
    // out without an error leaves the message empty and fails here too.
    QCOMPARE(message,
             QStringLiteral("Não foi possível consultar o banco de dados: a coluna NRLANCCTBL (qryLanc) "
                            "guarda dados binários, não um texto."));
}

QTEST_MAIN(tst_ReportReading)
#include "tst_reportreading.moc"
