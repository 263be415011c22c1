#include "pdffile_p.h"

#include "pdfsyntax_p.h"

#include <QIODevice>

namespace report {

PdfFile::PdfFile(QIODevice *out, int compression)
    : m_out(out)
    , m_compression(compression)
    , m_offsets(1, 0)
{
    // The second line's bytes above 127 tell a transfer that the file is binary.
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfFile::reserve()
{
    m_offsets.append(-1);
    return int(m_offsets.size()) - 1;
}

void PdfFile::write(const QByteArray &bytes)
{
    const qint64 written = m_out->write(bytes);
    m_written += written > 0 ? written : 0;
}

void PdfFile::writeObject(int number, const QByteArray &body)
{
    m_offsets[number] = m_written;
    QByteArray text;
    text.reserve(body.size() + 32);
    pdf::appendInteger(text, number);
    text += " 0 obj\n";
    text += body;
    text += "\nendobj\n";
    write(text);
}

void PdfFile::writeStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    // qCompress puts the length in four bytes before the zlib stream: the stream is what follows.
    const QByteArray packed = qCompress(data, m_compression).mid(4);
    m_offsets[number] = m_written;
    QByteArray head;
    pdf::appendInteger(head, number);
    head += " 0 obj\n<<";
    head += dictionary;
    head += " /Length ";
    pdf::appendInteger(head, packed.size());
    head += " /Filter /FlateDecode >>\nstream\n";
    write(head);
    write(packed);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

void PdfFile::finish(int root, int info)
{
    const qint64 xref = m_written;
    QByteArray table = "xref\n0 ";
    pdf::appendInteger(table, m_offsets.size());
    table += "\n0000000000 65535 f \n";
    for (qsizetype i = 1; i < m_offsets.size(); ++i) {
        // Each entry is exactly 20 bytes; an object reserved and never written is free.
        const qint64 offset = m_offsets.at(i);
        table += QByteArray::number(offset < 0 ? 0 : offset).rightJustified(10, '0');
        table += offset < 0 ? " 65535 f \n" : " 00000 n \n";
    }
    table += "trailer\n<< /Size ";
    pdf::appendInteger(table, m_offsets.size());
    table += " /Root ";
    pdf::appendInteger(table, root);
    table += " 0 R /Info ";
    pdf::appendInteger(table, info);
    table += " 0 R >>\nstartxref\n";
    pdf::appendInteger(table, xref);
    table += "\n%%EOF\n";
    write(table);
}

} // namespace report
