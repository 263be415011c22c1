// The report CTB443 as the accountant gets it: the screen filled with key presses, the report
// buttons clicked, and the PDF that comes out read back as text; on SQLite and Firebird embedded.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/btnpesquisa.h>
#include <kit/datafolders.h>
#include <kit/dateeditplus.h>
#include <report/engine/reportdocument.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/radiobutton.h>
#include <vcl/speedbutton.h>

namespace {

// The text of a PDF as pdftotext lays it out, with the number of pages.
struct PdfText
{
    QString text;
    int pages = 0;
};

PdfText readPdf(const QString &file)
{
    PdfText result;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            result.pages = line.mid(6).trimmed().toInt();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished();
    result.text = QString::fromUtf8(text.readAllStandardOutput());
    return result;
}

// A readable difference of two texts, for the failure message.
QString unifiedDiff(const QString &expected, const QString &actual)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("expected.txt")), b = dir.filePath(QStringLiteral("actual.txt"));
    for (const auto &[path, text] : {std::pair{a, expected}, std::pair{b, actual}}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), a, b});
    diff.waitForFinished();
    return QString::fromUtf8(diff.readAllStandardOutput());
}

const QString kSourceReports = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");

} // namespace

class tst_Ctb443Report : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initTestCase_data();
    void init();
    void cleanup();

    void demoReportMatchesTheKeptText();
    void listedEntriesAreExactlyThoseTheRulesSelect();
    void printWritesThePagesToThePrinterChosen();
    void noEntriesGiveOnePageSayingSo();
    void saveAsTitlesThePagesWithTheAnswer();
    void cancelledQuestionsWriteNothing_data();
    void cancelledQuestionsWriteNothing();
    void refusedPrintReachesNeitherTheReportNorTheBinding();

private:
    void fill(const QString &company, const QString &first, const QString &last, const QString &from,
              const QString &to)
    {
        reportscreen::fill(form, company, first, last, from, to);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString saveAs(const QString &name);

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_Ctb443Report::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

void tst_Ctb443Report::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_Ctb443Report::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    stHist.clear();
    kit::setFolderOverride(QStringLiteral("reports"), kSourceReports);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/ctb443-XXXXXX"));
    QVERIFY(out->isValid());
}

void tst_Ctb443Report::cleanup()
{
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

QString tst_Ctb443Report::saveAs(const QString &name)
{
    reports->saveFile = out->filePath(name);
    click(form->sbtSalvarComo);
    if (!RecordingReportPresenter::waitForJobs())
        return QString();
    return reports->saveFile;
}

void tst_Ctb443Report::demoReportMatchesTheKeptText()
{
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("30062026"));
    const QString file = saveAs(QStringLiteral("demo.pdf"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QCOMPARE(reports->written.size(), 1);
    QFile::remove(TestApplication::scratchRoot() + QStringLiteral("/ctb443-demo.pdf"));
    QFile::copy(file, TestApplication::scratchRoot() + QStringLiteral("/ctb443-demo.pdf")); // to look at
    const PdfText pdf = readPdf(file);
    const QString actual = QStringLiteral("Páginas: %1\n").arg(pdf.pages) + pdf.text;
    const QString goldenPath = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/golden/ctb443-demo.txt");
    if (qEnvironmentVariableIsSet("CONTABIL_UPDATE_GOLDEN")) {
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(actual.toUtf8());
    }
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), "the kept text is missing: run with CONTABIL_UPDATE_GOLDEN=1");
    const QString expected = QString::fromUtf8(golden.readAll());
    QVERIFY2(actual == expected, qPrintable(unifiedDiff(expected, actual)));
    QCOMPARE(reports->written.first().pages, pdf.pages);
    QCOMPARE(reports->written.first().rows, 26);
}

void tst_Ctb443Report::listedEntriesAreExactlyThoseTheRulesSelect()
{
    // July 2026 holds no demo entries: only these, each marked in its complement.
    const QStringList fixture = {
        "INSERT INTO LANCCTBL VALUES ('01', 9001, '2026-07-01', '4.1.01.001.0001', 'D', 10.00, '0001', 'SEL-first-day')",
        "INSERT INTO LANCCTBL VALUES ('01', 9002, '2026-07-31', '4.1.02.001.0003', 'C', 20.00, '0003', 'SEL-last-day')",
        "INSERT INTO LANCCTBL VALUES ('01', 9003, '2026-07-10', '4.1.01.001.0002', 'D', 30.00, '0001', 'OUT-allocated')",
        "INSERT INTO LANCCCUSTO VALUES ('01', 9003, '100', 30.00)",
        "INSERT INTO LANCCTBL VALUES ('02', 9004, '2026-07-10', '4.1.01.001.0001', 'D', 40.00, '0001', 'OUT-company')",
        "INSERT INTO LANCCTBL VALUES ('01', 9005, '2026-06-30', '4.1.01.001.0001', 'D', 50.00, '0001', 'OUT-before')",
        "INSERT INTO LANCCTBL VALUES ('01', 9006, '2026-08-01', '4.1.01.001.0001', 'D', 60.00, '0001', 'OUT-after')",
        "INSERT INTO LANCCTBL VALUES ('01', 9007, '2026-07-10', '3.1.01.001.0001', 'D', 70.00, '0001', 'OUT-account')",
        "INSERT INTO LANCCTBL VALUES ('01', 9008, '2026-07-10', '4.1.01.001.0001', 'D', 80.00, '0002', 'OUT-history')",
        "INSERT INTO LANCCTBL VALUES ('01', 9009, '2026-07-10', '4.1.03.001.0001', 'D', 90.00, '0001', 'OUT-no-cost-centre')",
    };
    for (const QString &sql : fixture) {
        QString error;
        QVERIFY2(app->execute(sql, &error), qPrintable(error));
    }
    fill(QStringLiteral("1"), QStringLiteral("41"), QStringLiteral("41"), QStringLiteral("01072026"),
         QStringLiteral("31072026"));
    click(form->rbtLista);
    app->searches()->codes = {QStringLiteral("0001"), QStringLiteral("0003")};
    click(form->btnLista);
    const QString file = saveAs(QStringLiteral("selection.pdf"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    const QString text = readPdf(file).text;
    QVERIFY2(text.contains(QLatin1String("SEL-first-day")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("SEL-last-day")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("OUT-")), qPrintable(text));
    QCOMPARE(reports->written.first().rows, 2);
    QVERIFY2(text.contains(QStringLiteral("Históricos: 0001,0003")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Contas: 4.1 a 4.1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Período: 01/07/2026 a 31/07/2026")), qPrintable(text));
}

void tst_Ctb443Report::printWritesThePagesToThePrinterChosen()
{
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    reports->printFile = out->filePath(QStringLiteral("printed.pdf"));
    click(form->sbtPrint);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QCOMPARE(reports->asked, QStringList{QStringLiteral("printer")});
    QCOMPARE(reports->written.size(), 1);
    QCOMPARE(reports->written.first().action, report::ReportAction::Print);
    const PdfText pdf = readPdf(reports->printFile);
    QCOMPARE(pdf.pages, 1);
    QVERIFY2(pdf.text.contains(QStringLiteral("Página 1 de 1")), qPrintable(pdf.text));
    QCOMPARE(reports->written.first().rows, 5);
}

void tst_Ctb443Report::noEntriesGiveOnePageSayingSo()
{
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012030"),
         QStringLiteral("31012030"));
    const PdfText pdf = readPdf(saveAs(QStringLiteral("empty.pdf")));
    QCOMPARE(pdf.pages, 1);
    QVERIFY2(pdf.text.contains(QStringLiteral("Nenhum lançamento encontrado para os parâmetros informados.")),
             qPrintable(pdf.text));
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_Ctb443Report::saveAsTitlesThePagesWithTheAnswer()
{
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    reports->title = QStringLiteral("Pendências de rateio - janeiro");
    const PdfText pdf = readPdf(saveAs(QStringLiteral("titled.pdf")));
    QCOMPARE(reports->asked, (QStringList{QStringLiteral("file"), QStringLiteral("title:Lançamento sem Lançamento Centro de Custo")}));
    QVERIFY2(pdf.text.contains(QStringLiteral("Pendências de rateio - janeiro")), qPrintable(pdf.text));
    QVERIFY2(!pdf.text.contains(QStringLiteral("Lançamento sem Lançamento Centro de Custo")), qPrintable(pdf.text));
}

void tst_Ctb443Report::cancelledQuestionsWriteNothing_data()
{
    QTest::addColumn<bool>("cancelTitle");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("title prompt cancelled") << true
                                            << QStringList{QStringLiteral("file"),
                                                           QStringLiteral("title:Lançamento sem Lançamento Centro de Custo")};
    QTest::newRow("file dialog cancelled") << false << QStringList{QStringLiteral("file")};
}

void tst_Ctb443Report::cancelledQuestionsWriteNothing()
{
    QFETCH(bool, cancelTitle);
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    reports->cancelTitle = cancelTitle;
    if (cancelTitle) // the file is chosen first, then the title
        reports->saveFile = out->filePath(QStringLiteral("cancelado.pdf"));
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QTEST(reports->asked, "asked");
    QVERIFY(reports->params.isEmpty()); // the query never ran
    QVERIFY(reports->written.isEmpty());
    QVERIFY(QDir(out->path()).isEmpty());
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_Ctb443Report::refusedPrintReachesNeitherTheReportNorTheBinding()
{
    // The company is missing: full validation stops the print before the definition is read.
    fill(QString(), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"), QStringLiteral("31012026"));
    app->messages()->clear();
    reports->printFile = out->filePath(QStringLiteral("refused.pdf"));
    click(form->sbtPrint);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QCOMPARE(app->messages()->texts(), QStringList{QStringLiteral("Empresa deve ser informada.")});
    QVERIFY(reports->asked.isEmpty());
    QVERIFY(reports->params.isEmpty());
    QVERIFY(!QFile::exists(reports->printFile));
}

QTEST_MAIN(tst_Ctb443Report)
#include "tst_ctb443report.moc"
