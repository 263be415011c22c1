// The report saved as a file of every format, as the accountant saves it: the screen filled
// with key presses, "Salvar como" clicked, the file read back. Each format against its kept
// golden on the demo data (the workbook cell by cell with its types), on every backend; and
// what a failed or cancelled save leaves behind: nothing.
#include "../spreadsheetreading.h"

#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/datafolders.h>
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <unistd.h>
#include <vcl/speedbutton.h>

namespace {

// Each test runs against a real screen: init opens the application and the form and puts a
// recording presenter in place, then the test fills the form, sets reports->saveFile and clicks.
// The path must be set before the click, and nothing is judged until waitForJobs returns, because
// the save goes on as a job after the click. The outcome is then read from three places that must
// agree: the messages shown, the presenter's list of written files and the listing of the target
// folder.
const QString kShipped = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");
const QString kGolden = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/golden/");
const QString kTitle = QStringLiteral("title:Lançamento sem Lançamento Centro de Custo");

// Puts both texts in files for the external diff program and returns at most 6000 characters of
// its output. It only explains a mismatch that the caller has already found, so an empty result
// does not mean that the texts are equal.
QString unifiedDiff(const QString &expected, const QString &actual)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("expected")), b = dir.filePath(QStringLiteral("actual"));
    for (const auto &[path, text] : {std::pair{a, expected}, std::pair{b, actual}}) {
        // The QFile lives for one pass of the loop, so its destructor has flushed and closed it
        // before diff reads the path.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), a, b});
    diff.waitForFinished();
    return QString::fromUtf8(diff.readAllStandardOutput()).left(6000);
}

// A small file system of its own at a folder (tmpfs), for a full disk or a read-only folder;
// unmounted when it goes. Mounting needs root.
class ScratchMount
{
public:
    // Counts as mounted only if mount ends within 10 seconds, normally and with exit code 0.
    // Otherwise m_error keeps what mount printed, for the caller's skip message.
    ScratchMount(const QString &dir, const QString &options)
        : m_dir(dir)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                     QStringLiteral("tmpfs"), dir});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        m_error = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~ScratchMount()
    {
        // A lazy unmount (-l) detaches the folder even if something still holds a file open there.
        // Nothing is unmounted when the mount itself failed.
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir});
    }
    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_dir;
    QString m_error;
    bool m_mounted = false;
};

// Fills the file system of folder up to its last byte.
bool fillUp(const QString &folder)
{
    // The filler stays in the folder after the return, and so keeps the space taken. Unbuffered,
    // each write goes straight to the file system, and its result tells whether the bytes found
    // room.
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // When a whole block no longer fits, single bytes take what is left. In 256k (262144 bytes) at
    // most 64 blocks of 4096 fit.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1) {
    }
    return true;
}

} // namespace

class tst_ReportFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initTestCase_data();
    void init();
    void cleanup();

    void eachFormatMatchesItsGolden_data();
    void eachFormatMatchesItsGolden();
    void failedSaveLeavesNothingBehind_data();
    void failedSaveLeavesNothingBehind();
    void aNameAsLongAsTheFolderTakesIsSaved();
    void cancelInTheMiddleLeavesNothingBehind_data();
    void cancelInTheMiddleLeavesNothingBehind();

private:
    // The selection, January to June 2026, on which the 26 rows and the goldens of the format test
    // depend. Changing a value here means making the goldens again.
    void fillDemo()
    {
        reportscreen::fill(form, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"),
                           QStringLiteral("01012026"), QStringLiteral("30062026"));
    }
    void clickSaveAs() { QTest::mouseClick(form->sbtSalvarComo, Qt::LeftButton); }
    // Hidden files are listed too, so that a leftover whose name starts with a dot is noticed.
    static QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }
    // Files this process holds open in dir that have no name there: a report file being written.
    static int unnamedFilesIn(const QString &dir)
    {
        // Linux shows an open file without a name as a link such as "/folder/#123 (deleted)". The
        // link holds the resolved path, so the folder must be made canonical or a symbolic link in
        // it would prevent the match.
        const QByteArray prefix = QFile::encodeName(QDir(dir).canonicalPath()) + "/#";
        int count = 0;
        // The target of such a link does not exist, and QDir lists broken links only with
        // QDir::System.
        for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
            char target[4096];
            // readlink writes no closing zero, so the text is built from the returned size. That
            // is -1 for a descriptor closed since the listing, which the test for size > 0 passes
            // over.
            const ssize_t size = ::readlink(QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd).constData(),
                                            target, sizeof target - 1);
            if (size > 0 && QByteArray(target, size).startsWith(prefix)
                && QByteArray(target, size).endsWith(" (deleted)"))
                ++count;
        }
        return count;
    }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    // Filled in by screensession::open and handed to screensession::close together with app.
    TfrmLancSemCodGer *form = nullptr;
};

void tst_ReportFiles::initTestCase()
{
    // A skip here skips every test for the row, the CSV and HTML ones included.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is not installed");
    // A clock that stands still keeps the time of the run out of the comparison with the goldens.
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

// These rows are global: Qt runs every test once for each of them, multiplied by the test's own
// rows. The goldens are not chosen by database, so all backends must give the same text.
void tst_ReportFiles::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_ReportFiles::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    stHist.clear();
    kit::setFolderOverride(QStringLiteral("reports"), kShipped);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/reportfiles-XXXXXX"));
    QVERIFY(out->isValid());
}

void tst_ReportFiles::cleanup()
{
    // A test that failed halfway may leave a job running. It has to end before the presenter, and
    // then the application, are taken away.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

void tst_ReportFiles::eachFormatMatchesItsGolden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("golden");
    // What the presenter must have been asked, in order: the CSV asks for the file alone, the
    // other two also for the title.
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("CSV, one line per entry, no title asked")
        << "demo.csv"
        << "ctb443-demo.csv" << QStringList{QStringLiteral("file")};
    QTest::newRow("HTML, a table per account") << "demo.html"
                                               << "ctb443-demo.html" << QStringList{"file", kTitle};
    QTest::newRow("XLSX, the report and the entries") << "demo.xlsx"
                                                      << "ctb443-demo.xlsx.txt" << QStringList{"file", kTitle};
}

void tst_ReportFiles::eachFormatMatchesItsGolden()
{
    QFETCH(QString, name);
    QFETCH(QString, golden);
    fillDemo();
    reports->saveFile = out->filePath(name);
    clickSaveAs();
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QTEST(reports->asked, "asked");
    QCOMPARE(reports->written.size(), 1);
    QCOMPARE(reports->written.first().rows, 26);
    // A file of rows has no pages, so the count stays 0 while the rows are counted.
    QCOMPARE(reports->written.first().pages, 0);
    QCOMPARE(filesIn(out->path()), QStringList{name}); // no temporary file beside it
    QString actual;
    if (name.endsWith(QLatin1String(".xlsx"))) {
        actual = spreadsheetreading::dumpXlsx(reports->saveFile);
    } else {
        QFile file(reports->saveFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The byte order mark is checked on the raw bytes, since QString::fromUtf8 drops it and
        // the comparison with the golden would not miss it.
        if (name.endsWith(QLatin1String(".csv")))
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        actual = QString::fromUtf8(bytes);
    }
    // With the variable set, the golden is written from this very output and read back below, so
    // the comparison then finds no difference. The inner QFile closes at the end of the block,
    // before the same path is opened for reading.
    if (qEnvironmentVariableIsSet("CONTABIL_UPDATE_GOLDEN")) {
        QFile file(kGolden + golden);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(actual.toUtf8());
    }
    QFile file(kGolden + golden);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the golden is missing: run with CONTABIL_UPDATE_GOLDEN=1");
    const QString expected = QString::fromUtf8(file.readAll());
    QVERIFY2(actual == expected, qPrintable(unifiedDiff(expected, actual)));
}

void tst_ReportFiles::failedSaveLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk"); // else a folder that takes no file
    QTest::addColumn<QString>("message");
    const QString full = QStringLiteral("não há espaço livre no disco");
    const QString readOnly = QStringLiteral("não há permissão para gravar na pasta");
    // Four formats with two causes each make eight rows, and each cause must be named by its own
    // message.
    for (const char *name : {"relatorio.pdf", "relatorio.xlsx", "relatorio.html", "relatorio.csv"}) {
        QTest::addRow("%s on a full disk", name) << QString::fromLatin1(name) << true << full;
        QTest::addRow("%s into a read-only folder", name) << QString::fromLatin1(name) << false << readOnly;
    }
}

void tst_ReportFiles::failedSaveLeavesNothingBehind()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    QFETCH(QString, message);
    const QString folder = out->filePath(QStringLiteral("disco"));
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<ScratchMount> mount;
    if (fullDisk || ::geteuid() == 0) {
        // Root writes into any folder whatever its mode: a file system of its own says no.
        mount = std::make_unique<ScratchMount>(folder,
                                               fullDisk ? QStringLiteral("size=256k") : QStringLiteral("ro,size=256k"));
        if (!mount->isMounted())
            QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here: %1").arg(mount->error())));
        if (fullDisk)
            QVERIFY(fillUp(folder));
    } else {
        // Read and execute without write: the folder can still be entered and listed, but no file
        // can be created in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Taken after the disk is filled, so on a full disk the list holds the filler, and the check
    // after the save expects just that again.
    const QStringList before = filesIn(folder);
    fillDemo();
    // Whatever was shown up to here is dropped, so that the one message counted below comes from
    // the save.
    app->messages()->clear();
    reports->saveFile = folder + QLatin1Char('/') + name;
    clickSaveAs();
    QVERIFY(RecordingReportPresenter::waitForJobs());
    const QStringList texts = app->messages()->texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(
        texts.first().startsWith(QStringLiteral("Não foi possível gravar o arquivo '%1': ").arg(reports->saveFile)),
        qPrintable(texts.first()));
    QVERIFY2(texts.first().contains(message), qPrintable(texts.first()));
    QVERIFY(reports->written.isEmpty());
    QCOMPARE(filesIn(folder), before);
    // Only the branch without a mount changed the folder's mode. The others are undone by
    // ScratchMount.
    if (!mount)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void tst_ReportFiles::aNameAsLongAsTheFolderTakesIsSaved()
{
    // 255 bytes, the most a name may have: the temporary name beside it must still fit.
    const QString name = QString(251, QLatin1Char('r')) + QStringLiteral(".csv");
    fillDemo();
    reports->saveFile = out->filePath(name);
    clickSaveAs();
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    // The 251 letters and the 4 characters of ".csv" must come back whole: a shortened name fails
    // here as much as a leftover does.
    QCOMPARE(filesIn(out->path()), QStringList{name});
}

void tst_ReportFiles::cancelInTheMiddleLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"relatorio.pdf", "relatorio.xlsx", "relatorio.html", "relatorio.csv"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_ReportFiles::cancelInTheMiddleLeavesNothingBehind()
{
    QFETCH(QString, name);
    fillDemo();
    reports->saveFile = out->filePath(name);
    clickSaveAs();
    // Let the job run until its file is being written, then cancel it as Cancel would. The file
    // being written has no name in the folder, so that even a killed program leaves nothing.
    QDeadlineTimer deadline(20000);
    // One round of events at a time: the query runs elsewhere, so the slice that makes the file
    // is quick, and the next one may finish the file.
    while (unnamedFilesIn(out->path()) == 0 && !report::ReportJob::running().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The loop ends when the file appears, when no job is left or after 20 seconds. This check
    // rules out the second case and the next one the third.
    QVERIFY2(!report::ReportJob::running().isEmpty(), "the job ended before it could be cancelled");
    QCOMPARE(unnamedFilesIn(out->path()), 1);
    QCOMPARE(filesIn(out->path()), QStringList());
    for (report::ReportJob *job : report::ReportJob::running())
        job->cancel();
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QVERIFY(reports->written.isEmpty());
    // A cancel is not a failure: unlike a full disk, it shows no message.
    QVERIFY(app->messages()->shown.isEmpty());
    QCOMPARE(filesIn(out->path()), QStringList());
    // The system frees a file without a name when its last descriptor closes, so a count of 0
    // means that its space is given back too.
    QCOMPARE(unnamedFilesIn(out->path()), 0);
}

QTEST_MAIN(tst_ReportFiles)
#include "tst_reportfiles.moc"
