// contabil-gendata: writes a large synthetic SQLite database for the benchmarks.

#include "datagenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// An empty error means the options were read; otherwise they may be only partly filled in.
struct Parsed
{
    gendata::GeneratorOptions options;
    std::string error;
};

// Leaves *value alone when the option is absent, so the default from GeneratorOptions stands. Text
// that is not entirely a decimal integer, such as "1e6", and numbers beyond 64 bits are refused.
// Ranges are not checked here but in validate().
bool readNumber(const QCommandLineParser &parser, const QString &name, std::int64_t *value, std::string *error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qlonglong number = parser.value(name).toLongLong(&ok);
    if (!ok) {
        *error = "--" + name.toStdString() + " needs a whole number, not \"" + parser.value(name).toStdString() + "\"";
        return false;
    }
    *value = number;
    return true;
}

Parsed parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a new SQLite database with the contabil schema and deterministic synthetic data."));
    parser.addHelpOption();
    // The defaults and limits in these texts are written by hand and must be kept in step with
    // GeneratorOptions and the constants in DataGenerator.
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("The SQLite file to write (replaced if it exists)."),
         QStringLiteral("file")},
        {QStringLiteral("companies"), QStringLiteral("Companies, 1-100 (default 100)."), QStringLiteral("n")},
        {QStringLiteral("accounts"), QStringLiteral("Accounts over five levels (default 100000)."),
         QStringLiteral("n")},
        {QStringLiteral("histories"), QStringLiteral("Standard histories, 1-10000 (default 10000)."),
         QStringLiteral("n")},
        {QStringLiteral("entries"), QStringLiteral("Ledger entries over all companies (default 1000000)."),
         QStringLiteral("n")},
        {QStringLiteral("cost-centres"), QStringLiteral("Cost centres (default 20)."), QStringLiteral("n")},
        {QStringLiteral("unallocated"),
         QStringLiteral("Percent of cost-centre entries left without allocation, 0-100 (default 15)."),
         QStringLiteral("n")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generated rows (default 1)."), QStringLiteral("n")},
    });
    // Ends the program by itself for --help, an unknown option or an option without its value, so
    // parse() reports only the errors found below.
    parser.process(app);

    Parsed parsed;
    // Nothing is read from positional arguments, so a forgotten "--", as in "accounts 500", is
    // reported rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        parsed.error = "unexpected argument \"" + parser.positionalArguments().first().toStdString() + "\"";
        return parsed;
    }
    gendata::GeneratorOptions &options = parsed.options;
    // Without --out this is an empty string, which validate() rejects.
    options.outPath = parser.value(QStringLiteral("out")).toStdString();
    // readNumber() works on signed values, so the seed takes a detour through one. --seed=-1 is
    // accepted and becomes 18446744073709551615, the number printed at the end.
    std::int64_t seed = std::int64_t(options.seed);
    // The chain stops at the first bad number, so a later option cannot overwrite its message.
    if (readNumber(parser, QStringLiteral("companies"), &options.companies, &parsed.error)
        && readNumber(parser, QStringLiteral("accounts"), &options.accounts, &parsed.error)
        && readNumber(parser, QStringLiteral("histories"), &options.histories, &parsed.error)
        && readNumber(parser, QStringLiteral("entries"), &options.entries, &parsed.error)
        && readNumber(parser, QStringLiteral("cost-centres"), &options.costCentres, &parsed.error)
        && readNumber(parser, QStringLiteral("unallocated"), &options.unallocatedPercent, &parsed.error)
        && readNumber(parser, QStringLiteral("seed"), &seed, &parsed.error)) {
        options.seed = std::uint64_t(seed);
    }
    return parsed;
}

} // namespace

// Returns 2 when the options are wrong, 1 when the run fails and 0 on success, so a script can
// tell the cases apart.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Parsed parsed = parse(app);
    std::string error = parsed.error;
    gendata::DataGenerator generator(parsed.options);
    // The result is ignored because the error text alone decides below. run() validates again, but
    // checking here gives a wrong option its own exit code and the hint at --help.
    if (error.empty())
        generator.validate(&error);
    if (!error.empty()) {
        std::fprintf(stderr, "contabil-gendata: %s (see --help)\n", error.c_str());
        return 2;
    }
    // Files are touched only from here on; the error already starts with the output path.
    if (!generator.run(&error)) {
        std::fprintf(stderr, "contabil-gendata: %s\n", error.c_str());
        return 1;
    }

    // Refers to the summary inside generator, which lives until main() returns.
    const gendata::GeneratorSummary &s = generator.summary();
    // The casts to long long are needed because %lld expects that type, while std::int64_t is
    // plain long on some platforms.
    std::printf("contabil-gendata: wrote %s (seed %llu)\n", parsed.options.outPath.c_str(),
                static_cast<unsigned long long>(parsed.options.seed));
    std::printf("  EMPRESA     %lld companies\n", static_cast<long long>(s.companies));
    std::printf("  CONTCTBL    %lld accounts, %lld analytic, %lld of them need a cost centre\n",
                static_cast<long long>(s.accounts), static_cast<long long>(s.analyticAccounts),
                static_cast<long long>(s.costCentreAccounts));
    std::printf("  HISTPADR    %lld histories\n", static_cast<long long>(s.histories));
    std::printf("  CCUSTO      %lld cost centres\n", static_cast<long long>(s.costCentres));
    std::printf("  LANCCTBL    %lld entries in 2026, %lld on cost-centre accounts, %lld of those without allocation\n",
                static_cast<long long>(s.entries), static_cast<long long>(s.costCentreEntries),
                static_cast<long long>(s.unallocatedEntries));
    std::printf("  LANCCCUSTO  %lld allocations\n", static_cast<long long>(s.allocations));
    // The total is measured around the whole load and the other three inside it, so they can add
    // up to slightly less. The time for rows also includes opening the file and creating the
    // tables.
    std::printf("  time        %.2f s (rows %.2f s, indexes %.2f s, statistics %.2f s)\n", s.totalSeconds,
                s.loadSeconds, s.indexSeconds, s.analyzeSeconds);
    return 0;
}
