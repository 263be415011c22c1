#include "pendingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;
constexpr qsizetype kMaxBaseBytes = 200; // of the 255 a file name may have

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
    QByteArray name = QFile::encodeName(QDir(info.absolutePath()).filePath(QLatin1Char('.') + base + QStringLiteral(".XXXXXX")));
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        throwFileFailure(fileFailureOf(error), m_target, systemReason(error));
    }
    m_temporary = QFile::decodeName(name);
    m_buffer.reserve(kBufferSize);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

PendingFile::~PendingFile()
{
    if (!m_committed)
        discard();
}

qint64 PendingFile::writeData(const char *data, qint64 size)
{
    if (m_error != 0 || m_fd < 0)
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
    m_buffer.clear();
    return true;
}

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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    QIODevice::close();
}

void PendingFile::commit()
{
    if (m_fd >= 0) {
        flushOrThrow();
        if (::fdatasync(m_fd) != 0 && errno != EINVAL)
            fail(errno);
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            fail(errno);
    }
    QIODevice::close();
    const QByteArray from = QFile::encodeName(m_temporary);
    if (::chmod(from.constData(), creationMode()) != 0)
        fail(errno);
    if (QFileInfo(m_target).isDir())
        fail(EISDIR);
    if (::rename(from.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_committed = true;
}

void PendingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (isOpen())
        QIODevice::close();
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_buffer.clear();
}

} // namespace report
