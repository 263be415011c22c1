#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <functional>

// What every benchmark measures with: the median of repeated runs, a run's wall time, two
// sides timed in turn, and the figure lines a regression check reads.
namespace benchtiming {

inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The times of two sides run in turn (A B A B ...) so that drift of the machine lands on both;
// the first warmUp pairs are not kept.
struct Pair
{
    QVector<double> ours;
    QVector<double> baseline;
    double oursMedian() const { return median(ours); }
    double baselineMedian() const { return median(baseline); }
    double ratio() const
    {
        const double b = baselineMedian();
        return b > 0 ? oursMedian() / b : 0;
    }
};

// Each side returns the time of one run in milliseconds, so that a side may time only part of
// its work (to a paint, say) or the work of another process.
inline Pair alternate(int warmUp, int runs, const std::function<double()> &ours,
                      const std::function<double()> &baseline)
{
    Pair result;
    for (int run = 0; run < warmUp + runs; ++run) {
        const double a = ours();
        const double b = baseline();
        if (run >= warmUp) {
            result.ours.append(a);
            result.baseline.append(b);
        }
    }
    return result;
}

// As alternate(), for sides whose whole call is timed.
inline Pair alternateTimed(int warmUp, int runs, const std::function<void()> &ours,
                           const std::function<void()> &baseline)
{
    return alternate(warmUp, runs, [&] { return timeMs(ours); }, [&] { return timeMs(baseline); });
}

inline QString jsonString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// One figure as a readable line and as the JSON line bench/run gathers at the end:
// {"bench":…,"figure":…,"ours":…,"baseline":…,"ratio":…,"goal":…,"unit":…}.
inline void printFigure(const char *bench, const QString &figure, double ours, double baseline, double goal,
                        const char *unit = "ms")
{
    const double ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("%s: ours %.3f %s, baseline %.3f %s, ratio %.2f (goal <= %.2f)%s\n", qPrintable(figure), ours, unit,
                baseline, unit, ratio, goal, ratio <= goal ? "" : "  MISSED");
    std::printf("{\"bench\":\"%s\",\"figure\":\"%s\",\"ours\":%.3f,\"baseline\":%.3f,\"ratio\":%.3f,\"goal\":%.2f,"
                "\"unit\":\"%s\"}\n",
                bench, qPrintable(jsonString(figure)), ours, baseline, ratio, goal, unit);
    std::fflush(stdout);
}

inline void printFigure(const char *bench, const QString &figure, const Pair &pair, double goal)
{
    printFigure(bench, figure, pair.oursMedian(), pair.baselineMedian(), goal, "ms");
}

// --quick anywhere on the command line: fewer repetitions.
inline bool quick(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--quick"))
            return true;
    }
    return false;
}

} // namespace benchtiming
