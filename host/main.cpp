#include "host.h"
#include "hostoptions.h"
#include "hostsettings.h"
#include "mainwindow.h"
#include "scriptsession.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <vcl/application.h>
#include <vcl/messagepresenter.h>

namespace {

// A script run and the help text need no display: they run on the offscreen platform unless
// the caller chose one.
void chooseHeadlessPlatform(int argc, char **argv)
{
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--script" || arg.startsWith("--script=") || arg == "--help" || arg == "--help-all" || arg == "-h"
            || arg == "-?")
            headless = true;
    }
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runInteractive(const host::HostOptions &options)
{
    host::Host host(options);
    QString error;
    if (!host.start(&error)) {
        if (Application)
            Application->messagePresenter()->showError(error);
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
    const bool opened = options.outFile.isEmpty() ? out.open(stdout, QIODevice::WriteOnly)
                                                  : out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened) {
        std::fprintf(stderr, "contabil: cannot write the transcript %s: %s\n", qPrintable(options.outFile),
                     qPrintable(out.errorString()));
        return 1;
    }
    return host::runScenario(options, &out);
}

} // namespace

int main(int argc, char **argv)
{
    chooseHeadlessPlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Contabil"));
    QApplication::setApplicationName(QStringLiteral("contabil"));

    host::HostOptions options;
    QString text;
    switch (host::parseArguments(QApplication::arguments(), &options, &text)) {
    case host::ParseOutcome::Help:
        std::fputs(qPrintable(text), stdout);
        return 0;
    case host::ParseOutcome::Error:
        std::fprintf(stderr, "contabil: %s\n", qPrintable(text));
        return 1;
    case host::ParseOutcome::Run:
        break;
    }
    const host::HostSettings settings = host::HostSettings::read();
    if (!settings.error.isEmpty()) {
        std::fprintf(stderr, "contabil: %s\n", qPrintable(settings.error));
        if (!options.isScriptRun())
            QMessageBox::critical(nullptr, QStringLiteral("Contábil"), settings.error);
        return 1;
    }
    host::applySettings(&options, settings);
    return options.isScriptRun() ? runScript(options) : runInteractive(options);
}
