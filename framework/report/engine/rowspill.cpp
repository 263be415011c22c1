#include "rowspill_p.h"

#include "rowrecord_p.h"
#include "tempfileerror.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <kit/kitsettings.h>
#include <unistd.h>

namespace report {

namespace {

constexpr qint64 kDefaultLimitMiB = 4096;
constexpr qint64 kMiB = 1024 * 1024;
// How much of the file a read takes at once.
constexpr qint64 kReadAhead = 256 * 1024;
// How much of the rows is held back to be written in one call.
constexpr qsizetype kWriteBehind = 64 * 1024;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes all of data at offset, whatever the kernel takes in one call.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure too, since trying again without progress might
        // never end.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

} // namespace

RowSpill::RowSpill(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/contabil-report-XXXXXX.rows"));
    // The 5 is the length of the suffix ".rows". The X's are replaced inside path, which is why
    // the name is taken from it only afterwards.
    m_fd = ::mkostemps(path.data(), 5, O_CLOEXEC);
    m_name = QFile::decodeName(path);
    if (m_fd < 0)
        throw ETempFileError(QStringLiteral("Não foi possível criar o arquivo temporário do relatório %1: %2")
                                 .arg(QDir::toNativeSeparators(m_name), systemError()));
    // Gone from the folder at once: the open descriptor alone keeps the file, and it goes with
    // the process, however the process ends.
    ::unlink(path.constData());
}

RowSpill::~RowSpill()
{
    // With the name already unlinked, closing the descriptor is what frees the disk space.
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RowSpill::configuredLimit()
{
    bool ok = false;
    const qint64 mib = kit::settings().value(QStringLiteral("reports/maxSpillMiB")).toLongLong(&ok);
    // A missing, unreadable, zero or negative setting gives the default, so setting 0 does not
    // lift the limit as a maxBytes of 0 does.
    return (ok && mib > 0 ? mib : kDefaultLimitMiB) * kMiB;
}

void RowSpill::append(const QVector<QVariant> &row)
{
    // The record goes straight into what is held back, behind room for its size.
    QMutexLocker lock(&m_writeMutex);
    const qsizetype start = m_pending.size();
    m_pending.resize(start + qsizetype(sizeof(quint32)));
    rowrecord::append(m_pending, row);
    commitRecord(start);
}

qint64 RowSpill::appendRecord(const QByteArray &record)
{
    QMutexLocker lock(&m_writeMutex);
    const qsizetype start = m_pending.size();
    m_pending.resize(start + qsizetype(sizeof(quint32)));
    m_pending.append(record);
    return commitRecord(start);
}

// The record at start of m_pending made whole and published, or taken back when it would pass
// the limit.
qint64 RowSpill::commitRecord(qsizetype start)
{
    const quint32 size = quint32(m_pending.size() - start - qsizetype(sizeof size));
    std::memcpy(m_pending.data() + start, &size, sizeof size);
    const qint64 at = m_end.load(std::memory_order_relaxed);
    const qint64 after = at + qint64(sizeof size) + size;
    if (m_maxBytes > 0 && after > m_maxBytes) {
        m_pending.resize(start);
        writePending(); // what came before the limit is in the file, whole
        throw ETempFileError(QStringLiteral("O relatório passou do limite de %1 MiB do arquivo temporário %2 "
                                            "(configuração reports/maxSpillMiB); restrinja o período ou as contas.")
                                 .arg(m_maxBytes / kMiB)
                                 .arg(QDir::toNativeSeparators(m_name)));
    }
    // Published once whole: a reader on another thread never sees half a record.
    m_end.store(after, std::memory_order_release);
    if (m_pending.size() >= kWriteBehind)
        writePending();
    return at;
}

void RowSpill::flush()
{
    QMutexLocker lock(&m_writeMutex);
    writePending();
}

// Writes the records held back; they stay held when the write fails, to be written again.
void RowSpill::writePending() const
{
    if (m_pending.isEmpty())
        return;
    const qint64 at = m_written.load(std::memory_order_relaxed);
    if (!writeAll(m_fd, m_pending.constData(), m_pending.size(), at))
        throw ETempFileError(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório %1: %2")
                                 .arg(QDir::toNativeSeparators(m_name), systemError()));
    m_written.store(at + m_pending.size(), std::memory_order_release);
    m_pending.resize(0); // its room kept for the next records
}

bool RowSpill::read(qint64 offset, QVector<QVariant> *row, qint64 *next) const
{
    if (offset >= end()) // the reader waiting for the next row asks often
        return false;
    QMutexLocker lock(&m_readMutex);
    const char *record = nullptr;
    quint32 size = 0;
    if (!locate(offset, &record, &size, next))
        return false;
    if (!rowrecord::read(record, qsizetype(size), row)) {
        errno = EILSEQ;
        failRead(QStringLiteral("registro ilegível na posição %1").arg(offset));
    }
    return true;
}

bool RowSpill::readRecord(qint64 offset, QByteArray *record, qint64 *next) const
{
    QMutexLocker lock(&m_readMutex);
    const char *data = nullptr;
    quint32 size = 0;
    if (!locate(offset, &data, &size, next))
        return false;
    *record = QByteArray(data, qsizetype(size));
    return true;
}

// Rows are read in order, so the file is read ahead a piece at a time and the records handed
// out of that piece. What was written is never changed, so a piece stays true while the reading
// goes on; it ends where the file ended when it was read.
void RowSpill::fill(qint64 offset, qint64 bytes) const
{
    m_piece.resize(qsizetype(bytes));
    m_pieceAt = offset;
    qint64 got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(m_fd, m_piece.data() + got, size_t(bytes - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_piece.clear();
            failRead(systemError());
        }
        if (n == 0)
            break;
        got += n;
    }
    m_piece.resize(qsizetype(got));
}

bool RowSpill::locate(qint64 offset, const char **record, quint32 *size, qint64 *next) const
{
    const qint64 end = this->end();
    if (offset >= end)
        return false;
    const auto held
        = [this](qint64 from, qint64 bytes) { return from >= m_pieceAt && from + bytes <= m_pieceAt + m_piece.size(); };
    // A read that goes back (a new pass over the rows) reads the file again rather than trust
    // what an earlier pass read of it.
    if (offset < m_lastRead)
        m_piece.clear();
    m_lastRead = offset;
    // What is still held back is written out only when the reading has caught up with it.
    const auto writtenUpTo = [this](qint64 offset) {
        if (m_written.load(std::memory_order_acquire) < offset) {
            QMutexLocker lock(&m_writeMutex);
            writePending();
        }
        return m_written.load(std::memory_order_acquire);
    };
    constexpr qint64 header = qint64(sizeof(quint32));
    if (!held(offset, header))
        fill(offset, std::min(kReadAhead, writtenUpTo(offset + header) - offset));
    if (!held(offset, header)) {
        errno = EIO; // the file ends before what was written to it
        failRead(systemError());
    }
    std::memcpy(size, m_piece.constData() + (offset - m_pieceAt), sizeof *size);
    const qint64 after = offset + header + *size;
    if (after > end)
        failRead(QStringLiteral("registro além do fim na posição %1").arg(offset));
    if (!held(offset, header + *size))
        fill(offset, std::max(std::min(kReadAhead, writtenUpTo(after) - offset), header + qint64(*size)));
    if (!held(offset, header + *size)) {
        errno = EIO;
        failRead(systemError());
    }
    *record = m_piece.constData() + (offset + header - m_pieceAt);
    *next = after;
    return true;
}

void RowSpill::failRead(const QString &why) const
{
    throw ETempFileError(QStringLiteral("Não foi possível ler o arquivo temporário do relatório %1: %2")
                             .arg(QDir::toNativeSeparators(m_name), why));
}

} // namespace report
