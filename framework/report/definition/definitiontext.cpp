/*
 * Turns the bytes of a definition file into text with '\n' line ends, and an edited text back into
 * bytes of the same form. read() loads the file under a size limit and passes the bytes to
 * decode(), which tries UTF-8 first and then Windows-1252. What decode() finds out about encoding,
 * byte-order mark and line ends stays in the object, and encode() relies on it, so an edited text
 * goes back through the object it was loaded from.
 */
#include "definitiontext.h"

#include <QFile>
#include <QStringDecoder>
#include <kit/kitsettings.h>
#include <vcl/vclexception.h>
#include <vcl/windows1252.h>

namespace report {

namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

int lineAt(const QByteArray &bytes, qsizetype index)
{
    return int(bytes.left(index).count('\n')) + 1;
}

int lineAt(QStringView text, qsizetype index)
{
    return int(text.left(index).count(QLatin1Char('\n'))) + 1;
}

QString fromWindows1252(const QByteArray &bytes, const QString &name)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uchar(bytes.at(i));
        const QChar c = vcl::fromWindows1252Byte(byte);
        // A null character for a byte other than 0 means the code page has nothing there; a real 0
        // byte passes through as itself.
        if (c.isNull() && byte != 0) {
            throw EDefinitionError(QStringLiteral("%1 linha %2: o byte 0x%3 não é texto em UTF-8 nem em Windows-1252.")
                                       .arg(name)
                                       .arg(lineAt(bytes, i))
                                       .arg(QString::number(byte, 16).toUpper()));
        }
        out[i] = c;
    }
    return text;
}

} // namespace

qint64 DefinitionText::maxBytes()
{
    bool ok = false;
    const qint64 mib = kit::settings().value(QStringLiteral("reports/maxDefinitionMiB"), 16).toLongLong(&ok);
    // A setting that is not a number, or is zero or negative, falls back to 16, which gives
    // 16777216 bytes.
    return (ok && mib > 0 ? mib : 16) * 1024 * 1024;
}

DefinitionText DefinitionText::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDefinitionError(
            QStringLiteral("Não foi possível ler a definição de relatório '%1': %2").arg(path, file.errorString()));
    const qint64 limit = maxBytes();
    // A device (or a file still growing) has no size to trust: read one byte past the limit.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw EDefinitionError(QStringLiteral("A definição de relatório '%1' tem mais de %2 MiB e não foi lida "
                                              "(o limite é a configuração reports/maxDefinitionMiB).")
                                   .arg(path)
                                   .arg(limit / (1024 * 1024)));
    if (file.error() != QFileDevice::NoError)
        throw EDefinitionError(
            QStringLiteral("Não foi possível ler a definição de relatório '%1': %2").arg(path, file.errorString()));
    return decode(bytes, path);
}

DefinitionText DefinitionText::decode(const QByteArray &bytes, const QString &name)
{
    DefinitionText result;
    QByteArrayView body(bytes);
    if (bytes.startsWith(kBom)) {
        result.m_bom = true;
        body = body.sliced(kBom.size());
    }
    // Stateless makes a sequence cut off at the end of the bytes an error too, instead of holding
    // it back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        if (result.m_bom)
            throw EDefinitionError(QStringLiteral("%1: o arquivo começa como UTF-8 mas não é UTF-8 válido.").arg(name));
        result.m_encoding = Encoding::Windows1252;
        text = fromWindows1252(bytes, name);
    }
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    // The first line end decides for the whole text; firstEnd > 0 keeps the index in range when
    // there is no '\n' or it comes first.
    result.m_crlf = firstEnd > 0 && text.at(firstEnd - 1) == QLatin1Char('\r');
    if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.m_text = std::move(text);
    return result;
}

QByteArray DefinitionText::encode(const QString &text, const QString &name) const
{
    QString lines = text;
    // The text must come with bare '\n', as text() gives it: an existing "\r\n" would become
    // "\r\r\n" here.
    if (m_crlf)
        lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (m_encoding == Encoding::Utf8)
        return m_bom ? kBom + lines.toUtf8() : lines.toUtf8();
    QByteArray bytes(lines.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int byte = vcl::windows1252Byte(lines.at(i));
        if (byte < 0)
            throw EDefinitionError(
                QStringLiteral("%1 linha %2: o caractere '%3' não existe na codificação Windows-1252 "
                               "em que o arquivo foi lido.")
                    .arg(name)
                    .arg(lineAt(lines, i))
                    .arg(lines.at(i)));
        bytes[i] = char(byte);
    }
    return bytes;
}

} // namespace report
