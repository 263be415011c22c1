#pragma once

#include <QByteArray>
#include <QIODevice>

namespace report {

struct DocumentInfo;

// Qt's PDF writer records a document's title alone. This device passes what the writer writes on
// to the file, keeping the end of it; once the writer is done, appendInfo() adds an update (a
// new information dictionary, its cross-reference section and trailer) that records the title,
// author and subject.
class PdfInfoDevice : public QIODevice
{
public:
    // file is open for writing and outlives this device.
    explicit PdfInfoDevice(QIODevice *file);

    // The reason when the PDF's end is not what Qt's writer leaves or the file refuses the
    // write; empty on success. An empty author or subject is left out.
    QString appendInfo(const DocumentInfo &info);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    QIODevice *m_file;
    qint64 m_written = 0;
    QByteArray m_tail;
};

} // namespace report
