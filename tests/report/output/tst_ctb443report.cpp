// The report CTB443 as the accountant gets it: the screen filled with key presses, the report
// buttons clicked, and the PDF that comes out read back as text; on SQLite and Firebird embedded.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/btnpesquisa.h>
#include <kit/datafolders.h>
#include <kit/dateeditplus.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportfonts.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/radiobutton.h>
#include <vcl/speedbutton.h>

namespace {

// The text of a PDF as pdftotext lays it out, with the number of pages.
struct PdfText
{
    QString text;
    // Stays 0 when pdfinfo prints no "Pages:" line, so a file that cannot be read fails the
    // callers' page checks.
    int pages = 0;
};

// Asks pdfinfo for the page count and pdftotext for the text, where "-" sends the text to standard
// output. Neither exit code is looked at: a failure shows as 0 pages or an empty text. A line such
// as "Pages:          3" loses its six-character label, is trimmed and gives 3.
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
    // Each QFile closes at the end of its turn, so both texts are fully on disk before diff
    // starts. The expected text comes first: lines marked "-" are the kept ones, lines marked "+"
    // the new ones.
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
const QString kGolden = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/golden/");
// Debian 12's two Liberation packages: fonts-liberation (1.07) and fonts-liberation2 (2.1.5).
const QString kLiberation1 = QStringLiteral("/usr/share/fonts/truetype/liberation");
const QString kLiberation2 = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// A fontconfig configuration that knows the fonts of these folders alone.
QString writeFontconfig(const QString &dir, const QStringList &folders)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n");
    for (const QString &folder : folders)
        text += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
    // The cache goes into the same folder, so these runs keep their font cache apart from the
    // user's.
    text += QStringLiteral("  <cachedir>%1/cache</cachedir>\n</fontconfig>\n").arg(dir);
    const QString path = dir + QStringLiteral("/fonts.conf");
    QFile file(path);
    // An empty path tells the caller that nothing was written. Otherwise the file is closed on
    // return, before any process can read it.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return path;
}

// How many pixels of two pages of the same size differ by more than a faint shade; -1 when the
// sizes differ.
int differingPixels(const QImage &expected, const QImage &actual)
{
    if (expected.size() != actual.size())
        return -1;
    // One grey byte per pixel lets the loop compare plain bytes, whatever format the PNG was
    // loaded in.
    const QImage a = expected.convertToFormat(QImage::Format_Grayscale8),
                 b = actual.convertToFormat(QImage::Format_Grayscale8);
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        // A difference of 12 still passes: 200 against 188 is not counted, 200 against 187 is.
        // This absorbs slight changes in the smoothing of glyph edges.
        for (int x = 0; x < a.width(); ++x)
            count += qAbs(int(ra[x]) - int(rb[x])) > 12 ? 1 : 0;
    }
    return count;
}

} // namespace

// Runs each test once per database row. init() opens the screen, a recording presenter and an
// empty output folder; a test sets the presenter's answers, fills the screen, clicks, waits for
// the jobs, and then checks the messages, the recorded calls and the PDF.
class tst_Ctb443Report : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initTestCase_data();
    void init();
    void cleanup();

    void demoReportMatchesTheKeptText();
    void demoPageLooksAsKept();
    void demoReportIsTheSameWhateverFontsAreInstalled_data();
    void demoReportIsTheSameWhateverFontsAreInstalled();
    void missingFontFilesStopTheReportWithAMessage_data();
    void missingFontFilesStopTheReportWithAMessage();
    void pageHeaderListsTheHistoriesThatFit_data();
    void pageHeaderListsTheHistoriesThatFit();
    void pdfRecordsTitleCompanyAndPeriod();
    void listedEntriesAreExactlyThoseTheRulesSelect();
    void printWritesThePagesToThePrinterChosen();
    void noEntriesGiveOnePageSayingSo();
    void saveAsTitlesThePagesWithTheAnswer();
    void cancelledQuestionsWriteNothing_data();
    void cancelledQuestionsWriteNothing();
    void refusedPrintReachesNeitherTheReportNorTheBinding();

private:
    // Dates are given as the digits typed, day, month, year: "01072026" appears on the page as
    // 01/07/2026. Accounts are also typed without their dots, so "41" becomes 4.1.
    void fill(const QString &company, const QString &first, const QString &last, const QString &from, const QString &to)
    {
        reportscreen::fill(form, company, first, last, from, to);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString saveAs(const QString &name);

    std::unique_ptr<TestApplication> app;
    // Works in two directions: saveFile, printFile, title and cancelTitle are answers to set
    // before the click, while asked, params and written record what happened and are read after
    // the jobs end.
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    // Set by screensession::open() and handed back to screensession::close() together with app;
    // the fixture itself does not delete it.
    TfrmLancSemCodGer *form = nullptr;
};

void tst_Ctb443Report::initTestCase()
{
    // Skipping here skips the whole test class, since the tests read their PDFs back with this
    // tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // With the clock fixed, a date or time of issue on the page cannot make the output differ from
    // the kept text and picture between runs.
    report::ReportDocument::setFixedNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

void tst_Ctb443Report::initTestCase_data()
{
    // Rows added for initTestCase are global data: Qt Test runs every test function once for each
    // of them, combined with the function's own rows.
    screensession::addDatabaseRows();
}

void tst_Ctb443Report::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // stHist is not part of the fixture and outlives a single test, so it is emptied before the
    // screen opens; otherwise histories picked in one test could reach the next.
    stHist.clear();
    // Set before the screen opens, so that the definitions come from the source tree; cleanup()
    // takes it back with an empty string.
    kit::setFolderOverride(QStringLiteral("reports"), kSourceReports);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/ctb443-XXXXXX"));
    QVERIFY(out->isValid());
}

void tst_Ctb443Report::cleanup()
{
    // Undone here and not in the test, because a failed check returns from the test at once while
    // cleanup() still runs.
    report::ReportFonts::setFolderOverride(QString());
    // The jobs must end before the presenter and the screen go: a test that failed halfway may
    // have left one running that still uses them.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

QString tst_Ctb443Report::saveAs(const QString &name)
{
    // The answer to the file question has to be in place before the click that asks it. An empty
    // result means that the jobs did not end in time. A path does not prove that a file was
    // written: a report stopped by a message also returns one.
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
    // QFile::copy() does not overwrite, so the copy of an earlier run has to go first.
    QFile::remove(TestApplication::scratchRoot() + QStringLiteral("/ctb443-demo.pdf"));
    QFile::copy(file, TestApplication::scratchRoot() + QStringLiteral("/ctb443-demo.pdf")); // to look at
    const PdfText pdf = readPdf(file);
    // The page count heads the kept text, so a change in the number of pages shows in the same
    // diff as the words.
    const QString actual = QStringLiteral("Páginas: %1\n").arg(pdf.pages) + pdf.text;
    const QString goldenPath = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/golden/ctb443-demo.txt");
    // In this mode the new output replaces the kept text and is then compared with itself, so
    // passing says nothing about its content: look at the changed file before keeping it. The
    // inner QFile closes with the block, which puts the text on disk before it is opened again
    // below.
    if (qEnvironmentVariableIsSet("CONTABIL_UPDATE_GOLDEN")) {
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(actual.toUtf8());
    }
    QFile golden(goldenPath);
    QVERIFY2(golden.open(QIODevice::ReadOnly), "the kept text is missing: run with CONTABIL_UPDATE_GOLDEN=1");
    const QString expected = QString::fromUtf8(golden.readAll());
    QVERIFY2(actual == expected, qPrintable(unifiedDiff(expected, actual)));
    // The page count that the presenter recorded must agree with the one pdfinfo reads from the
    // file, and 26 entries must have been listed.
    QCOMPARE(reports->written.first().pages, pdf.pages);
    QCOMPARE(reports->written.first().rows, 26);
}

void tst_Ctb443Report::demoPageLooksAsKept()
{
    // Text extraction does not see frame lines, shading or a text cut short: a picture does.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    if (screensession::currentDatabase() != TestApplication::Database::Sqlite)
        QSKIP("the page's picture does not depend on the database");
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("30062026"));
    const QString file = saveAs(QStringLiteral("demo.pdf"));
    QVERIFY(!file.isEmpty());
    // Page 2 holds a repeated, shaded account header, entries, framed totals and the page header.
    const QString stem = out->filePath(QStringLiteral("page"));
    QProcess render;
    // "-f 2 -l 2" picks the second page alone, and "-singlefile" makes the name exactly the stem
    // plus ".png", without a page number, which is the name loaded below. At 50 dots per inch a
    // pixel covers about half a millimetre.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                  QStringLiteral("2"), file, stem});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage actual(stem + QStringLiteral(".png"));
    QVERIFY(!actual.isNull());
    const QString goldenPath = kGolden + QStringLiteral("ctb443-demo-page2.png");
    if (qEnvironmentVariableIsSet("CONTABIL_UPDATE_GOLDEN"))
        QVERIFY(actual.save(goldenPath));
    const QImage expected(goldenPath);
    QVERIFY2(!expected.isNull(), "the kept picture is missing: run with CONTABIL_UPDATE_GOLDEN=1");
    // -1 stands for different sizes, which is why the check below asks for at least 0 as well as
    // at most 60. The limit lies far under the 500 pixels or so of one missing frame line.
    const int differing = differingPixels(expected, actual);
    const QString kept = TestApplication::scratchRoot() + QStringLiteral("/ctb443-demo-page2.png");
    QFile::remove(kept);
    // Saved before the check, so that the picture named in the failure message exists when the
    // check fails.
    actual.save(kept); // to look at
    // A frame line alone is some 500 pixels at this resolution; a shaded band thousands.
    QVERIFY2(differing >= 0 && differing <= 60,
             qPrintable(QStringLiteral("%1 pixels differ from the kept page (%2 x %3 against %4 x %5); see %6")
                            .arg(differing)
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(expected.width())
                            .arg(expected.height())
                            .arg(kept)));
}

void tst_Ctb443Report::demoReportIsTheSameWhateverFontsAreInstalled_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("fontconfigPicks"); // where fontconfig's own Liberation Sans is
    QTest::newRow("only Liberation 1.07 installed") << QStringList{kLiberation1} << kLiberation1;
    QTest::newRow("only Liberation 2.1.5 installed") << QStringList{kLiberation2} << kLiberation2;
    // With both folders known, either one may be fontconfig's choice, so the expected folder is
    // left empty and the fc-match check is passed over.
    QTest::newRow("both installed") << QStringList{kLiberation1, kLiberation2} << QString();
}

void tst_Ctb443Report::demoReportIsTheSameWhateverFontsAreInstalled()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, fontconfigPicks);
    if (screensession::currentDatabase() != TestApplication::Database::Sqlite)
        QSKIP("the fonts do not depend on the database");
    // Both packages are required for each row, even those whose configuration lists one folder.
    for (const QString &folder : {kLiberation1, kLiberation2})
        if (!QFileInfo(folder + QStringLiteral("/LiberationSans-Regular.ttf")).isFile())
            QSKIP(qPrintable(
                folder + QStringLiteral(" is missing: scripts/setup installs fonts-liberation and fonts-liberation2")));
    const QString config = writeFontconfig(out->path(), folders);
    QVERIFY(!config.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Goes into the environment of the child processes alone; this process keeps the fonts it
    // started with.
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    // The child must compare with the kept files: with this variable inherited it would overwrite
    // them and pass under any fonts.
    environment.remove(QStringLiteral("CONTABIL_UPDATE_GOLDEN"));

    // The configuration is what it says: fontconfig itself would draw "Liberation Sans" from it.
    if (!fontconfigPicks.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("fc-match")).isEmpty()) {
        QProcess match;
        match.setProcessEnvironment(environment);
        match.start(QStringLiteral("fc-match"),
                    {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("Liberation Sans")});
        QVERIFY(match.waitForFinished(60000));
        const QString picked = QString::fromUtf8(match.readAllStandardOutput());
        // The slash matters: ".../liberation" is also the beginning of ".../liberation2", so
        // without it a font from the second folder would pass as one from the first.
        QVERIFY2(picked.startsWith(fontconfigPicks + QLatin1Char('/')), qPrintable(picked));
    }

    // The kept text and the kept picture, in a process that starts under that configuration.
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same program with two tests named as "function:row", SQLite alone. As this test
    // is not among them, the child does not start children of its own.
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("demoReportMatchesTheKeptText:sqlite"), QStringLiteral("demoPageLooksAsKept:sqlite")});
    QVERIFY(run.waitForFinished(240000));
    const QString output = QString::fromUtf8(run.readAll());
    // The exit code counts failures, so it is also 0 when a test was skipped, for example for want
    // of pdftoppm. The PASS lines are therefore looked for as well.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("PASS   : tst_Ctb443Report::demoReportMatchesTheKeptText(sqlite)"))
                 && output.contains(QLatin1String("PASS   : tst_Ctb443Report::demoPageLooksAsKept(sqlite)")),
             qPrintable(output));
}

void tst_Ctb443Report::missingFontFilesStopTheReportWithAMessage_data()
{
    // An empty content leaves the folder without files, "text" fills it with files that are no
    // fonts, and anything else is a folder whose fonts are linked in. The "%1" in the messages is
    // replaced by the temporary folder in the test.
    QTest::addColumn<QString>("content"); // of the folder searched
    QTest::addColumn<QString>("message");
    const QString missing
        = QStringLiteral("O arquivo de fonte 'LiberationSans-Regular.ttf' (versão 2 do pacote fonts-liberation2), "
                         "de que o relatório precisa, não foi encontrado em %1. Instale o pacote fonts-liberation2.");
    QTest::newRow("no font files") << QString() << missing;
    // The file names are the right ones here and the files are real fonts, yet the message is the
    // same as for an empty folder: the version decides, not the name.
    QTest::newRow("only the older 1.07 files") << kLiberation1 << missing;
    QTest::newRow("a file that is no font")
        << QStringLiteral("text")
        << QStringLiteral("O arquivo '%1/LiberationSans-Regular.ttf' não é um arquivo de fonte válido; reinstale o "
                          "pacote fonts-liberation2.");
}

void tst_Ctb443Report::missingFontFilesStopTheReportWithAMessage()
{
    QFETCH(QString, content);
    QFETCH(QString, message);
    if (screensession::currentDatabase() != TestApplication::Database::Sqlite)
        QSKIP("the fonts do not depend on the database");
    QTemporaryDir fonts(TestApplication::scratchRoot() + QStringLiteral("/fonts-XXXXXX"));
    QVERIFY(fonts.isValid());
    // All four styles are put in place, so the folder is uniformly old or invalid; the message
    // expected names the Regular file.
    for (const QString &style :
         {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("BoldItalic")}) {
        const QString name = QStringLiteral("LiberationSans-%1.ttf").arg(style);
        if (content == QLatin1String("text")) {
            QFile file(fonts.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a font\n");
        } else if (!content.isEmpty()) {
            QVERIFY(QFile::link(content + QLatin1Char('/') + name, fonts.filePath(name)));
        }
    }
    report::ReportFonts::setFolderOverride(fonts.path());
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("30062026"));
    // Cleared after the screen is filled, so that the comparison below sees the messages of the
    // save alone.
    app->messages()->clear();
    saveAs(QStringLiteral("sem-fonte.pdf"));
    QCOMPARE(app->messages()->texts(), QStringList{message.arg(fonts.path())});
    // One message, no report recorded and an empty output folder: the stop must not leave a
    // half-written PDF under the name chosen.
    QVERIFY(reports->written.isEmpty());
    QVERIFY(QDir(out->path()).isEmpty());
}

void tst_Ctb443Report::pageHeaderListsTheHistoriesThatFit_data()
{
    QTest::addColumn<int>("extra"); // histories added to the demo's, and picked with 0005, 0006, 0011
    QTest::newRow("three histories, all shown") << 0;
    QTest::newRow("more histories than the line holds") << 120;
}

void tst_Ctb443Report::pageHeaderListsTheHistoriesThatFit()
{
    QFETCH(int, extra);
    QStringList codes = {QStringLiteral("0005"), QStringLiteral("0006"), QStringLiteral("0011")};
    // With 120 extra histories the codes run from 5000 to 5119. arg() replaces both "%1" in the
    // statement, so each description carries its own code.
    for (int i = 0; i < extra; ++i) {
        const QString code = QString::number(5000 + i);
        QString error;
        QVERIFY2(app->execute(QStringLiteral("INSERT INTO HISTPADR VALUES ('%1', 'Histórico %1')").arg(code), &error),
                 qPrintable(error));
        codes.append(code);
    }
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("30062026"));
    click(form->rbtLista);
    // The search hands back these codes when btnLista is clicked, so they are set first; rbtLista
    // comes before both, to choose the list.
    app->searches()->codes = codes;
    click(form->btnLista);
    const QString text = readPdf(saveAs(QStringLiteral("historicos.pdf"))).text;
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    // The first group takes the codes and the second the number left over. "Históricos: 0005,
    // 0006, 0011" gives three codes and an empty second group; a line ending in " e mais 90" gives
    // 90.
    static const QRegularExpression line(QStringLiteral("Históricos: ([0-9, ]+?)(?: e mais (\\d+))?\\n"));
    const QRegularExpressionMatch match = line.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text.left(1200)));
    const QStringList shown = match.captured(1).trimmed().split(QStringLiteral(", "));
    // Whole codes, in the order picked, then how many more there are: never half a code.
    QCOMPARE(shown, codes.mid(0, shown.size()));
    // An empty second group converts to 0, so one sum serves both rows: 3 + 0 = 3 for the demo's
    // histories, and shown plus left over = 123 for the long list.
    QCOMPARE(shown.size() + match.captured(2).toInt(), codes.size());
    // The long list must be cut, but only after more than ten codes, so a line that gives up too
    // early fails too.
    if (extra == 0)
        QVERIFY(match.captured(2).isEmpty());
    else
        QVERIFY2(shown.size() > 10 && shown.size() < codes.size(), qPrintable(match.captured(0)));
}

void tst_Ctb443Report::pdfRecordsTitleCompanyAndPeriod()
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        QSKIP("qpdf is not installed");
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    // Parentheses and the backslash have a meaning of their own in PDF strings, and the "ê" lies
    // beyond ASCII: a title written without escaping or encoding would come back altered.
    reports->title = QStringLiteral("Pendências (janeiro) \\ 2026");
    const QString file = saveAs(QStringLiteral("info.pdf"));
    QVERIFY(!file.isEmpty());
    QProcess check;
    // Checks the structure of the file, which the readers used elsewhere may silently repair.
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitCode() == 0,
             qPrintable(QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    QVERIFY(info.waitForFinished(60000));
    const QString fields = QString::fromUtf8(info.readAllStandardOutput());
    // The spaces after each label are pdfinfo's own column padding and are part of the comparison;
    // the line feed at the end rules out a longer value.
    for (const QString &expected : {QStringLiteral("Title:           Pendências (janeiro) \\ 2026\n"),
                                    QStringLiteral("Author:          01 - Comércio Exemplo Ltda\n"),
                                    QStringLiteral("Subject:         Período de 01/01/2026 a 31/01/2026\n")})
        QVERIFY2(fields.contains(expected), qPrintable(fields));
    // Every font is in the file, and only the glyphs used: the file is smaller than one font.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file});
    QVERIFY(fonts.waitForFinished(60000));
    const QStringList lines
        = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the table's heading and rule; a third must exist, or the loop below
    // would check nothing.
    QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('\n'))));
    for (const QString &row : lines.mid(2)) {
        // Counted from the end because the type can hold a space and the object ID is two numbers.
        // A row "ABCDEF+LiberationSans CID TrueType Identity-H yes yes yes 12 0" has nine parts,
        // so size - 5 is "emb" and size - 4 is "sub".
        const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts); // ... emb sub uni object ID
        // A subset's name starts with six capitals and a plus sign.
        static const QRegularExpression name(QStringLiteral("^[A-Z]{6}\\+LiberationSans"));
        QVERIFY2(name.match(row).hasMatch() && columns.size() > 5
                     && columns.at(columns.size() - 5) == QLatin1String("yes")
                     && columns.at(columns.size() - 4) == QLatin1String("yes"),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }
    QVERIFY(QFileInfo(file).size() < QFileInfo(kLiberation2 + QStringLiteral("/LiberationSans-Regular.ttf")).size());
}

void tst_Ctb443Report::listedEntriesAreExactlyThoseTheRulesSelect()
{
    // July 2026 holds no demo entries: only these, each marked in its complement.
    const QStringList fixture = {
        "INSERT INTO LANCCTBL VALUES ('01', 9001, '2026-07-01', '4.1.01.001.0001', 'D', 10.00, '0001', "
        "'SEL-first-day')",
        "INSERT INTO LANCCTBL VALUES ('01', 9002, '2026-07-31', '4.1.02.001.0003', 'C', 20.00, '0003', 'SEL-last-day')",
        "INSERT INTO LANCCTBL VALUES ('01', 9003, '2026-07-10', '4.1.01.001.0002', 'D', 30.00, '0001', "
        "'OUT-allocated')",
        "INSERT INTO LANCCCUSTO VALUES ('01', 9003, '100', 30.00)",
        "INSERT INTO LANCCTBL VALUES ('02', 9004, '2026-07-10', '4.1.01.001.0001', 'D', 40.00, '0001', 'OUT-company')",
        "INSERT INTO LANCCTBL VALUES ('01', 9005, '2026-06-30', '4.1.01.001.0001', 'D', 50.00, '0001', 'OUT-before')",
        "INSERT INTO LANCCTBL VALUES ('01', 9006, '2026-08-01', '4.1.01.001.0001', 'D', 60.00, '0001', 'OUT-after')",
        "INSERT INTO LANCCTBL VALUES ('01', 9007, '2026-07-10', '3.1.01.001.0001', 'D', 70.00, '0001', 'OUT-account')",
        "INSERT INTO LANCCTBL VALUES ('01', 9008, '2026-07-10', '4.1.01.001.0001', 'D', 80.00, '0002', 'OUT-history')",
        "INSERT INTO LANCCTBL VALUES ('01', 9009, '2026-07-10', '4.1.03.001.0001', 'D', 90.00, '0001', "
        "'OUT-no-cost-centre')",
    };
    for (const QString &sql : fixture) {
        QString error;
        QVERIFY2(app->execute(sql, &error), qPrintable(error));
    }
    // The same account at both ends selects everything below it: 4.1.01 and 4.1.02 are in, 3.1.01
    // is out. 4.1.03 also lies inside the range and has to be left out for another reason.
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
    // The shared prefix lets one check cover all seven entries that must stay out; the row count
    // after it does not depend on how the text was extracted.
    QVERIFY2(!text.contains(QLatin1String("OUT-")), qPrintable(text));
    QCOMPARE(reports->written.first().rows, 2);
    QVERIFY2(text.contains(QStringLiteral("Históricos: 0001, 0003")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Contas: 4.1 a 4.1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Período: 01/07/2026 a 31/07/2026")), qPrintable(text));
}

void tst_Ctb443Report::printWritesThePagesToThePrinterChosen()
{
    fill(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    // Stands for the printer: the pages sent to it land in this PDF, which can be read back like a
    // saved one.
    reports->printFile = out->filePath(QStringLiteral("printed.pdf"));
    click(form->sbtPrint);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    // Printing asks for the printer and nothing else, neither a file nor a title.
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
    // The demo has no entries in this period. An empty result is still a report of one page and
    // must not turn into a message box.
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
    // The file is asked for first, then the title; what follows "title:" is the text that the
    // prompt offers, here the report's usual title.
    QCOMPARE(reports->asked,
             (QStringList{QStringLiteral("file"), QStringLiteral("title:Lançamento sem Lançamento Centro de Custo")}));
    QVERIFY2(pdf.text.contains(QStringLiteral("Pendências de rateio - janeiro")), qPrintable(pdf.text));
    // The answer replaces the usual title, so the old one must not remain anywhere in the text.
    QVERIFY2(!pdf.text.contains(QStringLiteral("Lançamento sem Lançamento Centro de Custo")), qPrintable(pdf.text));
}

void tst_Ctb443Report::cancelledQuestionsWriteNothing_data()
{
    QTest::addColumn<bool>("cancelTitle");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("title prompt cancelled")
        << true
        << QStringList{QStringLiteral("file"), QStringLiteral("title:Lançamento sem Lançamento Centro de Custo")};
    // saveFile is left unset here, which is how the presenter answers a cancelled file dialog; the
    // title question must then not come at all.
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
    // Also true when no job was started, which is the case expected here.
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QTEST(reports->asked, "asked");
    QVERIFY(reports->params.isEmpty()); // the query never ran
    QVERIFY(reports->written.isEmpty());
    // The path was already chosen in the first row, yet no file may appear at it before the title
    // is answered.
    QVERIFY(QDir(out->path()).isEmpty());
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_Ctb443Report::refusedPrintReachesNeitherTheReportNorTheBinding()
{
    // The company is missing: full validation stops the print before the definition is read.
    fill(QString(), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"), QStringLiteral("31012026"));
    // Drops anything shown while the screen was filled, so the one message compared below comes
    // from the click on print.
    app->messages()->clear();
    reports->printFile = out->filePath(QStringLiteral("refused.pdf"));
    click(form->sbtPrint);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    QCOMPARE(app->messages()->texts(), QStringList{QStringLiteral("Empresa deve ser informada.")});
    // The refusal comes before the printer question, and no parameters reach the query.
    QVERIFY(reports->asked.isEmpty());
    QVERIFY(reports->params.isEmpty());
    QVERIFY(!QFile::exists(reports->printFile));
}

// The screen, its buttons and the simulated clicks need a full GUI application, unlike a test that
// only writes bytes.
QTEST_MAIN(tst_Ctb443Report)
#include "tst_ctb443report.moc"
