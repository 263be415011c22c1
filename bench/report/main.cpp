// bench_report [FILE.sqlite]: the report CTB443 written to PDF from a generated ledger of
// 1 000 000 entries (one company, about 100 000 of them unallocated on cost-centre accounts).
// Each run is a child process of its own, so that its peak resident memory is its own; the
// 10 000-row and 100 000-row runs take turns. Also times a raw SQLite read of the same rows.
// BENCH_ROUNDS sets the number of turns (3); BENCH_LAYOUT_ONLY=1 makes a child lay the pages out
// without writing the PDF, to tell the layout's share from the writer's. --quick: one turn of
// about 1 000 and about 10 000 rows.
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
#include <report/engine/reportdocument.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <sqlite3.h>
#include <vcl/params.h>

namespace {

// The program plays two parts, chosen by its arguments. As the parent it starts itself with
// --child once per size and turn, gathers the child's line into figures, then steps the same query
// through raw SQLite in its own process and prints both. As the child, runChild times the report
// for one period and prints a single line. bench_pdffloor starts the same child mode, so the order
// of arguments and of output fields is shared with it. The closing memory figure relies on the
// smaller period standing first.
struct Period
{
    const char *name;
    QDate from;
    QDate to;
};

// About 10 000 and about 100 000 of the report's rows; with --quick about 1 000 and 10 000.
const Period kPeriods[] = {
    {"10k", QDate(2026, 1, 1), QDate(2026, 2, 6)},
    {"100k", QDate(2026, 1, 1), QDate(2026, 12, 31)},
};
// Must keep two entries in ascending size, like kPeriods: main reaches either table through one
// pointer with the indexes 0 and 1.
const Period kQuickPeriods[] = {
    {"1k", QDate(2026, 1, 1), QDate(2026, 1, 4)},
    {"10k", QDate(2026, 1, 1), QDate(2026, 2, 6)},
};

// One run in this process: prints "ms rows pages peakKiB".
int runChild(const QString &database, const QDate &from, const QDate &to, const QString &pdf)
{
    BenchHost host;
    if (!host.open(database))
        return 1;
    std::shared_ptr<const TReport> report(TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep")));
    TParams params;
    fillCtb443Params(*report, QStringLiteral("01"), from, to, &params);
    // Started after the database is open and the definition loaded, so neither counts towards the
    // time.
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<report::ReportDocument> document = report::ReportDocument::create(report, params);
    if (qEnvironmentVariableIsSet("BENCH_LAYOUT_ONLY")) {
        // Calls layoutSome until it returns true, without an event loop or a job, so no PDF is
        // written and the pdf argument goes unused.
        while (!document->layoutSome(1000)) {
        }
        std::printf("%.1f %d %d %ld\n", timer.nsecsElapsed() / 1e6, document->rowCount(), document->pageCount(),
                    peakResidentKiB());
        return 0;
    }
    report::ReportJob *job = report::startSave(document, pdf, report::ReportAction::SaveAs, nullptr);
    // quit is what ends exec below. The connection is made once startSave has returned, so
    // finished has to arrive after that and while exec is running.
    QObject::connect(job, &report::ReportJob::finished, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Taken before the checks, so that looking at the file is not part of the measurement.
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!job->errorText().isEmpty() || !QFileInfo::exists(pdf)) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(job->errorText()));
        return 1;
    }
    std::printf("%.1f %d %d %ld\n", ms, document->rowCount(), document->pageCount(), peakResidentKiB());
    return 0;
}

// The same SQL stepped through raw SQLite, every column read: what any report must pay.
double rawReadMs(const QString &database, const TReport &report, const Period &period, int *rows)
{
    QString sql = report.dataSet()->sql().join(QLatin1Char('\n'));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    // Preparing stays outside the timed part. When it fails the result is 0 ms and *rows keeps the
    // caller's value.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw prepare: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 0;
    }
    const auto bind = [stmt](const char *name, const QByteArray &value) {
        const int index = sqlite3_bind_parameter_index(stmt, name);
        // Index 0 means the statement has no parameter of that name, which is then skipped.
        // SQLITE_TRANSIENT makes SQLite copy the text, needed because the byte arrays passed in
        // are temporaries that are gone before the first step.
        if (index > 0)
            sqlite3_bind_text(stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    const double ms = benchtiming::timeMs([&] {
        bind(":P_CDEMPRESA", "01");
        // Dates go in as text with a time, such as 2026-02-06T00:00:00.000.
        bind(":P_DTINICIAL", period.from.startOfDay().toString(Qt::ISODateWithMs).toUtf8());
        bind(":P_DTFINAL", period.to.startOfDay().toString(Qt::ISODateWithMs).toUtf8());
        bind(":P_CDCONTINI", "0");
        bind(":P_CDCONTFIM", QByteArray(20, 'z'));
        bind(":P_CDHISTPADR", "T");
        *rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Asking for the text makes SQLite fetch and convert each value; stepping alone could
            // leave columns undecoded.
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            ++*rows;
        }
    });
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ms;
}

// An existing file is reused as it is, without looking at its contents, so after a change to the
// generator it has to be deleted to take effect. An empty result means that generating failed.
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

// The lists hold one entry per turn, while rows and pages keep those of the last turn.
struct Figures
{
    QVector<double> ms;
    QVector<double> peakKiB;
    int rows = 0;
    int pages = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value set by the caller wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Six counts the program name: --child, database, first day, last day and output file must all
    // be there.
    if (args.size() == 6 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), QDate::fromString(args.at(3), Qt::ISODate),
                        QDate::fromString(args.at(4), Qt::ISODate), args.at(5));

    const bool quick = benchtiming::quick(argc, argv);
    QStringList files = args.mid(1);
    files.removeAll(QStringLiteral("--quick"));
    const Period *periods = quick ? kQuickPeriods : kPeriods;
    const QString database = !files.isEmpty()
        ? files.first()
        : defaultDatabase(QCoreApplication::applicationDirPath() + QStringLiteral("/contabil-gendata"));
    if (database.isEmpty() || !QFileInfo::exists(database)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(database));
        return 1;
    }
    std::printf("database %s\n", qPrintable(database));
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
        : quick                                                         ? 1
                                                                        : 3;
    QTemporaryDir out;
    Figures figures[2];
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < 2; ++p) { // the two sizes take turns
            QProcess child;
            // Error messages of the child go straight to our standard error, which keeps its
            // standard output clear for the one line parsed below.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // One file per size, r0.pdf and r1.pdf, written again in each turn.
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), database, periods[p].from.toString(Qt::ISODate),
                         periods[p].to.toString(Qt::ISODate), out.filePath(QStringLiteral("r%1.pdf").arg(p))});
            child.waitForFinished(-1);
            const QStringList fields
                = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            // Exactly the four fields that runChild prints. One failed child ends the benchmark,
            // so both lists hold an entry for every turn when they are paired below.
            if (child.exitCode() != 0 || fields.size() != 4) {
                std::fprintf(stderr, "run %s failed\n", periods[p].name);
                return 1;
            }
            figures[p].ms.append(fields.at(0).toDouble());
            figures[p].rows = fields.at(1).toInt();
            figures[p].pages = fields.at(2).toInt();
            figures[p].peakKiB.append(fields.at(3).toDouble());
        }
    }
    BenchHost host;
    std::unique_ptr<TReport> report = TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"));
    for (int p = 0; p < 2; ++p) {
        QVector<double> raw;
        int rows = 0;
        for (int round = 0; round < rounds; ++round)
            raw.append(rawReadMs(database, *report, periods[p], &rows));
        const double ms = benchtiming::median(figures[p].ms);
        // Milliseconds times 1000 over rows: 2500 ms for 100 000 rows is 25 us a row. qMax avoids
        // dividing by zero when no row was selected.
        std::printf("%-5s %6d rows %5d pages: PDF in %.0f ms (%.1f us a row), peak %.1f MiB; raw SQLite read %.0f ms "
                    "(%d rows)\n",
                    periods[p].name, figures[p].rows, figures[p].pages, ms, ms * 1000 / qMax(1, figures[p].rows),
                    benchtiming::median(figures[p].peakKiB) / 1024, benchtiming::median(raw), rows);
    }
    // Memory stays flat however many rows: the larger run against the smaller one, turn by turn.
    benchtiming::Pair memory;
    // Index round picks the two children of the same turn. 92160 KiB against 81920 KiB becomes 90
    // against 80 MiB, a ratio of 1.125, within the goal of 1.3.
    for (int round = 0; round < rounds; ++round) {
        memory.ours.append(figures[1].peakKiB.at(round) / 1024);
        memory.baseline.append(figures[0].peakKiB.at(round) / 1024);
    }
    benchtiming::printFigure(
        "report",
        QStringLiteral("peak_memory_%1_vs_%2").arg(QLatin1String(periods[1].name), QLatin1String(periods[0].name)),
        memory, 1.3, "MiB");
    return 0;
}
