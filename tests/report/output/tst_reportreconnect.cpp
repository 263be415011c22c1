// The report on a database server: started right after the server dropped the screens'
// sessions it still comes out, through one new connection, with at most one message; a query
// the server refuses is sent to it once, shown once, and never tried again.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>
#include <common/sentstatements.h>

#include <QTemporaryDir>
#include <QtTest>
#include <kit/datafolders.h>
#include <kit/readingpath.h>
#include <vcl/speedbutton.h>

using Database = TestApplication::Database;

namespace {

// Both tests start from a screen that init has opened and filled without any message, on each of
// two database servers. One then has the server end the reader's sessions, the other swaps in a
// definition whose query is refused, and both save a PDF through saveAs. The result is judged by
// the messages shown, the files the presenter recorded and, for the refused query, the statements
// sent.
const QString kData = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data");
const QString kShipped = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");

} // namespace

class tst_ReportReconnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void aReportStartedAfterTheSessionsWereDroppedComesOut();
    void aRefusedQueryIsSentOnceAndShownOnce();

private:
    void dropSessions();
    bool saveAs(const QString &name);

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    TfrmLancSemCodGer *form = nullptr;
};

// Both rows are databases behind a server, since the first test needs a server that can end a
// session from its side.
void tst_ReportReconnect::initTestCase_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<bool>("firebird");
    QTest::newRow("postgresql") << Database::PostgreSql << false;
    QTest::newRow("firebird server") << Database::FirebirdServer << true;
}

void tst_ReportReconnect::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    stHist.clear();
    kit::setFolderOverride(QStringLiteral("reports"), kShipped);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reconnect-XXXXXX"));
    QVERIFY(out->isValid());
    // Filled before any test drops the sessions, so that connections opened by the filling are
    // among those dropped.
    reportscreen::fill(form, "1", "1", "4", "01012026", "31012026");
    // Starting with no message lets the tests count messages without clearing them first.
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join('\n')));
}

void tst_ReportReconnect::cleanup()
{
    // Jobs end first, then the presenter goes, then the application, so that no job outlives what
    // it reports to.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

void tst_ReportReconnect::dropSessions()
{
    // Both statements pick sessions by the reader's user name, and the PostgreSQL one only in the
    // current database. In Firebird, deleting a row of MON$ATTACHMENTS closes that connection, and
    // an unquoted user name is kept in upper case.
    const QString sql = screensession::currentDatabase() == Database::PostgreSql
        ? QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                         "WHERE datname = current_database() AND usename = 'contabil_leitor'")
        : QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$USER = 'CONTABIL_LEITOR'");
    QString error;
    // A failure here is recorded but returns only from this helper: the calling test goes on.
    QVERIFY2(app->execute(sql, &error), qPrintable(error));
}

// Returns whether the jobs ended, not whether a file was saved: a refused query gives true as
// well, so callers check reports->written themselves.
bool tst_ReportReconnect::saveAs(const QString &name)
{
    reports->saveFile = out->filePath(name);
    QTest::mouseClick(form->sbtSalvarComo, Qt::LeftButton);
    return RecordingReportPresenter::waitForJobs();
}

void tst_ReportReconnect::aReportStartedAfterTheSessionsWereDroppedComesOut()
{
    dropSessions();
    QVERIFY(saveAs(QStringLiteral("depois.pdf")));
    // Either a silent reconnection or one message about it is accepted.
    QVERIFY2(app->messages()->shown.size() <= 1, qPrintable(app->messages()->texts().join('\n')));
    QCOMPARE(reports->written.size(), 1);
    QVERIFY(QFile::exists(reports->saveFile));
}

void tst_ReportReconnect::aRefusedQueryIsSentOnceAndShownOnce()
{
    // Replaces the shipped folder that init set, before the click that starts the report. cleanup
    // ends the override.
    kit::setFolderOverride(QStringLiteral("reports"), kData + QStringLiteral("/refused"));
    // Created before the click, so that the report's query is counted from its first sending.
    SentStatements sent;
    QVERIFY(saveAs(QStringLiteral("recusada.pdf")));
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(texts.first()));
    // A second attempt after the refusal would make this 2.
    QCOMPARE(sent.count(QStringLiteral("qryLancamentos")), 1);
    QVERIFY(reports->written.isEmpty());
}

QTEST_MAIN(tst_ReportReconnect)
#include "tst_reportreconnect.moc"
