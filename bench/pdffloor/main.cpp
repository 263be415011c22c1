// bench_pdffloor [--quick] [FILE.sqlite]: the report CTB443 to a finished PDF against the floor,
// the same pages drawn with cairo by bench_cairofloor from the same query, on the generator's
// large ledger (1 000 000 entries, about 100 000 of them selected for the year; --quick: about
// 10 000). Three processes take turns: our PDF and our layout alone (bench_report --child, the
// second with BENCH_LAYOUT_ONLY=1) and the cairo program. Two figures: our PDF against the
// floor (goal 1.5), and against our layout plus the floor (goal 1.2), which is what drawing and
// writing the pages may cost beyond what a plain drawing library needs.
// BENCH_ROUNDS sets the number of turns (3; --quick: 1).
#include "../common/benchtiming.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/reportfonts.h>

namespace {

// Each turn starts three child processes one after another: our PDF, our layout alone and the
// cairo program. Their times are collected and compared as medians at the end. Before the first
// turn main settles the database, finds the fonts and writes the report's SQL to a temporary file,
// whose path the cairo program gets. A child answers with one line on standard output, which
// runChild turns into a Run; a negative ms there ends the benchmark before a figure is printed.
// The lists of times grow together, so one index means the same turn in each of them.
struct Run
{
    double ms = 0;
    qint64 rows = 0;
    qint64 pages = 0;
};

// A child's "ms rows pages ..." line; ms < 0 when it failed.
Run runChild(const QString &program, const QStringList &args, bool layoutOnly)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child starts from a copy of our own environment, so the variable is removed as
    // deliberately as it is set: one left over in the caller's shell would turn the PDF run into a
    // second layout run. bench_report tests whether it is set, not its value.
    if (layoutOnly)
        env.insert(QStringLiteral("BENCH_LAYOUT_ONLY"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("BENCH_LAYOUT_ONLY"));
    child.setProcessEnvironment(env);
    child.start(program, args);
    // -1 waits without limit; the default of 30 seconds could cut off a long run.
    child.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    Run run;
    // At least three fields, not exactly three, because bench_report appends its peak memory as a
    // fourth. A program that could not be started leaves empty output, which splits into one empty
    // field and so counts as failed too.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() < 3) {
        run.ms = -1;
        return run;
    }
    run.ms = fields.at(0).toDouble();
    run.rows = fields.at(1).toLongLong();
    run.pages = fields.at(2).toLongLong();
    return run;
}

// The first of the report engine's folders that holds the regular face, or an empty string; the
// cairo program receives it as its last argument.
QString fontFolder()
{
    for (const QString &folder : report::ReportFonts::folders())
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("LiberationSans-Regular.ttf"))))
            return folder;
    return QString();
}

// Lowest and highest value as whole numbers: 812.4, 799.6 and 840.2 give "800..840". The check for
// an empty list keeps the end iterators from being dereferenced.
QString spread(const QVector<double> &values)
{
    if (values.isEmpty())
        return QString();
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1..%2").arg(*low, 0, 'f', 0).arg(*high, 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = benchtiming::quick(argc, argv);
    QStringList files = app.arguments().mid(1);
    files.removeAll(QStringLiteral("--quick"));
    const QString bin = QCoreApplication::applicationDirPath();
    QString database = !files.isEmpty() ? files.first() : QDir::temp().filePath(QStringLiteral("bench_report.sqlite"));
    if (files.isEmpty() && !QFileInfo::exists(database)) {
        std::printf("generating %s ...\n", qPrintable(database));
        std::fflush(stdout);
        // A generator that fails, or cannot be started, gives a code other than 0; clearing the
        // name leads into the error exit below.
        if (QProcess::execute(bin + QStringLiteral("/contabil-gendata"),
                              {QStringLiteral("--out"), database, QStringLiteral("--companies"), QStringLiteral("1"),
                               QStringLiteral("--entries"), QStringLiteral("1000000"), QStringLiteral("--unallocated"),
                               QStringLiteral("32")})
            != 0)
            database.clear();
    }
    if (database.isEmpty() || !QFileInfo::exists(database)) {
        std::fprintf(stderr, "no database file (%s)\n", qPrintable(database));
        return 1;
    }
    const QString fonts = fontFolder();
    if (fonts.isEmpty()) {
        std::fprintf(stderr, "no Liberation 2 files in %s\n",
                     qPrintable(report::ReportFonts::folders().join(QLatin1Char(' '))));
        return 1;
    }
    QTemporaryDir out;
    // The cairo program reads the report's own SQL.
    const QString sqlPath = out.filePath(QStringLiteral("query.sql"));
    {
        std::unique_ptr<TReport> definition = TReport::load(QStringLiteral(CONTABIL_SOURCE_DIR "/reports/CTB443.rep"));
        // The block closes before the first child starts, so the file is flushed and closed by the
        // time the cairo program opens it.
        QFile sql(sqlPath);
        if (!sql.open(QIODevice::WriteOnly))
            return 1;
        sql.write(definition->dataSet()->sql().join(QLatin1Char('\n')).toUtf8());
    }
    const QDate from(2026, 1, 1);
    const QDate to = quick ? QDate(2026, 2, 6) : QDate(2026, 12, 31);
    const QString size = QLatin1String(quick ? "10k" : "100k");
    // An unset, non-numeric, zero or negative BENCH_ROUNDS falls back to the default.
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
        : quick                                                         ? 1
                                                                        : 3;
    const QString fromText = from.toString(Qt::ISODate), toText = to.toString(Qt::ISODate);
    const QStringList ours
        = {QStringLiteral("--child"), database, fromText, toText, out.filePath(QStringLiteral("ours.pdf"))};
    const QStringList cairo = {database, sqlPath, fromText, toText, out.filePath(QStringLiteral("cairo.pdf")), fonts};
    QVector<double> pdfMs, layoutMs, cairoMs, layoutPlusCairo;
    Run pdf, layout, floor;
    for (int round = 0; round < rounds; ++round) {
        // Taking turns spreads a slow spell of the machine over the three sides. The Run variables
        // outlive the loop, so the summary shows rows and pages of the last turn.
        pdf = runChild(bin + QStringLiteral("/bench_report"), ours, false);
        layout = runChild(bin + QStringLiteral("/bench_report"), ours, true);
        floor = runChild(bin + QStringLiteral("/bench_cairofloor"), cairo, false);
        if (pdf.ms < 0 || layout.ms < 0 || floor.ms < 0) {
            std::fprintf(stderr, "a run failed (ours %s, layout %s, cairo %s)\n", pdf.ms < 0 ? "failed" : "ok",
                         layout.ms < 0 ? "failed" : "ok", floor.ms < 0 ? "failed" : "ok");
            return 1;
        }
        pdfMs.append(pdf.ms);
        layoutMs.append(layout.ms);
        cairoMs.append(floor.ms);
        // Summed per turn, and the median taken of the sums. Layouts of 100, 300, 200 with cairo
        // at 300, 100, 150 give 400, 400, 350 and a median of 400; adding the two medians would
        // give 350.
        layoutPlusCairo.append(layout.ms + floor.ms);
    }
    // A difference is only reported on standard error: the figures still follow and the exit code
    // stays 0.
    if (pdf.rows != floor.rows)
        std::fprintf(stderr, "the two sides read different rows: ours %lld, cairo %lld\n", pdf.rows, floor.rows);
    std::printf(
        "%s: %lld rows; our PDF %.0f ms (%s), %lld pages; our layout alone %.0f ms (%s); cairo %.0f ms (%s), %lld "
        "pages\n",
        qPrintable(size), pdf.rows, benchtiming::median(pdfMs), qPrintable(spread(pdfMs)), pdf.pages,
        benchtiming::median(layoutMs), qPrintable(spread(layoutMs)), benchtiming::median(cairoMs),
        qPrintable(spread(cairoMs)), floor.pages);
    benchtiming::printFigure("pdf", QStringLiteral("pdf_%1_vs_cairo").arg(size), benchtiming::median(pdfMs),
                             benchtiming::median(cairoMs), 1.5);
    benchtiming::printFigure("pdf", QStringLiteral("pdf_%1_vs_layout_plus_cairo").arg(size), benchtiming::median(pdfMs),
                             benchtiming::median(layoutPlusCairo), 1.2);
    return 0;
}
