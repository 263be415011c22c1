// What the accountant sees when a report cannot be made: a definition that does not load, a
// query the database refuses, a file that cannot be written. One message, the screen still
// usable, and no file left behind, partial or not.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/datafolders.h>
#include <report/engine/reportdocument.h>
#include <report/windows/reportwindows.h>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/speedbutton.h>

namespace {
// Root of the definitions made to fail. The tests append /malformed, /refused or /midway to it and
// make the result the "reports" folder.
const QString kData = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data");
// The definitions that do work. init() selects them, and a test that has switched to a failing
// folder can switch back to show that the screen still reports.
const QString kShipped = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");
} // namespace

// Each test points the "reports" folder at some set of definitions, fills the form, clicks a real
// button and waits for the jobs. It then judges the outcome from three sides: the messages the
// application recorded, what the presenter noted in params, asked and written, and the files
// really present in the temporary folder. init() builds all of this anew for every test, so an
// expectation such as "one message" or "no file" needs no allowance for earlier tests.
class tst_ReportFailures : public QObject
{
    Q_OBJECT
private slots:
    // QtTest takes the rows of this slot as global data: every test below runs once per database
    // row, multiplied by its own rows if it has any.
    void initTestCase_data();
    void init();
    void cleanup();

    void brokenDefinitionNamesFileAndLine_data();
    void brokenDefinitionNamesFileAndLine();
    void missingDefinitionNamesCodeAndFolder();
    void refusedQueryIsShownOnceAndTheScreenGoesOn();
    void aReadThatFailsMidwayLeavesNoFile_data();
    void aReadThatFailsMidwayLeavesNoFile();
    void unwritableFileLeavesNothingBehind_data();
    void unwritableFileLeavesNothingBehind();
    void otherFormatsAreRefusedBeforeAnythingRuns();

private:
    // The values a failing run and a good run share, so that only the definition or the target
    // file makes the difference between them.
    void fillDemo() { reportscreen::fill(form, "1", "1", "4", "01012026", "31012026"); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Hidden files are listed too, so a partial file under a dotted name would also be noticed.
    // Folders are not listed, so a test that cares about one has to look at it separately.
    QStringList filesIn(const QString &dir) const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    // Set by screensession::open() and handed back to screensession::close(); this class never
    // deletes it.
    TfrmLancSemCodGer *form = nullptr;
};

void tst_ReportFailures::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_ReportFailures::init()
{
    // A database that cannot be reached skips the test instead of failing it. QtTest still calls
    // cleanup() after a skip here, so cleanup() has to cope with members that were never set.
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // stHist is not a member of this class, so what one test leaves in it would still be there for
    // the next.
    stHist.clear();
    kit::setFolderOverride(QStringLiteral("reports"), kShipped);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    // QTemporaryDir replaces the X's with random characters. Each test gets an empty folder of its
    // own, which is what lets the tests demand that no file at all is found there. Assigning the
    // new folder deletes that of the test before.
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reportfail-XXXXXX"));
    QVERIFY(out->isValid());
}

void tst_ReportFailures::cleanup()
{
    // Jobs end first, then the presenter goes, then the screen, so that no job is still at work
    // when the objects it may report to are destroyed.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

void tst_ReportFailures::brokenDefinitionNamesFileAndLine_data()
{
    QTest::addColumn<report::ReportAction>("action"); // the button clicked
    QTest::newRow("print") << report::ReportAction::Print;
    QTest::newRow("preview") << report::ReportAction::Preview;
    QTest::newRow("save as") << report::ReportAction::SaveAs;
    QTest::newRow("edit") << report::ReportAction::Edit;
}

void tst_ReportFailures::brokenDefinitionNamesFileAndLine()
{
    QFETCH(report::ReportAction, action);
    kit::setFolderOverride(QStringLiteral("reports"), kData + QStringLiteral("/malformed"));
    fillDemo();
    app->messages()->clear();
    // Both targets are set whichever button is clicked. Should a job run after all, its file would
    // land in the watched folder and the last check would find it.
    reports->printFile = out->filePath(QStringLiteral("x.pdf"));
    reports->saveFile = out->filePath(QStringLiteral("x.pdf"));
    const QHash<report::ReportAction, TSpeedButton *> buttons = {{report::ReportAction::Print, form->sbtPrint},
                                                                 {report::ReportAction::Preview, form->sbtPreview},
                                                                 {report::ReportAction::SaveAs, form->sbtSalvarComo},
                                                                 {report::ReportAction::Edit, form->sbtReportEdit}};
    click(buttons.value(action));
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app->messages()->texts();
    const QString file = kData + QStringLiteral("/malformed/CTB443.rep");
    if (action == report::ReportAction::Edit) {
        // The designer opens on it, for the user to mend, and says what is wrong where the
        // preview would be: no box.
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
        // Without an active window the designer pointer is null as well, so the check on the
        // designer also keeps a null frame from being used after it.
        QMdiSubWindow *frame = Application->mdiArea()->activeSubWindow();
        report::DesignerAccess *designer = frame ? report::designerAccessOf(frame) : nullptr;
        QVERIFY(designer);
        QVERIFY(!report::reportDocumentOf(frame));
        const QString shown = designer->definitionError();
        for (const QString &named : {file, QStringLiteral("14"), QStringLiteral("Colour")})
            QVERIFY2(shown.contains(named), qPrintable(shown));
        QVERIFY(reports->params.isEmpty());
        return;
    }
    // The count comes first because first() on an empty list is not allowed.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Definição de relatório inválida: ")), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(file), qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(QStringLiteral("14")), qPrintable(texts.first()));     // the line
    QVERIFY2(texts.first().contains(QStringLiteral("Colour")), qPrintable(texts.first())); // the element
    QVERIFY(reports->asked.isEmpty());
    QVERIFY(reports->params.isEmpty());
    QVERIFY(filesIn(out->path()).isEmpty());
}

void tst_ReportFailures::missingDefinitionNamesCodeAndFolder()
{
    const QString folder = out->filePath(QStringLiteral("sem-relatorios"));
    QVERIFY(QDir().mkpath(folder));
    // The same folder by a roundabout path, ending in sem-relatorios/../sem-relatorios. The
    // message is expected to show the short, cleaned path, not the override as it was given.
    kit::setFolderOverride(QStringLiteral("reports"), folder + QStringLiteral("/../sem-relatorios"));
    fillDemo();
    app->messages()->clear();
    click(form->sbtPreview);
    // Comparing the whole list proves the exact wording and that it was said once. There is no
    // wait for jobs: the message has to be there when the click returns.
    QCOMPARE(app->messages()->texts(),
             QStringList{QStringLiteral("O arquivo contendo a definição do relatório de código 'CTB443' não foi "
                                        "encontrado no diretório '%1'.")
                             .arg(QDir::cleanPath(folder))});
    QVERIFY(reports->params.isEmpty());
}

void tst_ReportFailures::refusedQueryIsShownOnceAndTheScreenGoesOn()
{
    kit::setFolderOverride(QStringLiteral("reports"), kData + QStringLiteral("/refused"));
    fillDemo();
    app->messages()->clear();
    reports->saveFile = out->filePath(QStringLiteral("refused.pdf"));
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(texts.first()));
    QCOMPARE(reports->params.size(), 1); // the query got its values, then the database said no
    QVERIFY(reports->written.isEmpty());
    QVERIFY(filesIn(out->path()).isEmpty());

    // The screen goes on: a lookup still answers, and the shipped report still runs.
    app->messages()->clear();
    reportscreen::typeInto(form->edtCdEmpresa, QStringLiteral("2"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
    kit::setFolderOverride(QStringLiteral("reports"), kShipped);
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join('\n')));
    // written was empty after the refused query, so this one entry comes from the second save. It
    // uses the same file name as the first, which shows that the failure did not block that name.
    QCOMPARE(reports->written.size(), 1);
    QVERIFY(QFile::exists(reports->saveFile));
}

void tst_ReportFailures::aReadThatFailsMidwayLeavesNoFile_data()
{
    QTest::addColumn<QString>("name");
    // The rows differ only in the extension, so that two different writers are stopped halfway.
    QTest::newRow("csv") << "meio.csv";
    QTest::newRow("pdf") << "meio.pdf";
}

// The query gives its first rows, then the database fails it (an overflow on SQLite and
// PostgreSQL, a division by zero on Firebird): rows were read and laid out, yet no file comes.
void tst_ReportFailures::aReadThatFailsMidwayLeavesNoFile()
{
    QFETCH(QString, name);
    kit::setFolderOverride(QStringLiteral("reports"), kData + QStringLiteral("/midway"));
    fillDemo();
    app->messages()->clear();
    reports->saveFile = out->filePath(name);
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(texts.first()));
    QVERIFY(reports->written.isEmpty());
    QVERIFY(filesIn(out->path()).isEmpty());
}

void tst_ReportFailures::unwritableFileLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("where"); // relative to the output folder
    QTest::addColumn<QString>("watched");
    // The three obstacles: a parent folder that is missing, a parent that is an ordinary file, and
    // a target name already taken by a folder. Only the last leaves something to look at
    // afterwards, hence its second value.
    QTest::newRow("folder that does not exist") << "nao-existe/relatorio.pdf"
                                                << "";
    QTest::newRow("a file where the folder should be") << "arquivo.txt/relatorio.pdf"
                                                       << "";
    QTest::newRow("a folder where the file should be") << "pasta.pdf"
                                                       << "pasta.pdf";
}

void tst_ReportFailures::unwritableFileLeavesNothingBehind()
{
    QFETCH(QString, where);
    QFETCH(QString, watched);
    {
        // The inner block closes the file at once, leaving an empty arquivo.txt on disk for the
        // second row to trip over.
        QFile blocker(out->filePath(QStringLiteral("arquivo.txt")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(out->path()).mkdir(QStringLiteral("pasta.pdf")));
    // Holds just arquivo.txt, since pasta.pdf is a folder and is not listed. That is why the last
    // check asks for pasta.pdf by name.
    const QStringList before = filesIn(out->path());
    fillDemo();
    app->messages()->clear();
    reports->saveFile = out->filePath(where);
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    // The wording may differ with the obstacle, so only a word common to such messages is asked
    // for.
    QVERIFY2(texts.first().contains(QStringLiteral("relatório")) || texts.first().contains(QStringLiteral("arquivo")),
             qPrintable(texts.first()));
    QVERIFY(reports->written.isEmpty());
    QCOMPARE(filesIn(out->path()), before);
    if (!watched.isEmpty())
        QVERIFY(QFileInfo(out->filePath(watched)).isDir());
}

void tst_ReportFailures::otherFormatsAreRefusedBeforeAnythingRuns()
{
    fillDemo();
    app->messages()->clear();
    reports->saveFile = out->filePath(QStringLiteral("relatorio.docx"));
    click(form->sbtSalvarComo);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QCOMPARE(app->messages()->texts().size(), 1);
    QVERIFY2(app->messages()->texts().first().contains(QStringLiteral("relatorio.docx")),
             qPrintable(app->messages()->texts().first()));
    // No parameters recorded means the format was turned down before the query was given its
    // values.
    QVERIFY(reports->params.isEmpty());
    QVERIFY(filesIn(out->path()).isEmpty());
}

QTEST_MAIN(tst_ReportFailures)
#include "tst_reportfailures.moc"
