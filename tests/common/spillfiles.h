#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The report's temporary row files this process holds open: unlinked from their folder, they
// are reached through the descriptor alone (/proc/self/fd), as the kernel keeps them.
namespace spillfiles {

struct Open
{
    QString fd;   // /proc/self/fd/N
    QString name; // the name the file had
    qint64 size = 0;
};

inline QList<Open> openSpills()
{
    QList<Open> found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString path = fds.filePath(entry);
        const QString target = QFile::symLinkTarget(path);
        if (!target.contains(QLatin1String("contabil-report-")))
            continue;
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        found.append({path, target, qint64(info.st_size)});
    }
    return found;
}

// Cuts the file behind the descriptor to size bytes, as a full or failing disk would leave it.
inline bool truncate(const Open &spill, qint64 size)
{
    const int fd = ::open(QFile::encodeName(spill.fd).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return ok;
}

} // namespace spillfiles
