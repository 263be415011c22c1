// `contabil --script` end to end: the real executable, its transcript, its exit status.
#include <common/testapplication.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString contabilBinary()
{
    return QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil");
}

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real executable headless, with settings and data folders of its own.
ProcessResult runContabil(const QStringList &arguments, const QString &home,
                          const QStringList &extraEnvironment = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &entry : extraEnvironment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(contabilBinary(), arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QList<QJsonObject> jsonLines(const QByteArray &data)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : data.split('\n')) {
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

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
} // namespace

class tst_ScenarioCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void passwordNeverAppears();
    void endToEndThroughTheModule();
};

void tst_ScenarioCommandLine::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastError");

    QTest::newRow("script that cannot be read") << QStringList{"--script", "@missing"} << QByteArray() << 1
                                                << "cannot read the script";
    QTest::newRow("database that cannot open") << QStringList{"--database", "sqlite:@dir/nada.sqlite"} << QByteArray("dump\n") << 1
                                               << "Não foi possível abrir o banco de dados: ";
    QTest::newRow("address of no known kind") << QStringList{"--database", "oracle://x/y"} << QByteArray("dump\n") << 1
                                              << "Não foi possível abrir o banco de dados: ";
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
    if (!arguments.contains(QLatin1String("--script")))
        arguments << QStringLiteral("--script") << scriptPath;
    arguments.replaceInStrings(QStringLiteral("@missing"), dir.filePath(QStringLiteral("missing.txt")));
    arguments.replaceInStrings(QStringLiteral("@dir"), dir.path());
    arguments << QStringLiteral("--modules") << QStringLiteral(CONTABIL_MODULE_DIR);

    const ProcessResult result = runContabil(arguments, dir.path());
    QCOMPARE(result.exitCode, exitCode);
    const QList<QJsonObject> events = jsonLines(result.out);
    QVERIFY2(!events.isEmpty(), result.out.constData());
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", exitCode == 0}}));
    if (!lastError.isEmpty()) {
        QVERIFY(events.size() >= 2);
        const QJsonObject error = events.at(events.size() - 2);
        QCOMPARE(error.value(QLatin1String("event")).toString(), QStringLiteral("error"));
        QVERIFY2(error.value(QLatin1String("text")).toString().startsWith(lastError),
                 qPrintable(error.value(QLatin1String("text")).toString()));
    }
}

void tst_ScenarioCommandLine::passwordNeverAppears()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/password-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, "dump\n"));
    // A server that is not there: the failure names the database, never the password.
    const ProcessResult result = runContabil(
        {"--script", scriptPath, "--database", "postgresql://contador@127.0.0.1:1/contabil"}, dir.path(),
        {QStringLiteral("CONTABIL_DB_PASSWORD=s3gr3d0-do-teste")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.contains("Não foi possível abrir o banco de dados"));
    QVERIFY(!result.out.contains("s3gr3d0-do-teste"));
    QVERIFY(!result.err.contains("s3gr3d0-do-teste"));
}

void tst_ScenarioCommandLine::endToEndThroughTheModule()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/endtoend-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    const QString outPath = dir.filePath(QStringLiteral("transcript.jsonl"));
    QVERIFY(writeFile(scriptPath, "# company lookup\nopen CTB44300\ntype edtCdEmpresa 1\nkey Tab\ndump\n"));

    const ProcessResult result = runContabil({"--script", scriptPath, "--out", outPath, "--modules", CONTABIL_MODULE_DIR}, dir.path());
    QFile out(outPath);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray transcript = out.readAll();
    QVERIFY2(result.exitCode == 0, transcript.constData());
    QVERIFY(result.out.isEmpty()); // the transcript went to the file

    const QList<QJsonObject> events = jsonLines(transcript);
    QVERIFY(events.size() >= 6);
    QCOMPARE(events.first(), (QJsonObject{{"event", "step"}, {"line", 2}, {"text", "open CTB44300"}}));
    QCOMPARE(events.at(1), (QJsonObject{{"event", "focus"}, {"control", "edtCdEmpresa"}}));
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", true}}));

    const QJsonObject state = events.at(events.size() - 2);
    QCOMPARE(state.value(QLatin1String("event")).toString(), QStringLiteral("state"));
    QCOMPARE(state.value(QLatin1String("form")).toString(), QStringLiteral("frmLancSemCodGer"));
    const QJsonObject controls = state.value(QLatin1String("controls")).toObject();
    QCOMPARE(controls.value(QLatin1String("edtCdEmpresa")).toObject().value(QLatin1String("text")).toString(), QStringLiteral("01"));
    QCOMPARE(controls.value(QLatin1String("edtNmEmpresa")).toObject().value(QLatin1String("text")).toString(),
             QStringLiteral("Comércio Exemplo Ltda"));
}

QTEST_MAIN(tst_ScenarioCommandLine)
#include "tst_scenariocommandline.moc"
