#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVector>
#include <atomic>

namespace report {

// The rows of a report, written once to a temporary file as they are fetched and read back
// from any row on, so that no page needs the result in memory. Also keeps other records of the
// layout (where each page starts) out of memory.
//
// The file is unlinked as soon as it is made: nothing is left behind however the program ends.
// One thread may append while another reads what was appended before. Appended records are
// held back and written some 64 KiB at a time, or as soon as a read reaches them, or by flush().
class RowSpill
{
public:
    // maxBytes: the size the file may reach (0: no limit). Raises ETempFileError when the file
    // cannot be made.
    explicit RowSpill(qint64 maxBytes = 0);
    ~RowSpill();
    RowSpill(const RowSpill &) = delete;
    RowSpill &operator=(const RowSpill &) = delete;

    // The size the setting reports/maxSpillMiB allows (4096 MiB unless set).
    static qint64 configuredLimit();

    // The name the file had when it was made, for messages.
    QString fileName() const { return m_name; }
    // Where the next appended row will be; everything before it can be read.
    qint64 end() const { return m_end.load(std::memory_order_acquire); }
    // Raises ETempFileError when the file cannot be written or would pass its limit.
    void append(const QVector<QVariant> &row);
    // Reads the row at offset; *next receives the offset of the row after it. False when
    // offset is the end; raises ETempFileError when the file cannot be read back (or the
    // records held back cannot be written).
    bool read(qint64 offset, QVector<QVariant> *row, qint64 *next) const;

    // The same for records of any content: returns where it was written.
    qint64 appendRecord(const QByteArray &record);
    // Writes the records held back; raises ETempFileError when the file cannot be written.
    void flush();
    bool readRecord(qint64 offset, QByteArray *record, qint64 *next) const;

private:
    qint64 commitRecord(qsizetype start); // with m_writeMutex held
    void writePending() const;            // with m_writeMutex held
    void fill(qint64 offset, qint64 bytes) const;
    bool locate(qint64 offset, const char **record, quint32 *size, qint64 *next) const;
    [[noreturn]] void failRead(const QString &why) const;

    int m_fd = -1;
    QString m_name;
    qint64 m_maxBytes = 0;
    std::atomic<qint64> m_end{0};
    // The records not yet in the file, after its first m_written bytes (guarded by m_writeMutex).
    mutable QMutex m_writeMutex;
    mutable QByteArray m_pending;
    mutable std::atomic<qint64> m_written{0};
    // The piece of the file read last (the reading side's, guarded by m_readMutex).
    mutable QMutex m_readMutex;
    mutable QByteArray m_piece;
    mutable qint64 m_pieceAt = 0;
    mutable qint64 m_lastRead = 0;
};

} // namespace report
