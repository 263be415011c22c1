// The progress window of a report's work: it appears once the work takes a moment, says what
// has been done, and its Cancel (or Escape) stops the work and the database's with it; a
// scripted run shows none.
#include <common/recordingreportpresenter.h>
#include <common/testapplication.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>

namespace {

// A sort of 146 million rows: no row comes for minutes.
std::shared_ptr<const TReport> slowReport()
{
    // The four tables are joined without any condition, so their row counts multiply, and ordering
    // by random() forces the database to sort the whole result before it gives the first row. The
    // work therefore stays in the query until it is cancelled.
    return TReport::fromText(QStringLiteral("object SLOW: TReport\n"
                                            "  DataSet = qrySlow\n"
                                            "  object qrySlow: TReportQuery\n"
                                            "    SQL.Strings = ('SELECT A.CDCONTCTBL FROM CONTCTBL A, CONTCTBL B, "
                                            "LANCCTBL C, HISTPADR D ORDER BY random()')\n"
                                            "  end\n"
                                            "  object bndDetalhe: TReportBand\n"
                                            "    BandType = rbDetail\n"
                                            "    Height = 5\n"
                                            "    object dbtConta: TReportDBText\n"
                                            "      Width = 30\n"
                                            "      DataField = 'CDCONTCTBL'\n"
                                            "    end\n"
                                            "  end\n"
                                            "end\n"),
                             QStringLiteral("SLOW"));
}

// Finds the window among the top-level ones by its object name. Only a visible window counts; null
// means that none is shown.
QDialog *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmProgresso") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    return nullptr;
}

} // namespace

// Both tests start the same slow export, which does not end by itself within a test, so it has to
// be cancelled either by the test or by cleanup().
class tst_ProgressWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelStopsTheWorkAndTheQuery_data();
    void cancelStopsTheWorkAndTheQuery();
    void aScriptedRunShowsNone();

private:
    report::ReportJob *startSlowExport();

    std::unique_ptr<TestApplication> app;
    // A fresh directory for each test, so whatever is found in it was left by that export.
    std::unique_ptr<QTemporaryDir> out;
};

void tst_ProgressWindow::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/progress-XXXXXX"));
    app->mainWindow()->show();
}

void tst_ProgressWindow::cleanup()
{
    // A test that failed halfway may leave its query running. The jobs are cancelled and awaited
    // before the application they work with is destroyed.
    for (report::ReportJob *job : report::ReportJob::running())
        job->cancel();
    RecordingReportPresenter::waitForJobs();
    app.reset();
}

// Starts saving the slow report as CSV and returns while the work is still going on. The query has
// no parameters, so an empty set is enough.
report::ReportJob *tst_ProgressWindow::startSlowExport()
{
    TParams params;
    return report::startSaveAs(slowReport(), params, QString(), out->filePath(QStringLiteral("lento.csv")),
                               report::ReportAction::SaveAs, app->mainWindow());
}

void tst_ProgressWindow::cancelStopsTheWorkAndTheQuery_data()
{
    QTest::addColumn<bool>("escape"); // Escape in the window instead of a click on Cancel
    QTest::newRow("Cancelar clicked") << false;
    QTest::newRow("Escape pressed") << true;
}

void tst_ProgressWindow::cancelStopsTheWorkAndTheQuery()
{
    QFETCH(bool, escape);
    // The job may be deleted once it is over; the QPointer then turns null, which the wait after
    // the cancelling accepts as finished.
    QPointer<report::ReportJob> job = startSlowExport();
    // The window does not come up at once, so it is polled for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(progressWindow(), 5000);
    QDialog *window = progressWindow();
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblProgresso"))->text(),
             QStringLiteral("Consultando o banco de dados..."));
    QVERIFY(job && !job->isFinished());
    // Shows that the query is really running in the database, so that the drop to 0 after
    // cancelling means something.
    QCOMPARE(report::ReportDocument::runningQueries(), 1);

    if (escape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!job || job->isFinished(), 5000);
    // The job's end alone is not enough: the query must have been stopped as well, and that may
    // come a little later.
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 0, 5000);
    QTRY_VERIFY(!progressWindow());
    // Hidden files are listed too, so a partly written file under a hidden name would be noticed.
    QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Cancelling was the user's wish, so it is not reported as an error.
    QVERIFY(app->messages()->texts().isEmpty());
}

void tst_ProgressWindow::aScriptedRunShowsNone()
{
    RecordingReportPresenter scripted; // answers as a script does, and shows no progress
    QPointer<report::ReportJob> job = startSlowExport();
    // One second in the event loop gives a progress window time to appear.
    QTest::qWait(2 * 500);
    // If the job had already ended, the absence of a window would prove nothing.
    QVERIFY(job && !job->isFinished());
    QVERIFY(!progressWindow());
    job->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 0, 5000);
}

QTEST_MAIN(tst_ProgressWindow)
#include "tst_progresswindow.moc"
