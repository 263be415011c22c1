// Every report run can be stopped: the query runs off the window's thread on a connection of
// its own, the window answers while it runs, Cancel (or closing the window) ends the database's
// work, and no file is left behind. A query past reports/queryTimeoutSeconds ends with a
// message, and so does a temporary file past reports/maxSpillMiB.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <kit/datafolders.h>
#include <kit/kitsettings.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <vcl/application.h>
#include <vcl/speedbutton.h>

namespace {

// A query that streams rows for much longer than any test runs (1 200³ rows), and one that
// gives no row at all for as long (a sort, a sleep, a count of that many rows).
const QString kStreaming
    = QStringLiteral("SELECT A.NRLANCCTBL AS MARCA_CANCEL FROM LANCCTBL A, LANCCTBL B, LANCCTBL C");

QString slowToStart(TestApplication::Database database)
{
    switch (database) {
    case TestApplication::Database::PostgreSql: return QStringLiteral("SELECT pg_sleep(600) AS MARCA_CANCEL");
    case TestApplication::Database::Firebird:
    case TestApplication::Database::FirebirdServer:
        return QStringLiteral("SELECT COUNT(*) AS MARCA_CANCEL FROM LANCCTBL A, LANCCTBL B, LANCCTBL C");
    case TestApplication::Database::Sqlite:
    case TestApplication::Database::Odbc: break;
    }
    return QStringLiteral("SELECT A.CDCONTCTBL AS MARCA_CANCEL FROM CONTCTBL A, CONTCTBL B, LANCCTBL C, HISTPADR D "
                          "ORDER BY random()");
}

// CTB443 reduced to one column over sql, in every dialect the tests reach.
QString definitionOver(const QString &sql)
{
    return QStringLiteral("object CTB443: TReport\n"
                          "  Title = 'Cancelamento'\n"
                          "  DataSet = qryLanc\n"
                          "  object qryLanc: TReportQuery\n"
                          "    SQL.Strings = ('%1')\n"
                          "    SQL_IB.Strings = ('%1')\n"
                          "    SQL_MSSQL.Strings = ('%1')\n"
                          "  end\n"
                          "  object bndDetalhe: TReportBand\n"
                          "    BandType = rbDetail\n"
                          "    Height = 5\n"
                          "    object dbtMarca: TReportDBText\n"
                          "      Left = 0\n"
                          "      Width = 30\n"
                          "      DataField = 'MARCA_CANCEL'\n"
                          "    end\n"
                          "  end\n"
                          "end\n")
        .arg(sql);
}

enum class Action { Print, Preview, SavePdf, SaveCsv, SaveHtml };

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_ReportCancel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void cancelStopsTheDatabaseWork_data();
    void cancelStopsTheDatabaseWork();
    void closingTheWindowStopsTheDatabaseWork_data();
    void closingTheWindowStopsTheDatabaseWork();
    void aQueryPastTheTimeoutEndsWithAMessage();
    void rowsPastTheSpillLimitEndWithAMessage();

private:
    void useDefinition(const QString &sql);
    void start(Action action);
    // The statement as the server itself lists it among the running ones (-1: no such view).
    int serverStatements();
    bool serverHasAView() const;
    void waitUntilRunning();
    void verifyStopped();
    QStringList filesIn(const QString &dir) const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }
    QList<report::ReportJob *> jobs() const { return report::ReportJob::running(); }
    TForm *activeForm() const
    {
        QMdiSubWindow *frame = Application->mdiArea()->activeSubWindow();
        return frame ? qobject_cast<TForm *>(frame->widget()) : nullptr;
    }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<QTemporaryDir> definitions;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_ReportCancel::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_ReportCancel::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    stHist.clear();
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reportcancel-XXXXXX"));
    definitions = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/cancelrep-XXXXXX"));
    QVERIFY(out->isValid() && definitions->isValid());
    kit::setFolderOverride(QStringLiteral("reports"), definitions->path());
    reportscreen::fill(form, "1", "1", "4", "01012026", "31012026");
    app->messages()->clear();
}

void tst_ReportCancel::cleanup()
{
    for (report::ReportJob *job : jobs())
        job->cancel();
    RecordingReportPresenter::waitForJobs();
    QVERIFY(report::ReportDocument::endAllQueries(10000));
    kit::settings().remove(QStringLiteral("reports/queryTimeoutSeconds"));
    kit::settings().remove(QStringLiteral("reports/maxSpillMiB"));
    kit::settings().sync();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

void tst_ReportCancel::useDefinition(const QString &sql)
{
    QFile file(definitions->filePath(QStringLiteral("CTB443.rep")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(definitionOver(sql).toUtf8());
}

void tst_ReportCancel::start(Action action)
{
    reports->printFile = out->filePath(QStringLiteral("impresso.pdf"));
    switch (action) {
    case Action::Print: QTest::mouseClick(form->sbtPrint, Qt::LeftButton); return;
    case Action::Preview: QTest::mouseClick(form->sbtPreview, Qt::LeftButton); return;
    case Action::SavePdf: reports->saveFile = out->filePath(QStringLiteral("salvo.pdf")); break;
    case Action::SaveCsv: reports->saveFile = out->filePath(QStringLiteral("salvo.csv")); break;
    case Action::SaveHtml: reports->saveFile = out->filePath(QStringLiteral("salvo.html")); break;
    }
    QTest::mouseClick(form->sbtSalvarComo, Qt::LeftButton);
}

bool tst_ReportCancel::serverHasAView() const
{
    const TestApplication::Database database = screensession::currentDatabase();
    return database == TestApplication::Database::PostgreSql || TestApplication::isFirebird(database);
}

int tst_ReportCancel::serverStatements()
{
    QString sql;
    if (screensession::currentDatabase() == TestApplication::Database::PostgreSql)
        // The reading login's running statements on this test's own database (the driver runs
        // them as EXECUTE of a prepared statement, so the text does not show the query).
        sql = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                             "AND state = 'active' AND usename <> current_user AND pid <> pg_backend_pid()");
    else if (TestApplication::isFirebird(screensession::currentDatabase()))
        sql = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE <> 0 "
                             "AND MON$SQL_TEXT CONTAINING 'MARCA_CANCEL' AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    else
        return -1;
    QString error;
    const QVariant count = app->scalar(sql, &error);
    if (!count.isValid())
        qWarning().noquote() << "server view:" << error;
    return count.isValid() ? count.toInt() : -2;
}

void tst_ReportCancel::waitUntilRunning()
{
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 1, 30000);
    if (serverHasAView())
        QTRY_COMPARE_WITH_TIMEOUT(serverStatements(), 1, 30000);
}

void tst_ReportCancel::verifyStopped()
{
    // The database's own view first: the statement is gone, not merely forgotten by us.
    if (serverHasAView())
        QTRY_COMPARE_WITH_TIMEOUT(serverStatements(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 0, 5000);
    QVERIFY(RecordingReportPresenter::waitForJobs(5000));
    QVERIFY2(filesIn(out->path()).isEmpty(), qPrintable(filesIn(out->path()).join(QLatin1Char(' '))));
    QVERIFY(reports->written.isEmpty());
    QVERIFY2(app->messages()->texts().isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
}

void tst_ReportCancel::cancelStopsTheDatabaseWork_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("streams"); // rows come at once, or none for a long time
    QTest::newRow("print, rows coming") << Action::Print << true;
    QTest::newRow("preview, rows coming") << Action::Preview << true;
    QTest::newRow("preview, before the first row") << Action::Preview << false;
    QTest::newRow("save as PDF, rows coming") << Action::SavePdf << true;
    QTest::newRow("save as PDF, before the first row") << Action::SavePdf << false;
    QTest::newRow("save as CSV, rows coming") << Action::SaveCsv << true;
    QTest::newRow("save as HTML, before the first row") << Action::SaveHtml << false;
}

void tst_ReportCancel::cancelStopsTheDatabaseWork()
{
    QFETCH(Action, action);
    QFETCH(bool, streams);
    useDefinition(streams ? kStreaming : slowToStart(screensession::currentDatabase()));
    start(action);
    // The click came back while the query runs on: the window was never held.
    waitUntilRunning();

    // Events posted now are handled at once, as the query goes on.
    for (int i = 0; i < 5; ++i) {
        bool handled = false;
        QTimer::singleShot(0, form, [&handled] { handled = true; });
        QTRY_VERIFY_WITH_TIMEOUT(handled, 2000);
    }
    QCOMPARE(report::ReportDocument::runningQueries(), 1);

    TForm *preview = activeForm() != form ? activeForm() : nullptr;
    if (preview) {
        // The preview's own Cancel, in its tool bar.
        auto *cancel = preview->findChild<QToolButton *>(QStringLiteral("btnCancel"));
        QVERIFY(cancel && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    } else {
        // What the progress window's Cancel does.
        for (report::ReportJob *job : jobs())
            job->cancel();
    }
    verifyStopped();
}

void tst_ReportCancel::closingTheWindowStopsTheDatabaseWork_data()
{
    QTest::addColumn<Action>("action");
    QTest::newRow("the preview closes") << Action::Preview;
    QTest::newRow("the screen closes while saving") << Action::SaveCsv;
}

void tst_ReportCancel::closingTheWindowStopsTheDatabaseWork()
{
    QFETCH(Action, action);
    // Drivers that read the whole result before they give the first row open no preview for an
    // endless query (the cancel table covers them before the first row).
    if (action == Action::Preview && screensession::currentDatabase() == TestApplication::Database::Odbc)
        QSKIP("the SQLite ODBC driver reads the whole result before it gives the first row");
    if (action == Action::Preview && screensession::currentDatabase() == TestApplication::Database::PostgreSql)
        QSKIP("Qt's PostgreSQL driver runs a prepared statement as EXECUTE, which the server computes whole before the "
              "first row");
    useDefinition(kStreaming);
    start(action);
    waitUntilRunning();
    if (action == Action::Preview) {
        QTRY_VERIFY_WITH_TIMEOUT(activeForm() != form, 30000);
        activeForm()->Close();
    } else {
        form->Close();
        form = nullptr;
    }
    verifyStopped();
}

void tst_ReportCancel::aQueryPastTheTimeoutEndsWithAMessage()
{
    kit::settings().setValue(QStringLiteral("reports/queryTimeoutSeconds"), 1);
    kit::settings().sync();
    useDefinition(slowToStart(screensession::currentDatabase()));
    start(Action::SavePdf);
    QVERIFY(RecordingReportPresenter::waitForJobs(30000));
    QCOMPARE(app->messages()->texts(),
             QStringList{QStringLiteral("A consulta do relatório passou do tempo limite de 1 segundos (configuração "
                                        "reports/queryTimeoutSeconds) e foi interrompida.")});
    if (serverHasAView())
        QTRY_COMPARE_WITH_TIMEOUT(serverStatements(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 0, 5000);
    QVERIFY(filesIn(out->path()).isEmpty());
}

void tst_ReportCancel::rowsPastTheSpillLimitEndWithAMessage()
{
    // Where the whole result is made before the first row, the rows never reach the file.
    if (screensession::currentDatabase() == TestApplication::Database::PostgreSql)
        QSKIP("Qt's PostgreSQL driver runs a prepared statement as EXECUTE, which the server computes whole before the "
              "first row");
    if (screensession::currentDatabase() == TestApplication::Database::Odbc)
        QSKIP("the SQLite ODBC driver reads the whole result before it gives the first row");
    kit::settings().setValue(QStringLiteral("reports/maxSpillMiB"), 1);
    kit::settings().sync();
    useDefinition(kStreaming);
    start(Action::SaveCsv);
    QVERIFY(RecordingReportPresenter::waitForJobs(60000));
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("O relatório passou do limite de 1 MiB do arquivo temporário ")),
             qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("contabil-report-")), qPrintable(texts.first()));
    QTRY_COMPARE_WITH_TIMEOUT(report::ReportDocument::runningQueries(), 0, 5000);
    QVERIFY(filesIn(out->path()).isEmpty());
    QVERIFY(reports->written.isEmpty());
}

QTEST_MAIN(tst_ReportCancel)
#include "tst_reportcancel.moc"
