#pragma once

#include <QString>
#include <QStringList>

namespace host {

// What one run of the host is asked to do: the command line over the user's settings.
struct HostOptions
{
    QString databaseUrl;      // empty: the embedded default, or a fresh demo copy for a script
    QString databasePassword; // never logged nor shown
    QString moduleDir;
    QString reportsDir;
    QString scriptFile; // set: run the scenario headless
    QString outFile;    // the transcript; empty: standard output
    QString outputDir;  // where a scenario's printed and saved files go

    bool isScriptRun() const { return !scriptFile.isEmpty(); }
};

enum class ParseOutcome { Run, Help, Version, Error };

// What the command line asks for: Run with the options it gives, or Help, Version or Error
// with the text to print (help and version end the run with status 0, an error with 1).
struct ParsedArguments
{
    ParseOutcome outcome = ParseOutcome::Run;
    HostOptions options; // what the command line gives, the rest left blank
    QString text;        // empty for Run
};

// Reads the command line (arguments[0] is the program). Needs no application object; Qt's own
// messages are in Portuguese once its translations are installed.
[[nodiscard]] ParsedArguments parseArguments(const QStringList &arguments);

// The version the user is told: "5.09.012".
QString versionText();

} // namespace host
