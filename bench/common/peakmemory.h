#pragma once

#include <QFile>
#include <QString>

// The peak resident memory of this process so far (VmHWM), in MiB; 0 where it cannot be read.
inline double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // /proc files report no size: read them whole, not up to an end known beforehand.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// The same in KiB, as a child process prints it; -1 where it cannot be read.
inline long peakResidentKiB()
{
    const double mib = peakMemoryMiB();
    return mib > 0 ? long(mib * 1024.0 + 0.5) : -1;
}
