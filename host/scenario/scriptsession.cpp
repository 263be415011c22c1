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
#include <kit/datafolders.h>
#include <optional>

namespace host {

namespace {

// A scenario is a few hundred lines; anything near this is no script (a device, a wrong file).
constexpr qint64 kMaxScriptBytes = 16 * 1024 * 1024;

Result<QString> readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ResultError(QStringLiteral("cannot read the script %1: %2").arg(path, file.errorString()));
    // One byte past the limit tells a file that is too large, whatever size it claims.
    const QByteArray bytes = file.read(kMaxScriptBytes + 1);
    if (bytes.size() > kMaxScriptBytes)
        return ResultError(QStringLiteral("the script %1 is larger than 16 MiB and was not run").arg(path));
    if (file.error() != QFileDevice::NoError)
        return ResultError(QStringLiteral("cannot read the script %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(bytes);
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
    if (options.databaseUrl.isEmpty() || options.outputDir.isEmpty()) {
        scratch.emplace(QDir::tempPath() + QStringLiteral("/contabil-script-XXXXXX"));
        if (!scratch->isValid())
            return fail(QStringLiteral("cannot create a scratch folder: %1").arg(scratch->errorString()));
    }
    if (options.databaseUrl.isEmpty()) {
        const QString path = scratch->filePath(QStringLiteral("contabil.sqlite"));
        if (const vcl::Result<> created = db::createSqliteDemo(path); !created)
            return fail(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(created.error()));
        options.databaseUrl = QStringLiteral("sqlite:") + path;
    }
    if (!options.outputDir.isEmpty() && !QDir().mkpath(options.outputDir))
        return fail(QStringLiteral("cannot create the output folder %1").arg(options.outputDir));

    // The user's reports folder of a run is its own too: inside the output folder when one is
    // named (what the designer saves stays there to be looked at), else in the run's scratch.
    const QString userReports = options.outputDir.isEmpty()
        ? scratch->filePath(QStringLiteral("reports"))
        : QDir(options.outputDir).absoluteFilePath(QStringLiteral("reports"));
    kit::setFolderOverride(QStringLiteral("userReports"), userReports);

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
    kit::setFolderOverride(QStringLiteral("userReports"), QString());
    ok = ok && !transcript.hasError();
    transcript.done(ok);
    return ok ? 0 : 1;
}

} // namespace host
