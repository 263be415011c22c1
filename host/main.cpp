/*
 * Starts the program in two stages. A short-lived core application reads the command line and may
 * end the run; then the real QApplication is created, the stored settings are merged in, and
 * control passes to a script run or to the main window. The order matters: the platform choice and
 * the display check precede the QApplication, while applySettings needs it to find the module
 * folder.
 */
#include "host.h"
#include "hostoptions.h"
#include "hostsettings.h"
#include "mainwindow.h"
#include "scenario/scriptsession.h"
#include "terminationsignals.h"
#include "windowsystem.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <vcl/application.h>
#include <vcl/messagepresenter.h>
#include <vcl/translations.h>

namespace {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Contabil"));
    QCoreApplication::setApplicationName(QStringLiteral("contabil"));
    QCoreApplication::setApplicationVersion(host::versionText());
}

// The command line is read before any window system is touched, on a plain core application
// that speaks Portuguese, so that help, version and mistakes work without a display.
// Returns the exit status when the run ends here.
std::optional<int> readCommandLine(int argc, char **argv, host::HostOptions *options)
{
    // Destroyed on return, which frees the place for the QApplication: only one application object
    // may exist at a time.
    QCoreApplication core(argc, argv);
    setApplicationNames();
    vcl::installPortuguese(&core);
    const host::ParsedArguments parsed = host::parseArguments(QCoreApplication::arguments());
    switch (parsed.outcome) {
    case host::ParseOutcome::Help:
    case host::ParseOutcome::Version: std::fputs(qPrintable(parsed.text), stdout); return 0;
    case host::ParseOutcome::Error: std::fprintf(stderr, "contabil: %s\n", qPrintable(parsed.text)); return 1;
    case host::ParseOutcome::Run: break;
    }
    *options = parsed.options;
    // Empty means go on; options are written only on this path.
    return std::nullopt;
}

int runInteractive(const host::HostOptions &options)
{
    host::Host host(options);
    if (const host::Result<> started = host.start(); !started) {
        if (Application)
            Application->messagePresenter()->showError(started.error());
        return 1;
    }
    host.mainWindow()->show();
    const int status = QApplication::exec();
    host.shutdown();
    return status;
}

int runScript(const host::HostOptions &options)
{
    QFile out(options.outFile);
    // An empty name means standard output. The file is opened before the scenario starts, so a
    // path that cannot be written ends the run before any work is done.
    const bool opened = options.outFile.isEmpty() ? out.open(stdout, QIODevice::WriteOnly)
                                                  : out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened) {
        std::fprintf(stderr, "contabil: não foi possível gravar a transcrição %s: %s\n", qPrintable(options.outFile),
                     qPrintable(out.errorString()));
        return 1;
    }
    return host::runScenario(options, &out);
}

} // namespace

int main(int argc, char **argv)
{
    host::HostOptions options;
    // The test is for a value being present, not for its being nonzero: help returns 0 and still
    // ends the run here.
    if (const std::optional<int> status = readCommandLine(argc, argv, &options))
        return *status;

    // A script runs on the real widgets without a display.
    if (options.isScriptRun() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built by hand from argv because no application object exists at this point to supply
    // arguments().
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // QApplication aborts the process when no platform can be started, so the check comes first
    // and gives a readable message.
    if (const host::Result<> display = host::windowSystemLooksAvailable(arguments); !display) {
        std::fprintf(stderr, "contabil: %s\n", qPrintable(display.error()));
        return 1;
    }
    std::unique_ptr<QApplication> app = host::createGuiApplication(argc, argv);
    host::endOnTerminationSignals(app.get());
    setApplicationNames();
    vcl::installPortuguese(app.get());
    QApplication::setWindowIcon(host::applicationIcon());

    const host::HostSettings settings = host::HostSettings::read();
    // A script run reports on stderr only, since a modal box would wait for a user who is not
    // there.
    if (!settings.error.isEmpty()) {
        std::fprintf(stderr, "contabil: %s\n", qPrintable(settings.error));
        if (!options.isScriptRun())
            QMessageBox::critical(nullptr, QStringLiteral("Contábil"), settings.error);
        return 1;
    }
    host::applySettings(&options, settings);
    return options.isScriptRun() ? runScript(options) : runInteractive(options);
}
