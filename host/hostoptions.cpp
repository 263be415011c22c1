/*
 * Turns the raw arguments into a ParsedArguments value without printing or exiting, so the caller
 * decides what to do with the outcome. Options meant for Qt are filtered out first, the remainder
 * goes through QCommandLineParser, and the checks that follow run in a fixed order: syntax, help,
 * version, stray arguments, option combinations, database address. The first one that applies ends
 * the parse, and filled options are handed back only with Run.
 */
#include "hostoptions.h"

#include <QCommandLineParser>
#include <kit/databaseurl.h>

#ifndef CONTABIL_VERSION_TEXT
// Used when the build does not define the version. It has to be a quoted literal, since
// versionText passes it to QStringLiteral.
#define CONTABIL_VERSION_TEXT "0.00.000"
#endif

namespace host {

QString versionText()
{
    return QStringLiteral(CONTABIL_VERSION_TEXT);
}

namespace {

// The options that Qt's widget application takes for itself (-platform offscreen, -style Fusion,
// -reverse …): they are left to it, not refused as unknown.
QStringList withoutQtOptions(const QStringList &arguments)
{
    // Names without their dashes. Options in this list take a value, those in flags do not, and
    // the difference decides how many arguments are dropped.
    static const QStringList withValue{
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "geometry",
        "qwindowicon", "qwindowtitle",       "title",         "session", "display",         "name",
        "style",       "stylesheet",         "visual",        "ncols",   "qmljsdebugger",   "dialogs",
        "fontengine"};
    static const QStringList flags{"reverse", "widgetcount", "nograb", "dograb", "sync", "cmap", "testability"};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString name = argument;
        // The program name and anything without a leading dash are kept, which includes the values
        // of the host's own options.
        if (i == 0 || !name.startsWith(QLatin1Char('-'))) {
            kept.append(argument);
            continue;
        }
        name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QString bare = equals < 0 ? name : name.left(equals);
        // With "-style Fusion" the name has no equals sign, so the next argument is skipped too;
        // with "-style=Fusion" bare is "style" and the value goes with the same argument. When the
        // option comes last, the extra step only ends the loop.
        if (withValue.contains(bare)) {
            if (equals < 0)
                ++i; // its value follows
            continue;
        }
        if (flags.contains(name))
            continue;
        kept.append(argument);
    }
    return kept;
}

} // namespace

ParsedArguments parseArguments(const QStringList &arguments)
{
    const auto ends = [](ParseOutcome outcome, const QString &text) { return ParsedArguments{outcome, {}, text}; };

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Contábil: relatórios contábeis."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra a versão do programa."));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("Endereço do banco de dados (sqlite:ARQUIVO, firebird:ARQUIVO, "
                       "firebird://SERVIDOR/ARQUIVO, postgresql://USUÁRIO@SERVIDOR/BANCO, odbc:FONTE)."),
        QStringLiteral("URL"));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Executa o roteiro sem tela e grava a transcrição."),
                                    QStringLiteral("ARQUIVO"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Arquivo da transcrição (padrão: saída padrão)."),
                                 QStringLiteral("ARQUIVO"));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Pasta dos arquivos impressos ou salvos por um roteiro."),
                                       QStringLiteral("PASTA"));
    const QCommandLineOption reports(QStringLiteral("reports"), QStringLiteral("Pasta das definições de relatório."),
                                     QStringLiteral("PASTA"));
    const QCommandLineOption modules(QStringLiteral("modules"), QStringLiteral("Pasta dos módulos."),
                                     QStringLiteral("PASTA"));
    parser.addOptions({version, database, script, out, outputDir, reports, modules});

    // parse is used rather than process because process would print the message and exit by
    // itself; here the text goes back to the caller.
    if (!parser.parse(withoutQtOptions(arguments))) {
        return ends(ParseOutcome::Error, parser.errorText());
    }
    // Help and version are tested before stray arguments, so "--help extra" still prints the help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        return ends(ParseOutcome::Help, parser.helpText());
    }
    if (parser.isSet(version)) {
        return ends(ParseOutcome::Version, QStringLiteral("contabil %1\n").arg(versionText()));
    }
    if (!parser.positionalArguments().isEmpty()) {
        return ends(ParseOutcome::Error,
                    QStringLiteral("Argumento inesperado: %1").arg(parser.positionalArguments().constFirst()));
    }
    ParsedArguments parsed;
    parsed.options.databaseUrl = parser.value(database);
    parsed.options.scriptFile = parser.value(script);
    parsed.options.outFile = parser.value(out);
    parsed.options.outputDir = parser.value(outputDir);
    parsed.options.reportsDir = parser.value(reports);
    parsed.options.moduleDir = parser.value(modules);
    // isScriptRun looks at the value, not at the presence of the option: "--script= --out x"
    // counts as no script run and is refused here.
    if (!parsed.options.isScriptRun() && (parser.isSet(out) || parser.isSet(outputDir)))
        return ends(ParseOutcome::Error, QStringLiteral("--out e --output-dir só valem com --script."));
    // A window would only show this later, and a start without a display not at all. A script
    // run reports it in its transcript, as every other failure to open the database.
    if (!parsed.options.isScriptRun() && parser.isSet(database)) {
        // The address is parsed only to test it; the result is dropped and the options keep the
        // text as typed.
        if (const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(parsed.options.databaseUrl); !url)
            return ends(ParseOutcome::Error,
                        QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(url.error()));
    }
    return parsed;
}

} // namespace host
