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

// The value below which a fraction of the values lie, interpolated between neighbours.
inline double quantile(QVector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    if (values.isEmpty())
        return 0;
    const double at = fraction * double(values.size() - 1);
    const qsizetype below = qsizetype(at);
    const qsizetype above = std::min(below + 1, values.size() - 1);
    return values.at(below) + (values.at(above) - values.at(below)) * (at - double(below));
}

inline double median(const QVector<double> &values)
{
    return quantile(values, 0.5);
}

// How far the runs spread: the middle half of them, from the first to the third quartile.
struct Spread
{
    double low = 0;
    double high = 0;
};

inline Spread spreadOf(const QVector<double> &values)
{
    return {quantile(values, 0.25), quantile(values, 0.75)};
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
    return alternate(
        warmUp, runs, [&] { return timeMs(ours); }, [&] { return timeMs(baseline); });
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

// A figure of runs taken in turn: the medians, each side's quartiles and the ratio's, and the
// number of pairs; the JSON line carries them too ("ours_q1", "ours_q3", "baseline_q1",
// "baseline_q3", "ratio_q1", "ratio_q3", "runs").
inline void printFigure(const char *bench, const QString &figure, const Pair &pair, double goal,
                        const char *unit = "ms")
{
    const double ours = pair.oursMedian(), baseline = pair.baselineMedian();
    const double ratio = baseline > 0 ? ours / baseline : 0;
    QVector<double> ratios;
    for (qsizetype i = 0; i < std::min(pair.ours.size(), pair.baseline.size()); ++i)
        if (pair.baseline.at(i) > 0)
            ratios.append(pair.ours.at(i) / pair.baseline.at(i));
    const Spread o = spreadOf(pair.ours), b = spreadOf(pair.baseline), r = spreadOf(ratios);
    std::printf("%s: ours %.3f %s [%.3f-%.3f], baseline %.3f %s [%.3f-%.3f], ratio %.2f [%.2f-%.2f] (goal <= %.2f, "
                "%lld runs)%s\n",
                qPrintable(figure), ours, unit, o.low, o.high, baseline, unit, b.low, b.high, ratio, r.low, r.high,
                goal, qlonglong(pair.ours.size()), ratio <= goal ? "" : "  MISSED");
    std::printf("{\"bench\":\"%s\",\"figure\":\"%s\",\"ours\":%.3f,\"baseline\":%.3f,\"ratio\":%.3f,\"goal\":%.2f,"
                "\"unit\":\"%s\",\"ours_q1\":%.3f,\"ours_q3\":%.3f,\"baseline_q1\":%.3f,\"baseline_q3\":%.3f,"
                "\"ratio_q1\":%.3f,\"ratio_q3\":%.3f,\"runs\":%lld}\n",
                bench, qPrintable(jsonString(figure)), ours, baseline, ratio, goal, unit, o.low, o.high, b.low, b.high,
                r.low, r.high, qlonglong(pair.ours.size()));
    std::fflush(stdout);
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
