// A report whose temporary row file fails under it (a full or failing disk) ends with one
// message naming that file, and leaves no output: it never prints its groups closed early with
// partial totals as though the rows had ended.
#include <common/recordingreportpresenter.h>
#include <common/spillfiles.h>
#include <common/testapplication.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>

class tst_SpillFailure : public QObject
{
    Q_OBJECT
private slots:
    void aFailingRowFileEndsTheJobWithItsName_data();
    void aFailingRowFileEndsTheJobWithItsName();
};

void tst_SpillFailure::aFailingRowFileEndsTheJobWithItsName_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("PDF") << "relatorio.pdf";
    QTest::newRow("printer writing a PDF") << "impresso.pdf";
}

void tst_SpillFailure::aFailingRowFileEndsTheJobWithItsName()
{
    QFETCH(QString, file);
    TestApplication app;
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    RecordingReportPresenter reports;
    QTemporaryDir out(TestApplication::scratchRoot() + QStringLiteral("/spillfail-XXXXXX"));
    QVERIFY(out.isValid());

    // Groups with totals over many pages (layout.rep), laid out to the end first.
    TParams params;
    params.CreateParam(TParam::ftInteger, QStringLiteral("P_MAXIMO"), TParam::ptInput)->SetAsVariant(1000);
    std::shared_ptr<report::ReportDocument> document
        = report::ReportDocument::create(std::shared_ptr<const TReport>(TReport::load(
                                             QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data/layout.rep"))),
                                         params);
    QTRY_VERIFY_WITH_TIMEOUT((document->layoutSome(50), document->isComplete()), 60000);
    QVERIFY(document->pageCount() > 20);

    // The rows' file (the largest of the two the layout holds) loses its second half.
    QList<spillfiles::Open> spills = spillfiles::openSpills();
    QCOMPARE(spills.size(), 2);
    std::sort(spills.begin(), spills.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
    QVERIFY(spillfiles::truncate(spills.first(), spills.first().size / 2));

    app.messages()->clear();
    report::ReportJob *job = nullptr;
    if (file == QLatin1String("impresso.pdf")) {
        reports.printFile = out.filePath(file);
        job = report::startPrint(document, report::ReportAction::Print, nullptr);
    } else {
        job = report::startSave(document, out.filePath(file), report::ReportAction::SaveAs, nullptr);
    }
    QVERIFY(job);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app.messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Não foi possível ler o arquivo temporário do relatório ")),
             qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(spills.first().name.section(QLatin1Char(' '), 0, 0)), qPrintable(texts.first()));
    QVERIFY(reports.written.isEmpty());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(tst_SpillFailure)
#include "tst_spillfailure.moc"
