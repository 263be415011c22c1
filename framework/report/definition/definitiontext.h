#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// The bytes of a report definition file as text, and the way back. A file that is valid UTF-8
// is read as UTF-8; any other is read as Windows-1252, the code page of the format's texts, so
// that an accented letter written by an older editor is kept, never replaced. The encoding, the
// line ends (LF or CR LF) and a UTF-8 byte-order mark belong to the loaded text: saving an
// edited text writes it the way it was read.
class DefinitionText
{
public:
    enum class Encoding { Utf8, Windows1252 };

    // The largest definition read, from the setting reports/maxDefinitionMiB (16 by default).
    static qint64 maxBytes();
    // Reads a definition file no larger than maxBytes(), reading no more than that. Raises
    // EDefinitionError with a Portuguese message naming the file (and the line of a byte that
    // is no text).
    static DefinitionText read(const QString &path);
    // The same from bytes already read; name is the file shown in messages.
    static DefinitionText decode(const QByteArray &bytes, const QString &name);

    // The text, its lines ended by '\n' whatever the file uses.
    const QString &text() const { return m_text; }
    Encoding encoding() const { return m_encoding; }
    bool hasCrLf() const { return m_crlf; }

    // An edited text as this file's bytes: its encoding, line ends and byte-order mark. Raises
    // EDefinitionError naming the line of a character the file's encoding cannot hold.
    QByteArray encode(const QString &text, const QString &name) const;

private:
    QString m_text;
    Encoding m_encoding = Encoding::Utf8;
    bool m_crlf = false;
    bool m_bom = false;
};

} // namespace report
