/*
 * Passes a PDF on to the file while counting its bytes and keeping its end, then appends an
 * incremental update with the document's information. The update adds one object and a trailer
 * that points back to the earlier cross-reference table, so nothing already written changes. The
 * count serves as the file offset, so the file must start empty and be written through this device
 * alone.
 */
#include "pdfinfodevice_p.h"

#include <QRegularExpression>
#include <report/engine/documenttext.h>

namespace report {

namespace {

constexpr qsizetype kTailSize = 4096; // the trailer and then some

// A text string in UTF-16 with its byte-order mark, written in hexadecimal: any character is
// safe in it.
QByteArray pdfText(const QString &text)
{
    // High byte first, as the mark FE FF announces: "Aé" becomes <FEFF004100E9>. A character
    // outside the basic plane is two units in the QString and stays two here.
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

} // namespace

PdfInfoDevice::PdfInfoDevice(QIODevice *file)
    : m_file(file)
{
    // Opens this device only; QIODevice refuses writes to one that is not open.
    open(QIODevice::WriteOnly);
}

qint64 PdfInfoDevice::writeData(const char *data, qint64 length)
{
    const qint64 written = m_file->write(data, length);
    if (written < 0) {
        setErrorString(m_file->errorString());
        return -1;
    }
    m_written += written;
    m_tail.append(data, written);
    // Cutting only above twice the size avoids moving bytes at each small write. A tail of 8500
    // bytes loses its first 4404 and keeps 4096.
    if (m_tail.size() > 2 * kTailSize)
        m_tail.remove(0, m_tail.size() - kTailSize);
    return written;
}

QString PdfInfoDevice::appendInfo(const DocumentInfo &info)
{
    static const QRegularExpression trailer(QStringLiteral("trailer\\s*<<(.*)>>\\s*startxref\\s+(\\d+)\\s*%%EOF\\s*$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 gives one character per byte, so binary data in the tail does not disturb the match.
    const QRegularExpressionMatch end = trailer.match(QString::fromLatin1(m_tail));
    if (!end.hasMatch())
        return QStringLiteral("the PDF does not end with a trailer");
    const QString dictionary = end.captured(1);
    static const QRegularExpression sizeEntry(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootEntry(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R"));
    const QRegularExpressionMatch objects = sizeEntry.match(dictionary), root = rootEntry.match(dictionary);
    if (!objects.hasMatch() || !root.hasMatch())
        return QStringLiteral("the PDF's trailer names no /Size or /Root");
    // /Size is one more than the highest object number, so it is the first free one: with /Size 42
    // the new object is 42 and the new /Size 43.
    const qint64 object = objects.captured(1).toLongLong();

    QByteArray update = "\n";
    // Offsets count from the start of the file. After 1000 bytes and the line feed, the object
    // begins at 1001.
    const qint64 objectAt = m_written + update.size();
    update += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(info.title) + '\n';
    if (!info.author.isEmpty())
        update += "/Author " + pdfText(info.author) + '\n';
    if (!info.subject.isEmpty())
        update += "/Subject " + pdfText(info.subject) + '\n';
    update += "/Creator (Contabil)\n/Producer (Contabil)\n";
    if (info.created.isValid()) {
        // Minutes from UTC, with the sign written apart: -180 gives -03'00' and 330 gives +05'30'.
        const int offset = info.created.offsetFromUtc() / 60;
        const QString zone = offset == 0 ? QStringLiteral("Z")
                                         : QStringLiteral("%1%2'%3'")
                                               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                               .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                               .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
        update += "/CreationDate (D:" + info.created.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                  + zone.toLatin1() + ")\n";
    }
    update += ">>\nendobj\n";
    // Taken before "xref" is appended, so that startxref points at that word.
    const qint64 xrefAt = m_written + update.size();
    // One subsection for the one new object; each entry is exactly 20 bytes.
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0')
              + " 00000 n \n";
    // /Root keeps the document's catalog, and /Prev leads a reader to the old table for the other
    // objects.
    update += "trailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
              + " R\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + end.captured(2).toLatin1() + "\n>>\n";
    update += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    if (write(update) != update.size())
        return errorString();
    return QString();
}

} // namespace report
