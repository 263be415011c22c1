/*
 * Buffers a report's bytes, writes them to a temporary file and puts that file in the target's
 * place in one rename. The constructor picks between an unnamed file and a named one, and
 * m_unnamed steers release(), commit() and discard() from then on. A failed write is kept in
 * m_error, since a QIODevice write can only return -1; the throwing methods raise it later through
 * fail(), which discards first. Until commit() has succeeded, the destructor discards as well.
 */
#include "pendingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;
// Counted in encoded bytes, not characters; the rest leaves room for the leading dot and the
// random suffix.
constexpr qsizetype kMaxBaseBytes = 200; // of the 255 a file name may have

// The mask can only be read by setting it, so the second call puts it back. A umask of 022 gives
// 0644.
mode_t creationMode()
{
    // As a file the user creates: 0666 less the process's umask (mkstemp gives 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

PendingFile::PendingFile(const QString &target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    if (info.isDir())
        throwFileFailure(FileFailure::TargetIsFolder, m_target);
    // Hidden, beside the target; cut short so that a name the folder takes still leaves room.
    QString base = info.fileName();
    while (QFile::encodeName(base).size() > kMaxBaseBytes)
        base.chop(1);
    m_folder = info.absolutePath();
    m_base = QLatin1Char('.') + base;
    // A file of no name: a crash or kill -9 leaves nothing in the folder.
    m_fd = ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd >= 0) {
        m_unnamed = true;
        // This path leads to the open descriptor, so it works only within this process and only
        // while m_fd stays open.
        m_temporary = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        // These errors mean that the file system or kernel has no unnamed files, so a named one is
        // tried; any other error would stop that one as well and is raised.
        openNamed(m_folder, m_base);
    } else {
        const int error = errno;
        throwFileFailure(fileFailureOf(error), m_target, systemReason(error));
    }
    m_buffer.reserve(kBufferSize);
    // Unbuffered, so that m_buffer is the one place where bytes wait and writeOut() leaves none
    // behind in QIODevice.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void PendingFile::openNamed(const QString &folder, const QString &base)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(base + QStringLiteral(".XXXXXX")));
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        throwFileFailure(fileFailureOf(error), m_target, systemReason(error));
    }
    m_temporary = QFile::decodeName(name);
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        discard();
}

// Success means the bytes were taken, not that they are on disk: a full disk may show only at a
// later write or in flushOrThrow(). After a failure or release() everything is refused.
qint64 PendingFile::writeData(const char *data, qint64 size)
{
    if (m_error != 0 || m_fd < 0 || m_released)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize && !writeOut())
        return -1;
    return size;
}

bool PendingFile::writeOut()
{
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    // One call may take only part of the data, or be interrupted by a signal before taking any;
    // the loop carries on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        data += written;
        left -= written;
    }
    m_buffer.resize(0); // its room kept for what comes next
    return true;
}

// The error number comes in by value because the close and unlink calls in discard() may change
// errno. A caller that catches the failure finds the temporary file already gone.
void PendingFile::fail(int error)
{
    const QString reason = systemReason(error);
    discard();
    throwFileFailure(fileFailureOf(error), m_target, reason);
}

void PendingFile::flushOrThrow()
{
    if (m_error == 0 && m_fd >= 0)
        writeOut();
    if (m_error != 0)
        fail(m_error);
}

void PendingFile::throwIfFailed()
{
    if (m_error != 0)
        fail(m_error);
}

void PendingFile::release()
{
    flushOrThrow();
    // From here on writeData() refuses, so that two writers cannot mix their bytes in the file.
    m_released = true;
    // A file of no name lives by its descriptor: it stays open for commit().
    if (m_fd >= 0 && !m_unnamed) {
        ::close(m_fd);
        m_fd = -1;
    }
    QIODevice::close();
}

void PendingFile::commit()
{
    if (m_unnamed) {
        flushOrThrow();
        // The data is synced before the file takes the target's name, so that a crash cannot leave
        // that name on contents not yet stored. EINVAL means the file cannot be synced at all and
        // is let pass.
        if (::fdatasync(m_fd) != 0 && errno != EINVAL)
            fail(errno);
        if (::fchmod(m_fd, creationMode()) != 0)
            fail(errno);
        QIODevice::close();
        // The descriptor is closed only after this, since the link is made through it and the file
        // would vanish with it.
        linkOver();
        ::close(m_fd);
        m_fd = -1;
        m_committed = true;
        return;
    }
    if (m_fd >= 0) {
        flushOrThrow();
        if (::fdatasync(m_fd) != 0 && errno != EINVAL)
            fail(errno);
        // Some file systems report a failed write only on close, so its result counts. m_fd is
        // cleared before fail(), or discard() would close the same number again.
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            fail(errno);
    }
    QIODevice::close();
    const QByteArray from = QFile::encodeName(m_temporary);
    if (::chmod(from.constData(), creationMode()) != 0)
        fail(errno);
    // Asked again because the target may have become a folder since the constructor looked.
    if (QFileInfo(m_target).isDir())
        fail(EISDIR);
    if (::rename(from.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_committed = true;
}

// linkat() will not replace an existing file while rename() will, so the file first takes a free
// hidden name and is then moved over the target in one step.
void PendingFile::linkOver()
{
    if (QFileInfo(m_target).isDir())
        fail(EISDIR);
    // A name is needed to rename over the target: a hidden one, for the moment between.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray from = QFile::encodeName(m_temporary);
    for (int attempt = 0;; ++attempt) {
        QString suffix;
        // The bound leaves out the array's closing zero byte.
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        const QString name = QDir(m_folder).filePath(m_base + QLatin1Char('.') + suffix);
        // The /proc entry is a symbolic link; following it links the file itself and not the
        // entry.
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            // Recorded before the rename, so that discard() removes this name if the rename fails.
            m_linked = name;
            break;
        }
        // Only a name already taken is worth another try, and at most a hundred times more.
        if (errno != EEXIST || attempt >= 100)
            fail(errno);
    }
    if (::rename(QFile::encodeName(m_linked).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_linked.clear();
}

// May run twice, from fail() and then from the destructor, so the descriptor and linked name are
// reset as they are dealt with. An unnamed file needs no unlink: closing its last descriptor frees
// it.
void PendingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (isOpen())
        QIODevice::close();
    if (!m_linked.isEmpty())
        ::unlink(QFile::encodeName(m_linked).constData());
    m_linked.clear();
    if (!m_temporary.isEmpty() && !m_unnamed)
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_buffer.clear();
}

} // namespace report
