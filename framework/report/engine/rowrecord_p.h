#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

// A row of the report as the bytes of one record of its temporary file: each value a tag and
// its bytes as they lie in memory (a text's UTF-16 units, a number's eight bytes), so that a
// row is written and read back without a stream object or a conversion per value. Types
// without a tag of their own go through QDataStream. The file never leaves the process that
// wrote it, so the bytes are in this machine's order.
namespace report::rowrecord {

// Appends the row's record to out.
void append(QByteArray &out, const QVector<QVariant> &row);

// The row read back from a record; false when the bytes are not a whole record.
bool read(const char *data, qsizetype size, QVector<QVariant> *row);

} // namespace report::rowrecord
