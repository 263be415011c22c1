// The layout of a report over many pages: pages come while the rows are still being read, group
// totals hold across page breaks, and every page knows the page count.
#include <common/testapplication.h>

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/dtmdbgeral.h>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportformat.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>

namespace {

std::shared_ptr<const TReport> layoutReport()
{
    return std::shared_ptr<const TReport>(
        TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data/layout.rep")));
}

TParams *maximum(int value, TParams *params)
{
    params->CreateParam(TParam::ftInteger, QStringLiteral("P_MAXIMO"), TParam::ptInput)->SetAsVariant(value);
    return params;
}

QStringList pdfPages(const QString &file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished();
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class tst_PageLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstPagesComeBeforeTheLastRow();
    void totalsAndPageNumbersHoldAcrossPages();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_PageLayout::initTestCase()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

void tst_PageLayout::firstPagesComeBeforeTheLastRow()
{
    TParams params;
    auto document = report::ReportDocument::create(layoutReport(), *maximum(1000, &params));
    // Short slices until the first page is there: the rest of the rows are still to come.
    while (document->pageCount() < 1)
        QVERIFY(!document->layoutSome(0));
    QVERIFY(document->rowCount() < 1200);
    QVERIFY(!document->isComplete());
    while (!document->layoutSome(50)) {
    }
    QCOMPARE(document->rowCount(), 1200);
    QVERIFY(document->isComplete());
}

void tst_PageLayout::totalsAndPageNumbersHoldAcrossPages()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    TParams params;
    auto document = report::ReportDocument::create(layoutReport(), *maximum(1000, &params));
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/layout-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("layout.pdf"));
    report::ReportJob *job = report::startSave(document, file, report::ReportAction::SaveAs, nullptr);
    QSignalSpy finished(job, &report::ReportJob::finished);
    QVERIFY(finished.wait(60000));
    QVERIFY2(job->errorText().isEmpty(), qPrintable(job->errorText()));

    const QStringList pages = pdfPages(file);
    QCOMPARE(pages.size(), document->pageCount());
    QVERIFY(pages.size() > 20);
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages.at(i).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages.size())),
                 qPrintable(pages.at(i)));
        QVERIFY2(pages.at(i).contains(QStringLiteral("Rodapé da página")), qPrintable(pages.at(i)));
        // Every page opens inside a company's group: its header comes first, also when the
        // group goes on from the page before.
        QStringList lines = pages.at(i).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        QVERIFY(lines.size() > 1);
        QVERIFY2(lines.at(1).trimmed().startsWith(QStringLiteral("Empresa")), qPrintable(pages.at(i)));
    }
    // Each company's footer counts and sums all its rows, however many pages they took.
    QSqlQuery sums(dtmDBGeral->database());
    QVERIFY(sums.exec(
        QStringLiteral("SELECT CDEMPRESA, COUNT(*), SUM(VLLANCCTBL) FROM LANCCTBL GROUP BY CDEMPRESA ORDER BY 1")));
    const QString all = pages.join(QLatin1Char('\n')).simplified();
    int companies = 0;
    while (sums.next()) {
        ++companies;
        const QString footer = QStringLiteral("Total %1 %2 %3")
                                   .arg(sums.value(0).toString(), sums.value(1).toString(),
                                        report::formatValue(sums.value(2), QStringLiteral("#,##0.00")));
        QVERIFY2(all.contains(footer), qPrintable(footer));
    }
    QCOMPARE(companies, 4);
}

QTEST_MAIN(tst_PageLayout)
#include "tst_pagelayout.moc"
