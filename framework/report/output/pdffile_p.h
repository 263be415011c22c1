#pragma once

#include <QByteArray>
#include <QList>

class QIODevice;

namespace report {

// The object layer of a PDF file: numbered objects written one after another to a device, the
// offset of each kept for the cross-reference table that ends the file. Write failures are the
// device's to report (a PendingFile keeps the first one).
class PdfFile
{
public:
    // compression: the deflate level of streams (1 fastest .. 9 smallest).
    PdfFile(QIODevice *out, int compression);

    // A number for an object written later (one that others refer to before it is known).
    int reserve();
    // Objects are written whole: "n 0 obj", body, "endobj".
    void writeObject(int number, const QByteArray &body);
    // A stream object: dictionary holds the entries besides /Length and /Filter.
    void writeStream(int number, const QByteArray &dictionary, const QByteArray &data);
    // The cross-reference table and the trailer naming root and info: the file is complete.
    void finish(int root, int info);

private:
    void write(const QByteArray &bytes);

    QIODevice *m_out;
    int m_compression;
    qint64 m_written = 0;
    QList<qint64> m_offsets; // by object number; index 0 unused
};

} // namespace report
