#include "scriptsession.h"

#include "demodatabase.h"
#include "host.h"
#include "mainwindow.h"
#include "result.h"
#include "scenariorunner.h"
#include "scenarioscript.h"
#include "transcript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace host {

namespace {

Result<QString> readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ResultError(QStringLiteral("cannot read the script %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

int runScenario(const HostOptions &given, QIODevice *device)
{
    Transcript transcript(device);
    const auto fail = [&transcript](const QString &text) {
        transcript.error(text);
        transcript.done(false);
        return 1;
    };

    const Result<QString> script = readScript(given.scriptFile);
    if (!script)
        return fail(script.error());

    HostOptions options = given;
    // Runs repeat exactly: without --database each one gets the demo database as shipped (in a
    // folder made only then, so that a run on a given database leaves nothing in the temporary
    // folder however it ends).
    std::optional<QTemporaryDir> scratch;
    if (options.databaseUrl.isEmpty()) {
        scratch.emplace(QDir::tempPath() + QStringLiteral("/contabil-script-XXXXXX"));
        const QString path = scratch->filePath(QStringLiteral("contabil.sqlite"));
        QString error;
        if (!scratch->isValid() || !db::createSqliteDemo(path, &error))
            return fail(QStringLiteral("Não foi possível abrir o banco de dados: %1")
                            .arg(scratch->isValid() ? error : scratch->errorString()));
        options.databaseUrl = QStringLiteral("sqlite:") + path;
    }
    if (!options.outputDir.isEmpty() && !QDir().mkpath(options.outputDir))
        return fail(QStringLiteral("cannot create the output folder %1").arg(options.outputDir));

    Host host(options);
    if (const Result<> started = host.start(); !started)
        return fail(started.error());
    bool ok = false;
    {
        ScenarioRunner runner(host.mainWindow(), &transcript);
        if (!options.outputDir.isEmpty())
            runner.setOutputDir(QDir(options.outputDir).absolutePath());
        ok = runner.run(parseScenario(*script));
        // Closing the screens may still show messages: they are answered and recorded too.
        host.shutdown();
    }
    ok = ok && !transcript.hasError();
    transcript.done(ok);
    return ok ? 0 : 1;
}

} // namespace host
