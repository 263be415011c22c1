/*
 * Keeps records in an unlinked temporary file, each as a four-byte size in the machine's byte
 * order followed by that many bytes. append serialises a row and hands it to appendRecord, which
 * writes at m_end and then moves it on; read gets the bytes back through readRecord and decodes
 * them. Reads and writes name their offsets, so a reader and the writer share the descriptor
 * without disturbing a common file position. m_end is advanced without a lock, so only one thread
 * may append at a time.
 */
#include "rowspill_p.h"

#include "tempfileerror.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <kit/kitsettings.h>
#include <unistd.h>

namespace report {

namespace {

constexpr qint64 kDefaultLimitMiB = 4096;
constexpr qint64 kMiB = 1024 * 1024;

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

// Reads size bytes at offset; false when the file holds fewer or the read fails.
bool readAll(int fd, char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // pread sets no errno at the end of the file, so one is given here for systemError()
            // to describe.
            if (got == 0)
                errno = EIO;
            return false;
        }
        data += got;
        size -= got;
        offset += got;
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
    QByteArray record;
    {
        QDataStream out(&record, QIODevice::WriteOnly);
        // Must stay the same as the version set in read, because the encoding of a row can differ
        // between stream versions.
        out.setVersion(QDataStream::Qt_6_4);
        out << row;
    }
    appendRecord(record);
}

qint64 RowSpill::appendRecord(const QByteArray &record)
{
    // Relaxed is enough here: only the appending thread changes m_end, so it reads back its own
    // last store.
    const qint64 at = m_end.load(std::memory_order_relaxed);
    const quint32 size = quint32(record.size());
    const qint64 after = at + qint64(sizeof size) + record.size();
    // The size prefix counts towards the limit: a 100-byte record at offset 0 ends at 104. The
    // test comes before any write, so a refused record leaves the file and m_end as they were.
    if (m_maxBytes > 0 && after > m_maxBytes)
        throw ETempFileError(QStringLiteral("O relatório passou do limite de %1 MiB do arquivo temporário %2 "
                                            "(configuração reports/maxSpillMiB); restrinja o período ou as contas.")
                                 .arg(m_maxBytes / kMiB)
                                 .arg(QDir::toNativeSeparators(m_name)));
    // If either write fails, m_end stays put: readers never reach the partial bytes, and a later
    // append would start again at the same offset.
    if (!writeAll(m_fd, reinterpret_cast<const char *>(&size), sizeof size, at)
        || !writeAll(m_fd, record.constData(), record.size(), at + qint64(sizeof size)))
        throw ETempFileError(QStringLiteral("Não foi possível gravar o arquivo temporário do relatório %1: %2")
                                 .arg(QDir::toNativeSeparators(m_name), systemError()));
    // Published only once written: a reader on another thread never sees half a record.
    m_end.store(after, std::memory_order_release);
    return at;
}

bool RowSpill::read(qint64 offset, QVector<QVariant> *row, qint64 *next) const
{
    QByteArray record;
    if (!readRecord(offset, &record, next))
        return false;
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_6_4);
    in >> *row;
    // QDataStream reports bad or short data through its status and not by raising, so it has to be
    // asked.
    if (in.status() != QDataStream::Ok) {
        errno = EILSEQ;
        failRead(QStringLiteral("registro ilegível na posição %1").arg(offset));
    }
    return true;
}

// offset must be 0, a value returned by appendRecord or a *next from an earlier read; anything
// else would take other bytes for a size. *next is set only once the whole record has been read.
bool RowSpill::readRecord(qint64 offset, QByteArray *record, qint64 *next) const
{
    // Taken once, so both checks below use the same end even while another thread appends. Its
    // acquire pairs with the release in appendRecord, which makes the bytes before it visible
    // here.
    const qint64 end = this->end();
    if (offset >= end)
        return false;
    quint32 size = 0;
    if (!readAll(m_fd, reinterpret_cast<char *>(&size), sizeof size, offset))
        failRead(systemError());
    // Tested before the buffer is resized, so a damaged size raises instead of asking for that
    // much memory.
    if (offset + qint64(sizeof size) + size > end)
        failRead(QStringLiteral("registro além do fim na posição %1").arg(offset));
    record->resize(qsizetype(size));
    if (!readAll(m_fd, record->data(), size, offset + qint64(sizeof size)))
        failRead(systemError());
    *next = offset + qint64(sizeof size) + size;
    return true;
}

void RowSpill::failRead(const QString &why) const
{
    throw ETempFileError(QStringLiteral("Não foi possível ler o arquivo temporário do relatório %1: %2")
                             .arg(QDir::toNativeSeparators(m_name), why));
}

} // namespace report
