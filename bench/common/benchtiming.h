#pragma once

#include <QElapsedTimer>
#include <QVector>
#include <algorithm>
#include <functional>

// What every benchmark measures with: the median of repeated runs and a run's wall time.
namespace benchtiming {

inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace benchtiming
