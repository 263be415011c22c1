#pragma once

#include <QFile>
#include <QString>

// The peak resident memory of this process so far (VmHWM), in KiB as the kernel reports it;
// -1 where it cannot be read.
inline long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // /proc files report no size: read them whole, not up to an end known beforehand.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The same in MiB; 0 where it cannot be read.
inline double peakMemoryMiB()
{
    const long kib = peakResidentKiB();
    return kib > 0 ? double(kib) / 1024.0 : 0;
}
