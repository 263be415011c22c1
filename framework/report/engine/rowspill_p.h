#pragma once

#include <QFile>
#include <QTemporaryFile>
#include <QVariant>
#include <QVector>

namespace report {

// The rows of a report, written once to a temporary file as they are fetched and read back
// from any row on, so that no page needs the result in memory. Also keeps other records of the
// layout (where each page starts) out of memory.
class RowSpill
{
public:
    RowSpill();

    // Where the next appended row will be.
    qint64 end() const { return m_end; }
    // Raises EDatabaseError when the temporary file cannot be written.
    void append(const QVector<QVariant> &row);
    // Reads the row at offset; *next receives the offset of the row after it.
    bool read(qint64 offset, QVector<QVariant> *row, qint64 *next) const;

    // The same for records of any content: returns where it was written.
    qint64 appendRecord(const QByteArray &record);
    bool readRecord(qint64 offset, QByteArray *record, qint64 *next) const;

private:
    QTemporaryFile m_file;
    mutable QFile m_reader;
    qint64 m_end = 0;
    mutable bool m_unflushed = false;
};

} // namespace report
