#include "definitiontext.h"

#include <QFile>
#include <QStringDecoder>
#include <kit/kitsettings.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page defines no character. Every other
// byte is the Latin-1 character of the same number.
constexpr char16_t kHighBytes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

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
        char16_t c = byte;
        if (byte >= 0x80 && byte <= 0x9F) {
            c = kHighBytes[byte - 0x80];
            if (c == 0)
                throw EDefinitionError(QStringLiteral("%1 linha %2: o byte 0x%3 não é texto em UTF-8 nem em Windows-1252.")
                                           .arg(name)
                                           .arg(lineAt(bytes, i))
                                           .arg(QString::number(byte, 16).toUpper()));
        }
        out[i] = QChar(c);
    }
    return text;
}

// The Windows-1252 byte of c; 0 when the code page has none (NUL is no definition text).
char toWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (kHighBytes[i] == u && u != 0)
            return char(0x80 + i);
    }
    return 0;
}

} // namespace

qint64 DefinitionText::maxBytes()
{
    bool ok = false;
    const qint64 mib = kit::settings().value(QStringLiteral("reports/maxDefinitionMiB"), 16).toLongLong(&ok);
    return (ok && mib > 0 ? mib : 16) * 1024 * 1024;
}

DefinitionText DefinitionText::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDefinitionError(QStringLiteral("Não foi possível ler a definição de relatório '%1': %2").arg(path, file.errorString()));
    const qint64 limit = maxBytes();
    // A device (or a file still growing) has no size to trust: read one byte past the limit.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        throw EDefinitionError(QStringLiteral("A definição de relatório '%1' tem mais de %2 MiB e não foi lida "
                                              "(o limite é a configuração reports/maxDefinitionMiB).")
                                   .arg(path)
                                   .arg(limit / (1024 * 1024)));
    if (file.error() != QFileDevice::NoError)
        throw EDefinitionError(QStringLiteral("Não foi possível ler a definição de relatório '%1': %2").arg(path, file.errorString()));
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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        if (result.m_bom)
            throw EDefinitionError(QStringLiteral("%1: o arquivo começa como UTF-8 mas não é UTF-8 válido.").arg(name));
        result.m_encoding = Encoding::Windows1252;
        text = fromWindows1252(bytes, name);
    }
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    result.m_crlf = firstEnd > 0 && text.at(firstEnd - 1) == QLatin1Char('\r');
    if (text.contains(QLatin1Char('\r')))
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.m_text = std::move(text);
    return result;
}

QByteArray DefinitionText::encode(const QString &text, const QString &name) const
{
    QString lines = text;
    if (m_crlf)
        lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (m_encoding == Encoding::Utf8)
        return m_bom ? kBom + lines.toUtf8() : lines.toUtf8();
    QByteArray bytes(lines.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const char byte = toWindows1252(lines.at(i));
        if (byte == 0 && lines.at(i) != QChar())
            throw EDefinitionError(QStringLiteral("%1 linha %2: o caractere '%3' não existe na codificação Windows-1252 "
                                                  "em que o arquivo foi lido.")
                                       .arg(name)
                                       .arg(lineAt(lines, i))
                                       .arg(lines.at(i)));
        bytes[i] = byte;
    }
    return bytes;
}

} // namespace report
