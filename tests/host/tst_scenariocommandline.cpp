// `contabil --script` end to end: the real executable, its transcript, its exit status.
#include <common/testapplication.h>

#include "demodatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro is a string literal joined to the rest at compile time, so the tests run the
// executable of the build they were configured for.
QString contabilBinary()
{
    return QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil");
}

// An exitCode of -1 covers a run that did not start, crashed or was stopped for taking too long;
// the tests expect 0 or 1 from the program itself. Expecting exactly 1 therefore tells a reported
// failure from a crash.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real executable headless, with settings and data folders of its own.
ProcessResult runContabil(const QStringList &arguments, const QString &home, const QStringList &extraEnvironment = {})
{
    // Starts from the inherited environment, so that library paths and the like still reach the
    // child, and then points the folders that hold a user's settings and data into the test's own
    // directory.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each entry is NAME=value, cut at the first equals sign only: "A=b=c" sets A to "b=c", so a
    // value may hold the sign itself. These come last and replace a variable set above.
    for (const QString &entry : extraEnvironment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(contabilBinary(), arguments);
    ProcessResult result;
    // False both when two minutes pass and when the program could not be started. The result then
    // keeps its defaults, exit code -1 and no output, so callers see a failed run with an empty
    // transcript. The second wait reaps the killed process before the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // After a crash QProcess's exit code means nothing, so it is replaced by -1 and cannot pass
    // for an ordinary 0 or 1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Reads a transcript of one JSON object per line, all or nothing: a single line that does not
// parse, or that is not an object, discards the lines already read.
QList<QJsonObject> jsonLines(const QByteArray &data)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : data.split('\n')) {
        // Splitting text that ends in a newline leaves an empty last piece, which is not a broken
        // line.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {}; // not JSON Lines: the caller sees an empty transcript
        list.append(document.object());
    }
    return list;
}

// True only when every byte was accepted. The file is closed as the function returns, so a program
// started afterwards finds the content on disk. Writing by size also lets NUL bytes through, which
// controlCharactersNeverAbortTheRun() needs.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The screen filled with the demo data's whole first half of 2026, as a user types it.
const QByteArray filledScreen = "open CTB44300\n"
                                "type edtCdEmpresa 1\nkey Tab\n"
                                "type medContIni 1\nkey Tab\n"
                                "type medContFim 4\nkey Tab\n"
                                "type depInicial 01012026\nkey Tab\n"
                                "type depFinal 30062026\nkey Tab\n";

// One script run by the real executable on a fresh demo database (or the one given), its files
// going to an output folder of the test's.
struct ScriptRun
{
    // Removed with everything in it when the ScriptRun goes out of scope, so checks on the written
    // files must be made while the object lives.
    QTemporaryDir dir{TestApplication::scratchRoot() + QStringLiteral("/script-XXXXXX")};
    ProcessResult result;
    QList<QJsonObject> events;

    // Only names the folder; run() passes it to the program and does not create it.
    QString outputDir() const { return dir.filePath(QStringLiteral("saida")); }

    // True only for exit code 0. It is also false when the folder or the script could not be made,
    // and then nothing was run and the exit code is still -1; a test that expects a failing script
    // should therefore check for exit code 1 as well.
    bool run(const QByteArray &script, const QStringList &extra = {})
    {
        const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
        if (!dir.isValid() || !writeFile(scriptPath, script))
            return false;
        // The extra arguments follow the fixed ones. A test that needs a particular database
        // passes it here, as the cancel tests do with "--database".
        result = runContabil(
            QStringList{"--script", scriptPath, "--output-dir", outputDir(), "--modules", CONTABIL_MODULE_DIR} + extra,
            dir.path());
        // Standard output alone is parsed; standard error is kept for transcript(), so a warning
        // printed there cannot spoil the JSON.
        events = jsonLines(result.out);
        return result.exitCode == 0;
    }

    // Keeps the order of the transcript. With no match the list is empty, and callers that use
    // value(0) on it get an empty object, whose fields read as empty strings, instead of an
    // out-of-range access.
    QList<QJsonObject> eventsOf(const QString &kind) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &event : events) {
            if (event.value(QLatin1String("event")).toString() == kind)
                found.append(event);
        }
        return found;
    }

    // What the last dump recorded of a control.
    QJsonObject control(const QString &name) const
    {
        // Each "dump" step leaves one "state" event, and the last one wins. With no dump, or with
        // a name the screen lacks, the result is an empty object, so its "text" reads as an empty
        // string and a comparison with a real value fails.
        const QList<QJsonObject> states = eventsOf(QStringLiteral("state"));
        return states.isEmpty() ? QJsonObject()
                                : states.last().value(QLatin1String("controls")).toObject().value(name).toObject();
    }

    // Meant for failure messages: all of standard output and then all of standard error, not
    // interleaved in the order they were written.
    QString transcript() const { return QString::fromUtf8(result.out + result.err); }
};

// Some 41 000 listed entries of 1 000 000: seconds of layout, so that a cancel comes while it
// runs, however fast the machine. Made once for the test run; empty when the generator failed.
QString largeDatabase()
{
    // Static, so the folder outlives the first caller and is removed only when the test program
    // ends. It has to be declared before the path below, whose initializer uses it.
    static QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/large-XXXXXX"));
    // The lambda runs on the first call only. A failure is remembered too: later calls return the
    // same empty string without trying again, which is why each caller checks it before building a
    // "sqlite:" address.
    static const QString made = [] {
        const QString data = dir.filePath(QStringLiteral("grande.sqlite"));
        QProcess generator;
        generator.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil-gendata"),
                        {"--out", data, "--companies", "1", "--accounts", "2000", "--histories", "50", "--entries",
                         "1000000", "--cost-centres", "2"});
        // If the four minutes run out, the generator is killed as its QProcess is destroyed, and
        // the half-made database is not handed out.
        if (!dir.isValid() || !generator.waitForFinished(240000) || generator.exitCode() != 0)
            return QString();
        return data;
    }();
    return made;
}

// The screen filled to list the whole large data set.
QByteArray largeScreen()
{
    // A copy, because replace() changes the array in place. The result asks for accounts 1 to 3
    // and dates 01012026 to 31122026. Both replacements match the exact text of filledScreen: if
    // that is reworded they silently do nothing, and the report lists the smaller range.
    QByteArray script = filledScreen;
    return script.replace("type medContFim 4", "type medContFim 3").replace("30062026", "31122026");
}

// The "-" makes pdftotext write to standard output. Where the tool is not installed the text comes
// back empty, so a check for a title fails instead of being skipped.
QString pdfText(const QString &file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. The tests share nothing but the database from largeDatabase(), so they can be run singly or
// in another order.
class tst_ScenarioCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void passwordNeverAppears_data();
    void passwordNeverAppears();
    void storedPasswordInASharedFileStopsTheRun();
    void endToEndThroughTheModule();
    void shippedProgramDoesNotLinkTheTestLibrary_data();
    void shippedProgramDoesNotLinkTheTestLibrary();
    void controlCharactersNeverAbortTheRun();
    void pickThroughTheScreensCodeBoxes_data();
    void pickThroughTheScreensCodeBoxes();
    void reportFiles_data();
    void reportFiles();
    void saveAsRefusesAFormatItCannotWrite();
    void statusBarSaysWhereTheFileWent_data();
    void statusBarSaysWhereTheFileWent();
    void printRecordsTheParamsTheQueryReceived_data();
    void printRecordsTheParamsTheQueryReceived();
    void cancelDuringALongLayoutLeavesNoFile();
    void reportWindowIsTheActiveScreenUntilClosed_data();
    void reportWindowIsTheActiveScreenUntilClosed();
    void cancelStopsThePreviewsLayout();
    void previewIsDrivenThroughItsOwnWidgets();
};

void tst_ScenarioCommandLine::commandLine_data()
{
    // The rows are built before the test has its folder, so "@missing" and "@dir" stand in for
    // paths that commandLine() fills in.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    // Compared as a prefix, so a row can stop where the wording starts to depend on the database
    // driver. Empty means that no error event is looked for.
    QTest::addColumn<QString>("lastError");

    QTest::newRow("script that cannot be read")
        << QStringList{"--script", "@missing"} << QByteArray() << 1 << "cannot read the script";
    // Reading /dev/zero never reaches an end, so this row passes only if the program stops at its
    // size limit by itself.
    QTest::newRow("script without end") << QStringList{"--script", "/dev/zero"} << QByteArray() << 1
                                        << "the script /dev/zero is larger than 16 MiB and was not run";
    QTest::newRow("database that cannot open")
        << QStringList{"--database", "sqlite:@dir/nada.sqlite"} << QByteArray("dump\n") << 1
        << "Não foi possível abrir o banco de dados: ";
    QTest::newRow("address of no known kind") << QStringList{"--database", "oracle://x/y"} << QByteArray("dump\n") << 1
                                              << "Não foi possível abrir o banco de dados: ";
    // A script of comments alone is a success: exit code 0 and a closing "done" event.
    QTest::newRow("empty script") << QStringList() << QByteArray("# nothing\n") << 0 << "";
    QTest::newRow("unknown step") << QStringList() << QByteArray("bogus\n") << 1 << "line 1: unknown step 'bogus'";
}

void tst_ScenarioCommandLine::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QString, lastError);

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/cli-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, script));
    // Rows that bring their own --script keep it; the others get the file just written, even when
    // its content is empty.
    if (!arguments.contains(QLatin1String("--script")))
        arguments << QStringLiteral("--script") << scriptPath;
    // Replaces inside each string, not only whole ones: "sqlite:@dir/nada.sqlite" becomes an
    // address within the test's folder. Nothing ever creates missing.txt.
    arguments.replaceInStrings(QStringLiteral("@missing"), dir.filePath(QStringLiteral("missing.txt")));
    arguments.replaceInStrings(QStringLiteral("@dir"), dir.path());
    arguments << QStringLiteral("--modules") << QStringLiteral(CONTABIL_MODULE_DIR);

    const ProcessResult result = runContabil(arguments, dir.path());
    QCOMPARE(result.exitCode, exitCode);
    const QList<QJsonObject> events = jsonLines(result.out);
    QVERIFY2(!events.isEmpty(), result.out.constData());
    // The whole object is compared, so "ok" must agree with the exit code and no further field may
    // appear. It comes last after a failure as well.
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", exitCode == 0}}));
    if (!lastError.isEmpty()) {
        // The error stands directly before "done", at size - 2; the size check keeps that index in
        // range.
        QVERIFY(events.size() >= 2);
        const QJsonObject error = events.at(events.size() - 2);
        QCOMPARE(error.value(QLatin1String("event")).toString(), QStringLiteral("error"));
        QVERIFY2(error.value(QLatin1String("text")).toString().startsWith(lastError),
                 qPrintable(error.value(QLatin1String("text")).toString()));
    }
}

void tst_ScenarioCommandLine::passwordNeverAppears_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("environmentPassword"); // empty: none given
    QTest::addColumn<QString>("secret");

    // Servers that are not there, and addresses that carry a password: the failure names the
    // database, never the password, in the transcript and on standard error alike.
    const QString secret = QStringLiteral("s3gr3d0-do-teste");
    QTest::newRow("postgresql, password from the environment")
        << "postgresql://contador@127.0.0.1:1/contabil" << secret << secret;
    QTest::newRow("firebird server, password from the environment")
        << "firebird://leitor@127.0.0.1:1/srv/contabil.fdb" << secret << secret;
    QTest::newRow("odbc source that does not exist, password from the environment")
        << "odbc:NaoExiste" << secret << secret;
    QTest::newRow("postgresql, password in the address") << "postgresql://contador:" + secret + "@127.0.0.1:1/contabil"
                                                         << "" << secret;
    QTest::newRow("firebird server, password in the address")
        << "firebird://leitor:" + secret + "@127.0.0.1:1/srv/contabil.fdb"
        << "" << secret;
    QTest::newRow("sqlite written as a server with a password") << "sqlite://u:" + secret + "@h/x.sqlite"
                                                                << "" << secret;
    QTest::newRow("odbc, password as a setting") << "odbc:Contabil?pwd=" + secret << "" << secret;
    // This row exists only where the variable names a server. The made-up password is then refused
    // by a server that answers, a different path from the connections above that never get that
    // far.
    const QString server = qEnvironmentVariable("CONTABIL_TEST_POSTGRESQL");
    if (!server.isEmpty())
        QTest::newRow("a wrong password on the PostgreSQL server") << server << secret << secret;
}

void tst_ScenarioCommandLine::passwordNeverAppears()
{
    QFETCH(QString, address);
    QFETCH(QString, environmentPassword);
    QFETCH(QString, secret);
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/password-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, "dump\n"));
    QStringList environment;
    // Left out altogether when the row gives none, since a variable set to nothing is not the same
    // as one that is not set.
    if (!environmentPassword.isEmpty())
        environment.append(QStringLiteral("CONTABIL_DB_PASSWORD=") + environmentPassword);
    const ProcessResult result = runContabil({"--script", scriptPath, "--database", address}, dir.path(), environment);
    QCOMPARE(result.exitCode, 1);
    // Must hold before the two checks below mean anything: a run that never tried to open the
    // database would not show the password either. The search is made on the raw bytes, so it does
    // not depend on the output being valid JSON.
    QVERIFY2(result.out.contains("Não foi possível abrir o banco de dados"), result.out.constData());
    QVERIFY2(!result.out.contains(secret.toUtf8()), result.out.constData());
    QVERIFY2(!result.err.contains(secret.toUtf8()), result.err.constData());
}

void tst_ScenarioCommandLine::storedPasswordInASharedFileStopsTheRun()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/shared-settings-XXXXXX"));
    QVERIFY(dir.isValid());
    // runContabil() sets XDG_CONFIG_HOME to the "config" folder under the home it is given, so
    // this is where the program looks for its settings.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("config/Contabil"))));
    const QString settings = dir.filePath(QStringLiteral("config/Contabil/contabil.ini"));
    QVERIFY(writeFile(settings, "[database]\npassword=s3gr3d0-guardado\n"));
    // Readable by group and others, mode 0644. This is the condition under test; with the owner's
    // rights alone the file would not be a shared one.
    QVERIFY(
        QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, "dump\n"));
    const ProcessResult result = runContabil({"--script", scriptPath}, dir.path());
    QCOMPARE(result.exitCode, 1);
    // Looked for on standard error, not in the transcript, and with the full path, so the user
    // learns which file to correct.
    QVERIFY2(result.err.contains(QStringLiteral("O arquivo de configurações %1 guarda a senha").arg(settings).toUtf8()),
             result.err.constData());
    QVERIFY(!result.err.contains("s3gr3d0-guardado"));
    QVERIFY(!result.out.contains("s3gr3d0-guardado"));
}

void tst_ScenarioCommandLine::endToEndThroughTheModule()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/endtoend-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    const QString outPath = dir.filePath(QStringLiteral("transcript.jsonl"));
    QVERIFY(writeFile(scriptPath, "# company lookup\nopen CTB44300\ntype edtCdEmpresa 1\nkey Tab\ndump\n"));

    const ProcessResult result
        = runContabil({"--script", scriptPath, "--out", outPath, "--modules", CONTABIL_MODULE_DIR}, dir.path());
    // The transcript is read before the exit code is checked, so that a failed run can show it in
    // the message.
    QFile out(outPath);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray transcript = out.readAll();
    QVERIFY2(result.exitCode == 0, transcript.constData());
    QVERIFY(result.out.isEmpty()); // the transcript went to the file

    const QList<QJsonObject> events = jsonLines(transcript);
    // Guards the fixed positions read below: the first two events, the last two, and at least the
    // steps between them.
    QVERIFY(events.size() >= 6);
    QCOMPARE(events.first(), (QJsonObject{{"event", "step"}, {"line", 2}, {"text", "open CTB44300"}}));
    QCOMPARE(events.at(1), (QJsonObject{{"event", "focus"}, {"control", "edtCdEmpresa"}}));
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", true}}));

    // "dump" is the script's last step, so its state stands just before "done".
    const QJsonObject state = events.at(events.size() - 2);
    QCOMPARE(state.value(QLatin1String("event")).toString(), QStringLiteral("state"));
    QCOMPARE(state.value(QLatin1String("form")).toString(), QStringLiteral("frmLancSemCodGer"));
    const QJsonObject controls = state.value(QLatin1String("controls")).toObject();
    // Leaving the box with Tab completes the typed "1" to "01" and fills in the company's name,
    // which shows that the lookup reached the database through the loaded module.
    QCOMPARE(controls.value(QLatin1String("edtCdEmpresa")).toObject().value(QLatin1String("text")).toString(),
             QStringLiteral("01"));
    QCOMPARE(controls.value(QLatin1String("edtNmEmpresa")).toObject().value(QLatin1String("text")).toString(),
             QStringLiteral("Comércio Exemplo Ltda"));
}

void tst_ScenarioCommandLine::shippedProgramDoesNotLinkTheTestLibrary_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("contabil") << contabilBinary();
    // The module is checked on its own because the program loads it at run time, so ldd on the
    // executable would not list what the module links.
    QTest::newRow("the module") << QStringLiteral(CONTABIL_MODULE_DIR "/PKG_CTB44300.so");
}

void tst_ScenarioCommandLine::shippedProgramDoesNotLinkTheTestLibrary()
{
    QFETCH(QString, file);
    // Without the tool there is nothing to measure, so the row is skipped instead of failed.
    if (QStandardPaths::findExecutable(QStringLiteral("ldd")).isEmpty())
        QSKIP("no ldd here");
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {file});
    QVERIFY(ldd.waitForFinished(30000));
    const QByteArray libraries = ldd.readAllStandardOutput();
    QVERIFY2(libraries.contains("libQt6Widgets"), libraries.constData()); // ldd did read it
    // ldd also lists what the linked libraries need in turn, so a test library that comes in
    // through another one is found too.
    QVERIFY2(!libraries.contains("libQt6Test"), libraries.constData());
}

void tst_ScenarioCommandLine::controlCharactersNeverAbortTheRun()
{
    // Every control character that has no key, NUL first, in the middle and last, and an emoji
    // once the box is full, typed into the company box: the box keeps the digits, as a user's
    // typing would leave it.
    QByteArray noise;
    // Of the 31 characters from 1 to 0x1f, the five with keys of their own (backspace, tab, line
    // feed, carriage return, escape) are left out. That leaves 26, and DEL below makes 27. A line
    // feed would also end the script line.
    for (char c = 1; c < 0x20; ++c) {
        if (c != '\b' && c != '\t' && c != '\n' && c != '\r' && c != 0x1b)
            noise += c;
    }
    noise += '\x7f';
    QByteArray script = "open CTB44300\ntype edtCdEmpresa ";
    // NUL is added through QByteArray(1, '\0') because a string literal would be cut short at it.
    // The line reads NUL, the noise, "0", NUL, "2", the emoji, NUL; without everything but the
    // digits, "02" is left.
    script += QByteArray(1, '\0') + noise + "0" + QByteArray(1, '\0') + "2" + "\xF0\x9F\x98\x80" + QByteArray(1, '\0');
    script += "\nkey Tab\ndump\n";

    ScriptRun run;
    QVERIFY2(run.run(script), qPrintable(run.transcript()));
    QCOMPARE(run.events.last(), (QJsonObject{{"event", "done"}, {"ok", true}}));
    // Shows that the digits arrived in order, not merely that the run survived; the name below
    // shows that the lookup still worked with them.
    QCOMPARE(run.control(QStringLiteral("edtCdEmpresa")).value(QLatin1String("text")).toString(), QStringLiteral("02"));
    QCOMPARE(run.control(QStringLiteral("edtNmEmpresa")).value(QLatin1String("text")).toString(),
             QStringLiteral("Indústria Modelo S.A."));
}

void tst_ScenarioCommandLine::pickThroughTheScreensCodeBoxes_data()
{
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("nameBox");
    // Empty means that the name is not checked, even if the row gives a name box, as with the
    // account tree.
    QTest::addColumn<QString>("name");

    QTest::newRow("company by its box") << QByteArray("pick edtCdEmpresa 03") << "edtCdEmpresa"
                                        << "03"
                                        << "edtNmEmpresa"
                                        << "Serviços Alfa Ltda";
    // Here F2 has already opened the search when "pick" comes, so the step has to use the open
    // window; the row above lets "pick" open it.
    QTest::newRow("company after F2 in its box")
        << QByteArray("focus edtCdEmpresa\nkey F2\npick edtCdEmpresa 04") << "edtCdEmpresa"
        << "04"
        << "edtNmEmpresa"
        << "Agropecuária São João Ltda";
    // Picked through the button, the code still lands in the company box, so the box checked
    // differs from the control named in the step.
    QTest::newRow("company by its button") << QByteArray("pick BtnPesquisa1 02") << "edtCdEmpresa"
                                           << "02"
                                           << "edtNmEmpresa"
                                           << "Indústria Modelo S.A.";
    QTest::newRow("account tree by its box") << QByteArray("pick medContIni 4.1") << "medContIni"
                                             << "4.1"
                                             << "edtNmContIni"
                                             << "";
    QTest::newRow("account tree after F2")
        << QByteArray("focus medContFim\nkey F2\npick medContFim 4.1") << "medContFim"
        << "4.1"
        << ""
        << "";
}

void tst_ScenarioCommandLine::pickThroughTheScreensCodeBoxes()
{
    QFETCH(QByteArray, steps);
    QFETCH(QString, box);
    QFETCH(QString, code);
    QFETCH(QString, nameBox);
    QFETCH(QString, name);

    ScriptRun run;
    QVERIFY2(run.run("open CTB44300\n" + steps + "\ndump\n"), qPrintable(run.transcript()));
    // A prefix is enough, because a box may show more than the code picked: "4.1" passes for any
    // text that begins with it.
    QVERIFY2(run.control(box).value(QLatin1String("text")).toString().startsWith(code), qPrintable(run.transcript()));
    if (!name.isEmpty())
        QCOMPARE(run.control(nameBox).value(QLatin1String("text")).toString(), name);
    QVERIFY(run.eventsOf(QStringLiteral("error")).isEmpty());
}

void tst_ScenarioCommandLine::reportFiles_data()
{
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<QStringList>("outputs"); // "action file" for each output event
    QTest::addColumn<QString>("title");       // what the last file's pages say as the title

    const QString defaultTitle = QStringLiteral("Lançamento sem Lançamento Centro de Custo");
    QTest::newRow("print") << QByteArray("click sbtPrint") << QStringList{"print CTB443-1.pdf"} << defaultTitle;
    // Without a "file" step the names are numbered within the run, and the second print must not
    // overwrite the first. The "wait" lets the first one finish before the second click.
    QTest::newRow("print twice counts up") << QByteArray("click sbtPrint\nwait\nclick sbtPrint")
                                           << QStringList{"print CTB443-1.pdf", "print CTB443-2.pdf"} << defaultTitle;
    // The name holds a space and accented letters: the rest of the line is the file name, with no
    // quoting.
    QTest::newRow("print into a named file")
        << QByteArray("file Razão julho.pdf\nclick sbtPrint") << QStringList{"print Razão julho.pdf"} << defaultTitle;
    QTest::newRow("save as keeps the title it proposes")
        << QByteArray("click sbtSalvarComo") << QStringList{"save CTB443-1.pdf"} << defaultTitle;
    QTest::newRow("save as with a file and an answer")
        << QByteArray("file titulo.pdf\nanswer Conferência de rateio\nclick sbtSalvarComo")
        << QStringList{"save titulo.pdf"} << "Conferência de rateio";
    // The text looked for in this row is not the report's title but words expected among the rows,
    // as a CSV file has no page heading to carry a title.
    QTest::newRow("save as CSV rows") << QByteArray("file lista.csv\nclick sbtSalvarComo")
                                      << QStringList{"save lista.csv"} << "Folha de pagamento";
    QTest::newRow("save as an HTML page") << QByteArray("file pagina.html\nanswer Rateio pendente\nclick sbtSalvarComo")
                                          << QStringList{"save pagina.html"} << "Rateio pendente";
    // The first save uses up both settings, so the second falls back to the default title and a
    // numbered name. That name is CTB443-1.pdf, not -2, because a.pdf did not take a number.
    QTest::newRow("file and answer taken once")
        << QByteArray("file a.pdf\nanswer Primeiro\nclick sbtSalvarComo\nwait\nclick sbtSalvarComo")
        << QStringList{"save a.pdf", "save CTB443-1.pdf"} << defaultTitle;
}

void tst_ScenarioCommandLine::reportFiles()
{
    QFETCH(QByteArray, steps);
    QFETCH(QStringList, outputs);
    QFETCH(QString, title);

    ScriptRun run;
    QVERIFY2(run.run(filledScreen + steps + "\n"), qPrintable(run.transcript()));
    QStringList written;
    QString lastFile;
    for (const QJsonObject &output : run.eventsOf(QStringLiteral("output"))) {
        lastFile = output.value(QLatin1String("file")).toString();
        // Both sides are made absolute first, so a relative path in the event would not pass or
        // fail by accident of the working folder.
        QCOMPARE(QFileInfo(lastFile).absolutePath(), QFileInfo(run.outputDir()).absoluteFilePath());
        QVERIFY2(QFileInfo(lastFile).isFile(), qPrintable(lastFile));
        QCOMPARE(output.value(QLatin1String("rows")).toInt(), 26);
        // Pages only where there are pages: a CSV or HTML file is rows. The demo's last entry goes
        // to a third page with its account's total and the grand total.
        QCOMPARE(output.value(QLatin1String("pages")).toInt(), lastFile.endsWith(QLatin1String(".pdf")) ? 3 : 0);
        // Built in the form the table uses, such as "save titulo.pdf", so one list comparison
        // covers the action, the name, the order and the number of files.
        written.append(output.value(QLatin1String("action")).toString() + QLatin1Char(' ')
                       + QFileInfo(lastFile).fileName());
    }
    QCOMPARE(written, outputs);
    // Nothing else in the folder: no temporary file left beside them.
    QCOMPARE(QDir(run.outputDir()).entryList(QDir::Files).size(), outputs.size());
    QString text;
    // Only the last file's content is read. The comparison of the lists above has already failed
    // if there was no output, so lastFile is set here.
    if (lastFile.endsWith(QLatin1String(".pdf"))) {
        text = pdfText(lastFile);
    } else {
        QFile file(lastFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = QString::fromUtf8(file.readAll());
    }
    QVERIFY2(text.contains(title), qPrintable(text));
}

void tst_ScenarioCommandLine::saveAsRefusesAFormatItCannotWrite()
{
    // A script names only formats the application writes; the application's own refusal of
    // any other is tst_reportfailures'.
    ScriptRun run;
    QVERIFY(!run.run(filledScreen + "file planilha.docx\nclick sbtSalvarComo\n"));
    // run() returning false could also mean a crash or a timeout, which give -1; exit code 1 pins
    // it to a reported error.
    QCOMPARE(run.result.exitCode, 1);
    const QList<QJsonObject> errors = run.eventsOf(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().value(QLatin1String("text")).toString().contains(QStringLiteral("'planilha.docx'")),
             qPrintable(run.transcript()));
    QVERIFY(run.eventsOf(QStringLiteral("output")).isEmpty());
    // Hidden files are included, so a partial file under a dotted name would be noticed as well.
    QCOMPARE(QDir(run.outputDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_ScenarioCommandLine::statusBarSaysWhereTheFileWent_data()
{
    QTest::addColumn<QByteArray>("steps");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("count"); // as the status bar puts it
    // All four rows save the same 26 entries. PDF files are counted by their 3 pages, the workbook
    // and the CSV file by their rows.
    QTest::newRow("print to a file") << QByteArray("file impresso.pdf\nclick sbtPrint") << "impresso.pdf"
                                     << "3 páginas";
    QTest::newRow("save as PDF") << QByteArray("file salvo.pdf\nclick sbtSalvarComo") << "salvo.pdf"
                                 << "3 páginas";
    QTest::newRow("save as a workbook") << QByteArray("file salvo.xlsx\nclick sbtSalvarComo") << "salvo.xlsx"
                                        << "26 linhas";
    QTest::newRow("save as CSV") << QByteArray("file salvo.csv\nclick sbtSalvarComo") << "salvo.csv"
                                 << "26 linhas";
}

void tst_ScenarioCommandLine::statusBarSaysWhereTheFileWent()
{
    QFETCH(QByteArray, steps);
    QFETCH(QString, name);
    QFETCH(QString, count);
    ScriptRun run;
    QVERIFY2(run.run(filledScreen + steps + "\n"), qPrintable(run.transcript()));
    const QString file = QDir(run.outputDir()).absoluteFilePath(name);
    // The full list is compared, so a second status message, or an extra field in the first, is a
    // failure.
    QCOMPARE(run.eventsOf(QStringLiteral("status")),
             QList<QJsonObject>{(QJsonObject{
                 {"event", "status"}, {"text", QStringLiteral("Relatório salvo em %1 (%2)").arg(file, count)}})});
    // Said once the file is there: right after its output event.
    qsizetype output = -1;
    for (qsizetype i = 0; i < run.events.size(); ++i)
        if (run.events.at(i).value(QLatin1String("event")).toString() == QLatin1String("output"))
            output = i;
    // The index starts at -1, so a transcript with no output event stops here; otherwise the line
    // below would check the very first event instead.
    QVERIFY(output >= 0);
    QCOMPARE(run.events.at(output + 1).value(QLatin1String("event")).toString(), QStringLiteral("status"));
}

void tst_ScenarioCommandLine::printRecordsTheParamsTheQueryReceived_data()
{
    QTest::addColumn<bool>("firebird");
    QTest::newRow("SQLite") << false;
    QTest::newRow("Firebird embedded") << true;
}

void tst_ScenarioCommandLine::printRecordsTheParamsTheQueryReceived()
{
    QFETCH(bool, firebird);
    ScriptRun run;
    QStringList database;
    if (firebird) {
        // The skip concerns this row only; the SQLite row needs no engine and still runs.
        if (!TestApplication::hasFirebird())
            QSKIP("no Firebird embedded engine here");
        // Made inside the run's own folder, so it is removed with it, and created before run()
        // starts the program that opens it.
        const QString path = run.dir.filePath(QStringLiteral("demo.fdb"));
        const vcl::Result<> created = db::createFirebirdDemo(path);
        QVERIFY2(created, qPrintable(created.error()));
        database = QStringList{"--database", "firebird:" + path};
    }
    // For SQLite the extra arguments are empty and the program uses its default demo data. Both
    // rows are held to the same expected values, so the parameters may not depend on the database
    // behind them.
    QVERIFY2(run.run("open CTB44300\npick edtCdEmpresa 01\npick medContIni 4\npick medContFim 4.1\n"
                     "type depInicial 01022026\nkey Tab\ntype depFinal 28022026\nkey Tab\n"
                     "pick rbtLista 0001,0003\nclick sbtPrint\n",
                     database),
             qPrintable(run.transcript()));
    const QList<QJsonObject> params = run.eventsOf(QStringLiteral("params"));
    QCOMPARE(params.size(), 1);
    // The typed 01022026 arrives as the start of 1 February 2026, and the two picked histories as
    // one text, "0001,0003". The first account is passed as picked, the final one padded with z:
    // as plain text, "4.1.02" sorts after a bare "4.1" but before the padded value.
    const QJsonObject expected{
        {"event", "params"},
        {"action", "print"},
        {"values",
         QJsonObject{{"P_CDEMPRESA", QJsonObject{{"type", "text"}, {"value", "01"}}},
                     {"P_CDCONTINI", QJsonObject{{"type", "text"}, {"value", "4"}}},
                     {"P_CDCONTFIM", QJsonObject{{"type", "text"}, {"value", "4.1zzzzzzzzzzzzzzzzz"}}},
                     {"P_DTINICIAL", QJsonObject{{"type", "datetime"}, {"value", "2026-02-01T00:00:00"}}},
                     {"P_DTFINAL", QJsonObject{{"type", "datetime"}, {"value", "2026-02-28T00:00:00"}}},
                     {"P_CDHISTPADR", QJsonObject{{"type", "text"}, {"value", "0001,0003"}}}}},
    };
    QCOMPARE(params.first(), expected);
    // The params come before the file they produced.
    const QList<QJsonObject> outputs = run.eventsOf(QStringLiteral("output"));
    QCOMPARE(outputs.size(), 1);
    // indexOf() finds events by their content. Both lists were checked to hold exactly one, so
    // neither index can be -1.
    QVERIFY(run.events.indexOf(params.first()) < run.events.indexOf(outputs.first()));
    QVERIFY(QFileInfo(outputs.first().value(QLatin1String("file")).toString()).isFile());
}

void tst_ScenarioCommandLine::cancelDuringALongLayoutLeavesNoFile()
{
    ScriptRun run;
    const QString data = largeDatabase();
    QVERIFY(!data.isEmpty());
    // No "wait" stands between the click and "cancel", or the layout would be finished before the
    // cancel came. The run itself must succeed: cancelling is an ordinary step, not an error.
    QVERIFY2(run.run(largeScreen() + "click sbtPrint\ncancel\ndump\n", {"--database", "sqlite:" + data}),
             qPrintable(run.transcript()));
    // Proves that the report had really begun; without this, a click that did nothing would also
    // leave no file.
    QCOMPARE(run.eventsOf(QStringLiteral("params")).size(), 1);
    QVERIFY2(run.eventsOf(QStringLiteral("output")).isEmpty(), qPrintable(run.transcript()));
    QCOMPARE(QDir(run.outputDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(run.eventsOf(QStringLiteral("state")).size(), 1); // the screen is there and usable after it
}

void tst_ScenarioCommandLine::reportWindowIsTheActiveScreenUntilClosed_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("action");

    QTest::newRow("preview") << QByteArray("sbtPreview") << "preview";
    QTest::newRow("designer") << QByteArray("sbtReportEdit") << "edit";
}

void tst_ScenarioCommandLine::reportWindowIsTheActiveScreenUntilClosed()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, action);

    ScriptRun run;
    // The "wait" lets the layout finish, so the first dump sees complete counts. The first dump
    // describes the report window, the second the screen after "close".
    QVERIFY2(run.run(filledScreen + "click " + button + "\nwait\ndump\nclose\ndump\n"), qPrintable(run.transcript()));
    // With no params event, value(0) gives an empty object and an empty action, and the comparison
    // fails cleanly.
    QCOMPARE(run.eventsOf(QStringLiteral("params")).value(0).value(QLatin1String("action")).toString(), action);
    const QList<QJsonObject> states = run.eventsOf(QStringLiteral("state"));
    QCOMPARE(states.size(), 2);
    const QJsonObject window = states.first();
    // Only required to differ from the screen's name, because the preview and the designer share
    // this test.
    QVERIFY2(window.value(QLatin1String("form")).toString() != QLatin1String("frmLancSemCodGer"),
             qPrintable(run.transcript()));
    QCOMPARE(window.value(QLatin1String("pages")).toInt(), 3);
    QCOMPARE(window.value(QLatin1String("rows")).toInt(), 26);
    QCOMPARE(window.value(QLatin1String("complete")).toBool(), true);
    // Closed, the screen it came from is the one the steps act on again; a screen has no pages.
    const QJsonObject screen = states.last();
    QCOMPARE(screen.value(QLatin1String("form")).toString(), QStringLiteral("frmLancSemCodGer"));
    QVERIFY(!screen.contains(QLatin1String("pages")));
    QVERIFY(run.eventsOf(QStringLiteral("output")).isEmpty());
}

void tst_ScenarioCommandLine::cancelStopsThePreviewsLayout()
{
    ScriptRun run;
    const QString data = largeDatabase();
    QVERIFY(!data.isEmpty());
    // The "wait" comes after "cancel", so the dump is taken once the layout has come to rest and
    // its row count no longer moves.
    QVERIFY2(run.run(largeScreen() + "click sbtPreview\ncancel\nwait\ndump\n", {"--database", "sqlite:" + data}),
             qPrintable(run.transcript()));
    const QList<QJsonObject> states = run.eventsOf(QStringLiteral("state"));
    QCOMPARE(states.size(), 1);
    // The default of true matters: a state without the field would otherwise read as false and
    // pass for a stopped layout.
    QCOMPARE(states.first().value(QLatin1String("complete")).toBool(true), false);
    // The limit is the number of entries largeDatabase() and largeScreen() give together; a change
    // to the generator's arguments or to the filter has to be matched here.
    QVERIFY2(states.first().value(QLatin1String("rows")).toInt() < 41000, qPrintable(run.transcript()));
}

void tst_ScenarioCommandLine::previewIsDrivenThroughItsOwnWidgets()
{
    ScriptRun run;
    // The run is expected to fail, and only at its last step. The failing click must stay last,
    // since an error ends the run and later steps would leave no events.
    QVERIFY(!run.run(filledScreen
                     + "click sbtPreview\nwait\nkey PgDn\ndump\n"
                       "type edtPage 1\nkey Enter\ndump\n"
                       "file da-visualizacao.pdf\nclick btnPrint\nwait\n"
                       "click btnNada\n"));
    const QList<QJsonObject> states = run.eventsOf(QStringLiteral("state"));
    QCOMPARE(states.size(), 2);
    // Yields an empty object when the window has no such control, so the comparisons below fail on
    // an empty text.
    const auto pageBox = [](const QJsonObject &state) {
        return state.value(QLatin1String("controls")).toObject().value(QLatin1String("edtPage")).toObject();
    };
    // PgDn moves from page 1 to 2, and the second dump follows typing 1 and Enter. Both dumps are
    // needed: page 1 alone would also be the picture of a window that ignores its keys.
    QCOMPARE(pageBox(states.at(0)).value(QLatin1String("text")).toString(), QStringLiteral("2"));
    QCOMPARE(pageBox(states.at(1)).value(QLatin1String("text")).toString(), QStringLiteral("1"));
    QCOMPARE(pageBox(states.at(1)).value(QLatin1String("class")).toString(), QStringLiteral("QLineEdit"));
    // The focus moves are recorded by those names too.
    QVERIFY(run.events.contains(QJsonObject{{"event", "focus"}, {"control", "edtPage"}}));
    // Its print button prints what it shows, into the output folder.
    const QList<QJsonObject> outputs = run.eventsOf(QStringLiteral("output"));
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(outputs.first().value(QLatin1String("action")).toString(), QStringLiteral("print"));
    QCOMPARE(QFileInfo(outputs.first().value(QLatin1String("file")).toString()).fileName(),
             QStringLiteral("da-visualizacao.pdf"));
    // A name the window does not have is an error that ends the run.
    QCOMPARE(run.result.exitCode, 1);
    // Compared up to "on ", which leaves the name of the window open. value(0) keeps a transcript
    // with no error event from being read out of range.
    QVERIFY2(run.eventsOf(QStringLiteral("error"))
                 .value(0)
                 .value(QLatin1String("text"))
                 .toString()
                 .startsWith(QLatin1String("unknown control 'btnNada' on ")),
             qPrintable(run.transcript()));
}

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that line the signal and slot tables are missing and the program does not link.
QTEST_MAIN(tst_ScenarioCommandLine)
#include "tst_scenariocommandline.moc"
