// The report designer's scenario steps run by the real program: what they do to the definition,
// the saved event and the designer's dump, and the steps that cannot run.
#include <common/testapplication.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// exitCode stays -1 for every outcome except a normal exit: the script could not be written, the
// program did not start or ran out of time, or it crashed. A test that expects 0 or 1 therefore
// fails in all those cases.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
};

// The real program, headless, with settings and data folders of its own.
ProcessResult runScript(const QByteArray &script, const QString &home, const QString &outputDir)
{
    QFile file(home + QStringLiteral("/script.txt"));
    // A short write counts as a failure too, so the program never runs on half a script.
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return {};
    // QFile buffers its writes. Closing flushes the script to disk before the other process opens
    // it.
    file.close();
    // The inherited environment is kept and four variables are replaced. HOME and the two XDG
    // folders point below the test's own folder, so settings from one run cannot reach another,
    // and the offscreen platform needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil"),
                  {QStringLiteral("--script"), file.fileName(), QStringLiteral("--output-dir"), outputDir});
    ProcessResult result;
    // The wait also returns false when the program could not be started. After a kill the second
    // wait lets the process end before the QProcess object is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    return result;
}

// Reads the output as one JSON object per line and keeps the order, so the second "state" found
// belongs to the second dump. A line that is not JSON parses to an empty object, whose kind is the
// empty string, and is passed over.
QList<QJsonObject> events(const QByteArray &out, const QString &kind)
{
    QList<QJsonObject> found;
    for (const QByteArray &line : out.split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(QStringLiteral("event")).toString() == kind)
            found.append(event);
    }
    return found;
}

// A file that is missing and one that is empty both give an empty array; callers that need the
// file have to check for that.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray openDesigner = "open CTB44300\nclick sbtReportEdit\n";

} // namespace

class tst_ScenarioDesigner : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so each run starts with a
    // new home folder.
    void init();
    void stepsShapeTheDefinitionAndSaveTheUsersCopy();
    void undoRedoDeleteAndRestoringTheOriginal();
    void stepsThatCannotRun_data();
    void stepsThatCannotRun();

private:
    std::unique_ptr<QTemporaryDir> home;
    QString out;
};

void tst_ScenarioDesigner::init()
{
    // The assignment destroys the previous QTemporaryDir, which removes its folder with the
    // script, settings and saved reports of the run before.
    home = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/designer-run-XXXXXX"));
    out = home->filePath(QStringLiteral("out"));
}

// One run edits, saves and dumps. The result is then checked three ways: the saved event, the
// dumped state and the text of the file on disk.
void tst_ScenarioDesigner::stepsShapeTheDefinitionAndSaveTheUsersCopy()
{
    // Read before the run, to be compared with the same file at the end. The check for emptiness
    // matters because two failed reads would compare equal.
    const QByteArray shipped = fileBytes(QStringLiteral(CONTABIL_BINARY_DIR "/reports/CTB443.rep"));
    QVERIFY(!shipped.isEmpty());
    const ProcessResult run = runScript(openDesigner
                                            + "select dbtConta\n"
                                              "move 2.5 -0.5\n"
                                              "resize 1.5 0\n"
                                              "select lblColData\n"
                                              "set Caption Dia\n"
                                              "set Alignment Direita\n"
                                              "select bndLancamento\n"
                                              "resize 0 2\n"
                                              "addfield NMCONTCTBL bndLancamento\n"
                                              "save\n"
                                              "dump\n",
                                        home->path(), out);
    QCOMPARE(run.exitCode, 0);
    const QString userCopy = out + QStringLiteral("/reports/CTB443.rep");
    const QList<QJsonObject> saved = events(run.out, QStringLiteral("saved"));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().value(QStringLiteral("file")).toString(), userCopy);

    // value(0) gives an empty object when no state was dumped, so the comparisons below fail
    // instead of reading past the end of the list.
    const QJsonObject state = events(run.out, QStringLiteral("state")).value(0);
    QCOMPARE(state.value(QStringLiteral("form")).toString(), QStringLiteral("frmReportDesigner"));
    QCOMPARE(state.value(QStringLiteral("file")).toString(), userCopy);
    QVERIFY(state.value(QStringLiteral("userCopy")).toBool());
    // The dump follows the save, so the edits no longer count as modifications.
    QVERIFY(!state.value(QStringLiteral("modified")).toBool());
    // addfield leaves the element it made as the only selection, named "dbt" plus the column name.
    QCOMPARE(state.value(QStringLiteral("selection")).toArray(), QJsonArray{QStringLiteral("dbtNMCONTCTBL")});
    const QJsonObject elements = state.value(QStringLiteral("elements")).toObject();
    const QJsonObject conta = elements.value(QStringLiteral("dbtConta")).toObject();
    // The whole object is compared, so a missing or additional key fails as well. The numbers rest
    // on the geometry in the shipped definition and change if dbtConta is moved there.
    QCOMPARE(conta,
             (QJsonObject{{"class", "TReportDBText"},
                          {"band", "bndLancamento"},
                          {"left", 43.5},
                          {"top", 0},
                          {"width", 27.5},
                          {"height", 4},
                          {"text", "CDCONTCTBL"}}));
    QCOMPARE(elements.value(QStringLiteral("lblColData")).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Dia"));
    // The step named only bndLancamento, yet the new column also gets a heading in bndCabecalho.
    QCOMPARE(elements.value(QStringLiteral("lblColNMCONTCTBL")).toObject().value(QStringLiteral("band")).toString(),
             QStringLiteral("bndCabecalho"));
    QVERIFY(state.contains(QStringLiteral("pages")));

    const QByteArray written = fileBytes(userCopy);
    // Each fragment includes the indentation, and the longer ones span neighbouring lines, so the
    // order of the properties is checked too. The alignment given as Direita is written as
    // taRightJustify.
    for (const char *line : {"      Left = 43.5\n      Top = 0\n      Width = 27.5\n",
                             "      Alignment = taRightJustify\n      Bold = True\n      Caption = 'Dia'\n",
                             "    BandType = rbDetail\n    Height = 7\n", "    object dbtNMCONTCTBL: TReportDBText\n"})
        QVERIFY2(written.contains(line), line);
    // The shipped definition is never written.
    QCOMPARE(fileBytes(QStringLiteral(CONTABIL_BINARY_DIR "/reports/CTB443.rep")), shipped);
}

// The three dumps show the state after the delete, after the undo and after the return to the
// original. The redo before the save matters: the user's copy then lacks lblColData, so finding it
// in the last dump shows that the shipped definition was loaded.
void tst_ScenarioDesigner::undoRedoDeleteAndRestoringTheOriginal()
{
    const ProcessResult run = runScript(openDesigner
                                            + "select lblColData\n"
                                              "delete\n"
                                              "dump\n"
                                              "undo\n"
                                              "dump\n"
                                              "redo\n"
                                              "save\n"
                                              "original\n"
                                              "dump\n",
                                        home->path(), out);
    QCOMPARE(run.exitCode, 0);
    const QList<QJsonObject> states = events(run.out, QStringLiteral("state"));
    // Guards the at() calls below, which need all three states.
    QCOMPARE(states.size(), 3);
    const auto has = [](const QJsonObject &state, const char *element) {
        return state.value(QStringLiteral("elements")).toObject().contains(QLatin1String(element));
    };
    QVERIFY(!has(states.at(0), "lblColData"));
    QVERIFY(states.at(0).value(QStringLiteral("modified")).toBool());
    QVERIFY(has(states.at(1), "lblColData"));
    // Undoing the only change also clears the modified mark.
    QVERIFY(!states.at(1).value(QStringLiteral("modified")).toBool());
    // Restored, the designer shows the shipped definition and the user's copy is gone.
    QVERIFY(has(states.at(2), "lblColData"));
    QVERIFY(!states.at(2).value(QStringLiteral("userCopy")).toBool());
    QCOMPARE(states.at(2).value(QStringLiteral("file")).toString(),
             QStringLiteral(CONTABIL_BINARY_DIR "/reports/CTB443.rep"));
    QVERIFY(!QFile::exists(out + QStringLiteral("/reports/CTB443.rep")));
    // The question was asked and answered.
    bool asked = false;
    // The question may be any of the recorded messages; their number and order do not matter.
    for (const QJsonObject &message : events(run.out, QStringLiteral("message")))
        asked
            |= message.value(QStringLiteral("text")).toString().contains(QStringLiteral("voltar à definição original"));
    QVERIFY(asked);
}

void tst_ScenarioDesigner::stepsThatCannotRun_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");

    QTest::newRow("a name the definition lacks") << openDesigner + "select dbtNada\n"
                                                 << "line 3: unknown element or band 'dbtNada' in the report designer";
    QTest::newRow("a property the selection lacks")
        << openDesigner + "select bndLancamento\nset Caption X\n"
        << "line 4: the selection has no property 'Caption' in the report designer";
    QTest::newRow("a column the query lacks") << openDesigner + "addfield NADA bndLancamento\n"
                                              << "line 3: no column 'NADA' in the field list of the report designer";
    // This script leaves out the click that opens the designer, so move is its second line and
    // meets the ordinary screen.
    QTest::newRow("a designer step on the screen")
        << QByteArray("open CTB44300\nmove 1 1\n") << "line 2: step 'move' needs the report designer";
    QTest::newRow("a move without its numbers") << openDesigner + "move 1\n"
                                                << "line 3: step 'move' needs two numbers of millimetres, not '1'";
}

void tst_ScenarioDesigner::stepsThatCannotRun()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    const ProcessResult run = runScript(script, home->path(), out);
    // A refused step ends the program normally with 1, which sets it apart from the -1 of a crash
    // or a timeout.
    QCOMPARE(run.exitCode, 1);
    const QList<QJsonObject> errors = events(run.out, QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().value(QStringLiteral("text")).toString(), error);
}

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_ScenarioDesigner)
#include "tst_scenariodesigner.moc"
