// A column the definition names that its query does not return is an error naming the element
// and the column as soon as the query has run, before any page or file is made; never a column
// left silently empty.
#include <common/testapplication.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace {

// A report on the demo entries; slot is replaced by the row's element or band lines.
QString definition(const QString &groupExpression, const QString &detail, const QString &footer)
{
    // All three placeholders are filled by one call of arg(), so a % sign inside an argument would
    // not be taken for a placeholder. %1 lands in the group header's Expression, %2 inside the
    // detail band and %3 inside the group footer. qryLanc returns three columns and qryEmpresa
    // just NMEMPRESA; the rows of the test rely on CDEMPRESA being in the first query and not in
    // the second.
    return QStringLiteral(R"(object COLUNAS: TReport
  DataSet = qryLanc
  object qryLanc: TReportQuery
    SQL.Strings = (
      'SELECT CDEMPRESA, NRLANCCTBL, VLLANCCTBL FROM LANCCTBL ORDER BY CDEMPRESA')
  end
  object qryEmpresa: TReportQuery
    SQL.Strings = (
      'SELECT NMEMPRESA FROM EMPRESA')
  end
  object bndEmpresa: TReportBand
    BandType = rbGroupHeader
    Expression = '%1'
  end
  object bndLinha: TReportBand
    BandType = rbDetail
    object dbtNumero: TReportDBText
      DataField = 'NRLANCCTBL'
    end
%2
  end
  object bndTotal: TReportBand
    BandType = rbGroupFooter
    GroupHeader = bndEmpresa
%3
  end
end
)")
        .arg(groupExpression, detail, footer);
}

// Builds one element block, indented to sit inside a band of definition(). The caller's lines
// carry their own six spaces and have no line break at the end, since the text around %2 and %3
// already supplies one.
QString element(const QString &name, const QString &className, const QString &lines)
{
    return QStringLiteral("    object %1: %2\n      Left = 40\n%3\n    end").arg(name, className, lines);
}

} // namespace

class tst_ColumnCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unknownColumnsAreRefusedBeforeAnyPage_data();
    void unknownColumnsAreRefusedBeforeAnyPage();
    void theRowsOfAFileAreCheckedAlike();

private:
    // Made in initTestCase instead of with the class, so that a failed start stops the run with
    // the application's own error text.
    std::unique_ptr<TestApplication> app;
};

void tst_ColumnCheck::initTestCase()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

// Rows pair a definition with the exact message expected. The two valid rows come first and show
// that the definition itself runs, so a refusal in the later rows comes from the one name changed
// there.
void tst_ColumnCheck::unknownColumnsAreRefusedBeforeAnyPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: the report runs

    const QString field = element(QStringLiteral("dbtValor"), QStringLiteral("TReportDBText"),
                                  QStringLiteral("      DataField = 'VLLANCCTBL'"));
    const QString sum = element(QStringLiteral("expSoma"), QStringLiteral("TReportExpr"),
                                QStringLiteral("      Function = efSum\n      DataField = 'VLLANCCTBL'"));
    QTest::newRow("every column known") << definition("CDEMPRESA", field, sum) << QString();
    // Column names match whatever their case: cdempresa finds CDEMPRESA.
    QTest::newRow("known in another case") << definition("cdempresa", field, sum) << QString();
    QTest::newRow("a field of no column")
        << definition("CDEMPRESA", element("dbtNada", "TReportDBText", "      DataField = 'NAOEXISTE'"), sum)
        << "Definição de relatório inválida: COLUNAS: dbtNada: DataField = 'NAOEXISTE': a consulta qryLanc não tem "
           "essa coluna.";
    // CDEMPRESA is a column of qryLanc, the report's own query, but not of qryEmpresa. The row
    // fails if the check looks in the DataSet instead of in the element's LookupQuery.
    QTest::newRow("a lookup field of no column of its query")
        << definition("CDEMPRESA",
                      element("dbtEmpresa", "TReportDBText",
                              "      LookupQuery = 'qryEmpresa'\n      DataField = 'CDEMPRESA'"),
                      sum)
        << "Definição de relatório inválida: COLUNAS: dbtEmpresa: DataField = 'CDEMPRESA': a consulta qryEmpresa não "
           "tem essa coluna.";
    QTest::newRow("a sum of no column") << definition(
        "CDEMPRESA", field, element("expSoma", "TReportExpr", "      Function = efSum\n      DataField = 'VLNADA'"))
                                        << "Definição de relatório inválida: COLUNAS: expSoma: DataField = 'VLNADA': a "
                                           "consulta qryLanc não tem essa coluna.";
    // Here the wrong name is in a band, so the message names bndEmpresa and its Expression instead
    // of an element and its DataField.
    QTest::newRow("a group of no column") << definition("CDNADA", field, sum)
                                          << "Definição de relatório inválida: COLUNAS: bndEmpresa: Expression = "
                                             "'CDNADA': a consulta qryLanc não tem essa coluna.";
}

// Drives the layout to its end or to the first EDefinitionError. An exception of another type is
// not caught here, so it cannot pass for the expected refusal.
void tst_ColumnCheck::unknownColumnsAreRefusedBeforeAnyPage()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    std::shared_ptr<const TReport> report(TReport::fromText(text, QStringLiteral("colunas.rep")));
    // The query runs on a thread of its own: what the check finds comes out of the layout,
    // once the columns are known and before any page.
    auto document = report::ReportDocument::create(report, TParams());
    // Stays empty when nothing is thrown, which is what the valid rows expect in error.
    QString raised;
    try {
        while (!document->layoutSome(100)) {
            // While the query's thread has nothing to give yet, qWait runs the event loop and
            // keeps this loop from spinning.
            if (document->isWaiting())
                QTest::qWait(1);
        }
    } catch (const EDefinitionError &e) {
        raised = e.Message();
    }
    QCOMPARE(raised, error);
    // A valid report has to yield pages, otherwise an empty message could also mean that nothing
    // was laid out. A refused one must not have made a single page.
    if (error.isEmpty())
        QVERIFY(document->pageCount() > 0);
    else
        QCOMPARE(document->pageCount(), 0);
}

// The same wrong column through the CSV path, which has no pages: the error arrives as a message
// to the user and not as an exception to the caller.
void tst_ColumnCheck::theRowsOfAFileAreCheckedAlike()
{
    // The footer is left empty so that dbtNada is the one wrong name in the definition.
    const QString text
        = definition("CDEMPRESA", element("dbtNada", "TReportDBText", "      DataField = 'NAOEXISTE'"), QString());
    std::shared_ptr<const TReport> report(TReport::fromText(text, QStringLiteral("colunas.rep")));
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/columns-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("linhas.csv"));
    report::ReportJob *job
        = report::startSaveAs(report, TParams(), QStringLiteral("Linhas"), file, report::ReportAction::SaveAs, nullptr);
    QVERIFY(job);
    QSignalSpy finished(job, &report::ReportJob::finished);
    // The job may be done before the spy is connected, and its signal would then be missed;
    // isFinished() is asked first, and the wait of up to 30 seconds follows if it says no.
    QVERIFY(job->isFinished() || finished.wait(30000));
    // The whole list is compared, so a second message, or the same one shown twice, fails too.
    QCOMPARE(app->messages()->texts(),
             QStringList{"Definição de relatório inválida: COLUNAS: dbtNada: DataField = 'NAOEXISTE': a consulta "
                         "qryLanc não tem essa coluna."});
    // Hidden files are listed as well, so that a temporary file with a leading dot left behind by
    // the job is noticed.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(tst_ColumnCheck)
#include "tst_columncheck.moc"
