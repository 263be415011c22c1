// bench_rowfiles [--quick] [FILE.sqlite]: the report CTB443 saved as a workbook, a page and a
// CSV file from a generated ledger (made once with contabil-gendata as bench_report makes it).
// The workbook is timed against bench_xlsxbaseline, a C program writing the same rows with
// libxlsxwriter's constant-memory mode from the same query (goal 1.5); every format's peak
// memory at about 100 000 rows is set against about 10 000 rows (goal 1.3). Each run is a child
// process of its own, the sides and sizes in turn. BENCH_ROUNDS sets the turns (3; --quick 1);
// --quick takes about 1 000 and 10 000 rows.
#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/ctb443params.h"
#include "../common/peakmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/output/reportjob.h>
#include <report/output/reportobserver.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>

namespace {

// The parent starts one child per format and size, and the C baseline once per size, and files
// time, peak memory and rows under keys made of side and size. Our own children are this same
// program called with --child; there runChild saves one file through a report job and learns the
// row count from an observer. Both kinds of child print the same three fields, so runProcess can
// read either. The summary and the figures then look the values up by rebuilding the keys, which
// must be spelled the same way in both places.
struct Period
{
    const char *name;
    QDate from;
    QDate to;
};

// The same selections as bench_report: about 10 000 and about 100 000 of the report's rows.
const Period kPeriods[] = {
    {"10k", QDate(2026, 1, 1), QDate(2026, 2, 6)},
    {"100k", QDate(2026, 1, 1), QDate(2026, 12, 31)},
};
// --quick: about 1 000 and about 10 000, as bench_report's.
const Period kQuickPeriods[] = {
    {"1k", QDate(2026, 1, 1), QDate(2026, 1, 4)},
    {"10k", QDate(2026, 1, 1), QDate(2026, 2, 6)},
};
// Each string serves as file extension and as first half of a key. The extension is the one thing
// in a child's arguments that tells the format.
const char *const kFormats[] = {"xlsx", "html", "csv"};

// Reads the definition anew at each call and turns the sole owner into a shared pointer to const,
// the form in which runChild hands it on.
std::shared_ptr<const TReport> loadReport()
{
    return std::shared_ptr<const TReport>(TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep")));
}

// One save in this process, as Salvar como runs it: prints "ms rows peakKiB".
int runChild(const QString &database, const QDate &from, const QDate &to, const QString &file)
{
    BenchHost host;
    if (!host.open(database))
        return 1;
    std::shared_ptr<const TReport> report = loadReport();
    TParams params;
    fillCtb443Params(*report, QStringLiteral("01"), from, to, &params);
    // The row count is taken from the last argument of fileWritten and stays 0 if that is not
    // called. The object lives on this stack frame and is registered by address, so it has to
    // outlast the job; exec returns before it goes out of scope.
    struct Rows : report::ReportObserver
    {
        int rows = 0;
        void queryParams(report::ReportAction, const TParams &) override {}
        void fileWritten(report::ReportAction, const QString &, int, int written) override { rows = written; }
    } observer;
    // Registered before the job starts, so that the call for the written file finds it.
    report::setReportObserver(&observer);
    QElapsedTimer timer;
    timer.start();
    report::ReportJob *job
        = report::startSaveAs(report, params, QString(), file, report::ReportAction::SaveAs, nullptr);
    // Ends the exec below. As the connection follows startSaveAs, finished has to be emitted after
    // that call has returned.
    QObject::connect(job, &report::ReportJob::finished, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    // Two conditions for success: the job reports no error and the file is there. Otherwise
    // nothing is printed on standard output and the exit code is 1.
    if (!job->errorText().isEmpty() || !QFileInfo::exists(file)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(job->errorText()));
        return 1;
    }
    std::printf("%.1f %d %ld\n", ms, observer.rows, peakResidentKiB());
    return 0;
}

// Uses the same path and generator arguments as bench_report, so whichever benchmark runs first
// makes the ledger and the others find it. Generating fails with an empty string.
QString defaultDatabase(const QString &generator)
{
    const QString path = QDir::temp().filePath(QStringLiteral("bench_report.sqlite"));
    if (QFileInfo::exists(path))
        return path;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    const int code = QProcess::execute(generator,
                                       {QStringLiteral("--out"), path, QStringLiteral("--companies"),
                                        QStringLiteral("1"), QStringLiteral("--entries"), QStringLiteral("1000000"),
                                        QStringLiteral("--unallocated"), QStringLiteral("32")});
    return code == 0 ? path : QString();
}

struct Run
{
    double ms = 0;
    int rows = 0;
    double peakKiB = 0;
};

// A child's "ms rows peakKiB"; rows < 0 when it failed.
Run runProcess(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    child.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    // Failure is marked by -1 because 0 is a valid count for a period without entries. A program
    // that did not start yields one empty field and ends up here too.
    if (child.exitCode() != 0 || fields.size() != 3)
        return {0, -1, 0};
    return {fields.at(0).toDouble(), fields.at(1).toInt(), fields.at(2).toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication exists, since the platform is chosen in its constructor; a platform
    // named by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Tested before the options are read, so a child never reaches the database choice or the
    // turns below.
    if (args.size() == 6 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), QDate::fromString(args.at(3), Qt::ISODate),
                        QDate::fromString(args.at(4), Qt::ISODate), args.at(5));

    const bool quick = benchtiming::quick(argc, argv);
    const Period *periods = quick ? kQuickPeriods : kPeriods;
    QStringList files = args.mid(1);
    files.removeAll(QStringLiteral("--quick"));
    const QString bin = QCoreApplication::applicationDirPath();
    const QString database
        = !files.isEmpty() ? files.first() : defaultDatabase(bin + QStringLiteral("/contabil-gendata"));
    if (database.isEmpty() || !QFileInfo::exists(database)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(database));
        return 1;
    }
    std::printf("database %s\n", qPrintable(database));
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
        : quick                                                         ? 1
                                                                        : 3;
    // The baseline gets the query text itself as an argument, joined into one string with line
    // breaks, so both sides select by the same SQL.
    const QString sql = [] {
        BenchHost host;
        return loadReport()->dataSet()->sql().join(QLatin1Char('\n'));
    }();
    QTemporaryDir out;
    // Keys look like "xlsx 100k" or, for the baseline, "c 10k". The lists gain one value per turn;
    // rows is overwritten and keeps the last.
    QHash<QString, QVector<double>> ms, peak; // "format size" -> figures
    QHash<QString, int> rows;
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < 2; ++p) {
            const Period &period = periods[p];
            for (const char *format : kFormats) {
                const QString key = QStringLiteral("%1 %2").arg(QLatin1String(format), QLatin1String(period.name));
                // Size and format name the file, from r0.xlsx to r1.csv, so later turns write over
                // the files of earlier ones.
                const Run run = runProcess(QCoreApplication::applicationFilePath(),
                                           {QStringLiteral("--child"), database, period.from.toString(Qt::ISODate),
                                            period.to.toString(Qt::ISODate),
                                            out.filePath(QStringLiteral("r%1.%2").arg(p).arg(QLatin1String(format)))});
                if (run.rows < 0) {
                    std::fprintf(stderr, "%s failed\n", qPrintable(key));
                    return 1;
                }
                ms[key].append(run.ms);
                peak[key].append(run.peakKiB);
                rows[key] = run.rows;
            }
            const QString key = QStringLiteral("c %1").arg(QLatin1String(period.name));
            // Runs right after our three formats of the same size, so both sides meet similar
            // machine conditions. The dates are passed with a time, as in 2026-01-01T00:00:00.000,
            // whereas our child takes plain dates and parses them.
            const Run run = runProcess(bin + QStringLiteral("/bench_xlsxbaseline"),
                                       {database, sql, period.from.startOfDay().toString(Qt::ISODateWithMs),
                                        period.to.startOfDay().toString(Qt::ISODateWithMs),
                                        out.filePath(QStringLiteral("c%1.xlsx").arg(p))});
            if (run.rows < 0) {
                std::fprintf(stderr, "%s failed\n", qPrintable(key));
                return 1;
            }
            ms[key].append(run.ms);
            peak[key].append(run.peakKiB);
            rows[key] = run.rows;
        }
    }
    for (int p = 0; p < 2; ++p) {
        const QString size = QLatin1String(periods[p].name);
        for (const QString &side :
             {QStringLiteral("xlsx"), QStringLiteral("html"), QStringLiteral("csv"), QStringLiteral("c")}) {
            const QString key = side + QLatin1Char(' ') + size;
            // Time per row is the median in milliseconds times 1000 over the rows: 1800 ms for 100
            // 000 rows is 18 us. With no rows the divisor becomes 1.
            std::printf("%-4s %-5s %6d rows: %.0f ms (%.1f us a row), peak %.1f MiB\n",
                        qPrintable(side == QLatin1String("c") ? QStringLiteral("C") : side), qPrintable(size),
                        rows.value(key), benchtiming::median(ms.value(key)),
                        benchtiming::median(ms.value(key)) * 1000 / qMax(1, rows.value(key)),
                        benchtiming::median(peak.value(key)) / 1024);
        }
    }
    const QString small = QLatin1String(periods[0].name), large = QLatin1String(periods[1].name);
    // Times are comparable only for equal row counts, so a difference at the larger size is
    // reported on standard error; it does not change the exit code.
    if (rows.value(QStringLiteral("c ") + large) != rows.value(QStringLiteral("xlsx ") + large))
        std::fprintf(stderr, "the baseline read %d rows, ours %d\n", rows.value(QStringLiteral("c ") + large),
                     rows.value(QStringLiteral("xlsx ") + large));
    // Only the larger size is judged, where fixed costs such as starting up weigh least.
    benchtiming::printFigure("rowfiles", QStringLiteral("xlsx_%1_vs_c_libxlsxwriter").arg(large),
                             benchtiming::median(ms.value(QStringLiteral("xlsx ") + large)),
                             benchtiming::median(ms.value(QStringLiteral("c ") + large)), 1.5, "ms");
    // Each size is reduced to its median before the two are compared, unlike bench_report, which
    // pairs them turn by turn. Medians of 66560 and 61440 KiB become 65 and 60 MiB, a ratio of
    // about 1.08.
    for (const char *format : kFormats) {
        const QString name = QLatin1String(format);
        benchtiming::printFigure("rowfiles", QStringLiteral("%1_peak_memory_%2_vs_%3").arg(name, large, small),
                                 benchtiming::median(peak.value(name + QLatin1Char(' ') + large)) / 1024,
                                 benchtiming::median(peak.value(name + QLatin1Char(' ') + small)) / 1024, 1.3, "MiB");
    }
    return 0;
}
