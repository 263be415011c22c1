// bench_export [--quick]: the report CTB443's rows exported to CSV, each run a process of its
// own, against the database's own command-line client writing the same query's rows to CSV,
// the two sides in turn:
//  - SQLite, about 100 000 rows (the generated ledger of bench_report): against `sqlite3 -csv`
//    with the report's SQL and its parameters set (goal 1.2);
//  - PostgreSQL, about 100 000 and about 1 000 000 rows (the same ledger, and one of 3 200 000
//    entries none of them allocated), copied once into databases of the server of
//    scripts/test-servers: against `psql \copy (query) to csv` as the reading user (goal 1.5),
//    and the reading alone of the larger one (the kit's reading path, every row taken) against
//    the same, to tell the reading's share of an export from the rest;
//  - Firebird, the same two, copied once into database files of the server of
//    scripts/test-servers: against `isql-fb` writing the rows of the report's Firebird text to a
//    file as the reading user (goal 1.5).
// The server figures need eval "$(scripts/test-servers start DIR)"; they are skipped without
// it. Each run of ours also reports its peak memory, which stays flat however many
// rows. BENCH_ROUNDS sets the number of turns.
#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/peakmemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <kit/dtmdbgeral.h>
#include <kit/readingpath.h>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/output/reportjob.h>
#include <report/output/reportoutput.h>
#include <vcl/params.h>

namespace {

const QString kReport = QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep");
const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

// The report's parameters as the screen binds them for company 01, the whole year, every
// account and history.
QList<QPair<QString, QVariant>> parameterValues()
{
    return {{QStringLiteral("P_CDEMPRESA"), QStringLiteral("01")},
            {QStringLiteral("P_DTINICIAL"), kFrom.startOfDay()},
            {QStringLiteral("P_DTFINAL"), kTo.startOfDay()},
            {QStringLiteral("P_CDCONTINI"), QStringLiteral("0")},
            {QStringLiteral("P_CDCONTFIM"), QString(20, QLatin1Char('z'))},
            {QStringLiteral("P_CDHISTPADR"), QStringLiteral("T")}};
}

// One export in this process: prints "ms rows peakMiB". The password comes in the
// environment, never on a command line.
int runChild(const QString &address, const QString &csv)
{
    BenchHost host;
    if (!host.openUrl(address, qEnvironmentVariable("BENCH_EXPORT_PASSWORD")))
        return 1;
    std::shared_ptr<const TReport> report(TReport::load(kReport));
    TParams params;
    const TParams *declared = report->dataSet()->declaredParams();
    for (int i = 0; i < declared->Count(); ++i)
        params.CreateParam(declared->Items(i)->DataType(), declared->Items(i)->Name(), TParam::ptInput);
    for (const auto &[name, value] : parameterValues())
        params.ParamByName(name)->SetAsVariant(value);
    QElapsedTimer timer;
    timer.start();
    report::ReportJob *job
        = report::startSaveAs(report, params, report->title(), csv, report::ReportAction::SaveAs, nullptr);
    QObject::connect(job, &report::ReportJob::finished, qApp, &QCoreApplication::quit);
    if (!job->isFinished())
        QCoreApplication::exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!job->errorText().isEmpty() || !QFileInfo::exists(csv)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(job->errorText()));
        return 1;
    }
    QFile file(csv);
    file.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    std::printf("%.1f %lld %.1f\n", ms, lines - 1, peakMemoryMiB());
    return 0;
}

// The report's rows read through the kit's reading path alone in this process, each row taken
// and dropped: prints "ms rows peakMiB". The reading share of an export.
int runReadChild(const QString &address)
{
    BenchHost host;
    if (!host.openUrl(address, qEnvironmentVariable("BENCH_EXPORT_PASSWORD")))
        return 1;
    const std::unique_ptr<TReport> report = TReport::load(kReport);
    TParams params;
    for (const auto &[name, value] : parameterValues())
        params.CreateParam(TParam::ftUnknown, name, TParam::ptInput)->SetAsVariant(value);
    QElapsedTimer timer;
    timer.start();
    kit::ReadingPath path(dtmDBGeral, report->dataSet()->Name());
    kit::ReadStatus status = path.setText(report->dataSet()->activeSQL().join(QLatin1Char('\n')));
    const vcl::Result<QVector<QVariant>> values = path.valuesFrom(params);
    if (status && values)
        status = path.open(*values);
    qint64 rows = 0;
    QVector<QVariant> row;
    bool more = status && values;
    while (more && (status = path.next(&row, &more)) && more)
        ++rows;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!status || !values) {
        std::fprintf(stderr, "reading failed: %s\n", qPrintable(values ? status.message : values.error()));
        return 1;
    }
    std::printf("%.1f %lld %.1f\n", ms, rows, peakMemoryMiB());
    return 0;
}

struct Run
{
    double ms = -1;
    qint64 rows = 0;
    double peakMiB = 0;
};

// A child's run: an export to csv, or the reading alone where csv is empty.
Run ours(const QString &address, const QString &password, const QString &csv)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BENCH_EXPORT_PASSWORD"), password);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                csv.isEmpty() ? QStringList{QStringLiteral("--read"), address}
                              : QStringList{QStringLiteral("--child"), address, csv});
    child.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (child.exitCode() != 0 || fields.size() != 3)
        return {};
    return {fields.at(0).toDouble(), fields.at(1).toLongLong(), fields.at(2).toDouble()};
}

// A command's wall time from its start to its end, -1 when it failed.
double runCommand(const QString &program, const QStringList &arguments, const QByteArray &input,
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

qint64 lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    return lines;
}

// The report's SQL of the given dialect key with its parameters as literals, for a client that
// binds none (the values are this benchmark's own).
QString withLiterals(QString sql, const QString &dateFormat)
{
    for (const auto &[name, value] : parameterValues()) {
        const QString literal
            = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(dateFormat) : value.toString();
        sql.replace(QLatin1Char(':') + name, QLatin1Char('\'') + literal + QLatin1Char('\''));
    }
    return sql;
}

QString generated(const QString &generator, const QString &name, const QStringList &options)
{
    const QString path = QDir::temp().filePath(name);
    if (QFileInfo::exists(path))
        return path;
    std::printf("generating %s ...\n", qPrintable(path));
    std::fflush(stdout);
    return QProcess::execute(generator, QStringList{QStringLiteral("--out"), path} + options) == 0 ? path : QString();
}

void printRuns(const char *figure, const benchtiming::Pair &pair, const QVector<Run> &runs, const char *baseline,
               double goal)
{
    QVector<double> peaks;
    for (const Run &run : runs)
        peaks.append(run.peakMiB);
    std::printf("%s: %lld rows, ours peak %.1f MiB [%.1f-%.1f], against %s\n", figure,
                runs.isEmpty() ? 0 : runs.first().rows, benchtiming::median(peaks), benchtiming::spreadOf(peaks).low,
                benchtiming::spreadOf(peaks).high, baseline);
    benchtiming::printFigure("export", QString::fromLatin1(figure), pair, goal);
}

// Ours against a client's run, in turn; false when a side failed or the row counts differ.
bool compare(const char *figure, int warmUp, int rounds, const std::function<Run()> &oursRun,
             const std::function<double()> &baselineRun, const QString &baselineCsv, int baselineHeaderLines,
             const char *baseline, double goal)
{
    QVector<Run> runs;
    bool failed = false;
    qint64 baselineRows = 0;
    const benchtiming::Pair pair = benchtiming::alternate(
        warmUp, rounds,
        [&] {
            const Run run = oursRun();
            failed = failed || run.ms < 0;
            runs.append(run);
            return run.ms;
        },
        [&] {
            const double ms = baselineRun();
            failed = failed || ms < 0;
            baselineRows = lineCount(baselineCsv) - baselineHeaderLines;
            return ms;
        });
    if (failed) {
        std::printf("%s: failed\n", figure);
        return false;
    }
    runs = runs.mid(warmUp);
    if (runs.first().rows != baselineRows)
        std::printf("%s: ours wrote %lld rows, %s %lld\n", figure, runs.first().rows, baseline, baselineRows);
    printRuns(figure, pair, runs, baseline, goal);
    return true;
}

struct Rounds
{
    int warmUp;
    int rounds;
};

struct Set
{
    QString file; // the generated SQLite database
    QString suffix;
};
using Sets = QVector<Set>;

// The PostgreSQL server of scripts/test-servers against `psql \copy (query) to csv` as the
// reading user; true when skipped.
bool comparePostgreSql(const TReport &report, const Sets &sets, const Rounds &turns, const QString &oursCsv,
                       const QString &theirsCsv)
{
    const QString admin = qEnvironmentVariable("CONTABIL_TEST_POSTGRESQL_ADMIN");
    const QString reader = qEnvironmentVariable("CONTABIL_TEST_POSTGRESQL");
    if (admin.isEmpty() || reader.isEmpty()) {
        std::printf("postgresql: skipped (eval \"$(scripts/test-servers start DIR)\")\n");
        return true;
    }
    const QString readerPassword = qEnvironmentVariable("CONTABIL_TEST_POSTGRESQL_PASSWORD");
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(reader);
    if (!url)
        return false;
    const QString sql
        = withLiterals(report.dataSet()->sql().join(QLatin1Char(' ')), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), readerPassword);
    for (const Set &set : sets) {
        const QString database = QStringLiteral("contabil_export_") + set.suffix;
        if (QProcess::execute(QStringLiteral(CONTABIL_SOURCE_DIR "/bench/export/load-postgresql"), {set.file, database})
            != 0)
            return false;
        const QString address
            = QStringLiteral("postgresql://%1@%2:%3/%4").arg(url->user(), url->host()).arg(url->port()).arg(database);
        const QStringList psql = {
            QStringLiteral("-X"), QStringLiteral("-q"),
            QStringLiteral("-h"), url->host(),
            QStringLiteral("-p"), QString::number(url->port()),
            QStringLiteral("-U"), url->user(),
            QStringLiteral("-d"), database,
            QStringLiteral("-c"), QStringLiteral("\\copy (%1) to '%2' with (format csv, header)").arg(sql, theirsCsv)};
        const QByteArray figure = "postgresql_csv_" + set.suffix.toLatin1();
        compare(
            figure.constData(), turns.warmUp, turns.rounds, [&] { return ours(address, readerPassword, oursCsv); },
            [&] { return runCommand(QStringLiteral("psql"), psql, {}, environment); }, theirsCsv, 1,
            "psql \\copy to csv", 1.5);
        // The reading path's share of the export, against the same whole \copy.
        if (&set == &sets.last()) {
            const QByteArray read = "postgresql_read_" + set.suffix.toLatin1();
            compare(
                read.constData(), turns.warmUp, turns.rounds, [&] { return ours(address, readerPassword, QString()); },
                [&] { return runCommand(QStringLiteral("psql"), psql, {}, environment); }, theirsCsv, 1,
                "psql \\copy to csv", 1.5);
        }
    }
    return true;
}

// The lines isql-fb writes around the rows of a result without its heading.
constexpr int kIsqlBlankLines = 2;

// The Firebird server of scripts/test-servers against `isql-fb` writing the same query's rows
// to a file as the reading user (its column-aligned text, no heading); true when skipped.
bool compareFirebird(const TReport &report, const Sets &sets, const Rounds &turns, const QString &oursCsv,
                     const QString &theirsCsv)
{
    const QString admin = qEnvironmentVariable("CONTABIL_TEST_FIREBIRD_SERVER_ADMIN");
    const QString reader = qEnvironmentVariable("CONTABIL_TEST_FIREBIRD_SERVER");
    if (admin.isEmpty() || reader.isEmpty()) {
        std::printf("firebird: skipped (eval \"$(scripts/test-servers start DIR)\")\n");
        return true;
    }
    const QString readerPassword = qEnvironmentVariable("CONTABIL_TEST_FIREBIRD_SERVER_PASSWORD");
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(reader);
    if (!url)
        return false;
    const QString folder = QFileInfo(url->path()).absolutePath();
    // CAST(... AS DATE) takes a date alone.
    const QString sql = withLiterals(report.dataSet()->sqlIb().join(QLatin1Char(' ')), QStringLiteral("yyyy-MM-dd"));
    const QByteArray script
        = "SET HEADING OFF;\nSET COUNT OFF;\nOUTPUT " + theirsCsv.toUtf8() + ";\n" + sql.toUtf8() + ";\n";
    // The user and password in the environment, never on a command line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), url->user());
    environment.insert(QStringLiteral("ISC_PASSWORD"), readerPassword);
    for (const Set &set : sets) {
        const QString name = QStringLiteral("contabil_export_") + set.suffix;
        if (QProcess::execute(QStringLiteral(CONTABIL_SOURCE_DIR "/bench/export/load-firebird"), {set.file, name}) != 0)
            return false;
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".fdb");
        const QString address
            = QStringLiteral("firebird://%1@%2:%3%4").arg(url->user(), url->host()).arg(url->port()).arg(path);
        const QStringList isql = {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                  QStringLiteral("%1/%2:%3").arg(url->host()).arg(url->port()).arg(path)};
        const QByteArray figure = "firebird_csv_" + set.suffix.toLatin1();
        compare(
            figure.constData(), turns.warmUp, turns.rounds, [&] { return ours(address, readerPassword, oursCsv); },
            [&] {
                QFile::remove(theirsCsv); // isql-fb's OUTPUT appends
                return runCommand(QStringLiteral("isql-fb"), isql, script, environment);
            },
            theirsCsv, kIsqlBlankLines, "isql-fb output", 1.5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == QLatin1String("--read"))
        return runReadChild(args.at(2));

    const bool quick = benchtiming::quick(argc, argv);
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
        : quick                                                         ? 1
                                                                        : 5;
    const int warmUp = quick ? 0 : 1;
    const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/contabil-gendata");
    const QString ledger
        = generated(generator, QStringLiteral("bench_report.sqlite"),
                    {QStringLiteral("--companies"), QStringLiteral("1"), QStringLiteral("--entries"),
                     QStringLiteral("1000000"), QStringLiteral("--unallocated"), QStringLiteral("32")});
    if (ledger.isEmpty())
        return 1;
    std::unique_ptr<TReport> report = TReport::load(kReport);
    QTemporaryDir out;
    const QString oursCsv = out.filePath(QStringLiteral("ours.csv")),
                  theirsCsv = out.filePath(QStringLiteral("theirs.csv"));

    // SQLite: the CLI with the report's own text, its parameters set as the kit binds them.
    {
        QByteArray script = ".parameter init\n";
        for (const auto &[name, value] : parameterValues()) {
            const QString text = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODateWithMs)
                                                                        : value.toString();
            script += ".parameter set :" + name.toUtf8() + " \"'" + text.toUtf8() + "'\"\n";
        }
        script += ".mode csv\n.output " + theirsCsv.toUtf8() + "\n";
        script += report->dataSet()->sql().join(QLatin1Char('\n')).toUtf8() + ";\n";
        compare(
            "sqlite_csv_100k", warmUp, rounds,
            [&] { return ours(QStringLiteral("sqlite:") + ledger, QString(), oursCsv); },
            [&] {
                return runCommand(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), ledger}, script);
            },
            theirsCsv, 0, "sqlite3 -csv", 1.2);
    }

    const QString million
        = generated(generator, QStringLiteral("bench_export_1m.sqlite"),
                    {QStringLiteral("--companies"), QStringLiteral("1"), QStringLiteral("--entries"),
                     QStringLiteral("3200000"), QStringLiteral("--unallocated"), QStringLiteral("100")});
    if (million.isEmpty())
        return 1;
    const Sets sets = {{ledger, QStringLiteral("100k")}, {million, QStringLiteral("1m")}};
    const Rounds turns{warmUp, rounds};
    const bool postgresql = comparePostgreSql(*report, sets, turns, oursCsv, theirsCsv);
    const bool firebird = compareFirebird(*report, sets, turns, oursCsv, theirsCsv);
    return postgresql && firebird ? 0 : 1;
}
