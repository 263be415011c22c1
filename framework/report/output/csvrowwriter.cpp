#include "csvrowwriter.h"

#include "formulaguard.h"
#include "pendingfile.h"

namespace report {

namespace {

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case ';':
        case '"':
        case '\n':
        case '\r': return true;
        default: break;
        }
    }
    return false;
}

// The text's UTF-8 appended: byte by byte while it is ASCII (numbers, dates, codes), through
// Qt's encoder from the first other character on.
void appendUtf8(QByteArray &out, QStringView text)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype ascii = 0;
    while (ascii < size && units[ascii] < 0x80)
        ++ascii;
    const qsizetype at = out.size();
    out.resize(at + ascii);
    char *bytes = out.data() + at;
    for (qsizetype i = 0; i < ascii; ++i)
        bytes[i] = char(units[i]);
    if (ascii < size)
        out.append(text.mid(ascii).toUtf8());
}

} // namespace

CsvRowWriter::CsvRowWriter(PendingFile *file)
    : m_file(file)
{
}

void CsvRowWriter::appendField(QByteArray &out, const RowCell &cell)
{
    // Numbers and dates as the pages show them (1.234,56 and 31/01/2026) are what a Brazilian
    // spreadsheet reads as such; only texts can pass for formulas.
    const QString &text = cell.text;
    const bool guarded = cell.kind == RowCell::Text && looksLikeFormula(text);
    if (!needsQuotes(text)) {
        if (guarded)
            out.append('\'');
        appendUtf8(out, text);
        return;
    }
    out.append('"');
    if (guarded)
        out.append('\'');
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(QLatin1Char('"')); quote >= 0; quote = text.indexOf(QLatin1Char('"'), from)) {
        appendUtf8(out, QStringView(text).mid(from, quote + 1 - from));
        out.append('"');
        from = quote + 1;
    }
    appendUtf8(out, QStringView(text).mid(from));
    out.append('"');
}

void CsvRowWriter::begin(const RowHead &head)
{
    m_file->write("\xEF\xBB\xBF"); // so that a spreadsheet takes the file as UTF-8
    m_line.resize(0);
    RowCell heading;
    heading.kind = RowCell::Text;
    for (qsizetype i = 0; i < head.columns.size(); ++i) {
        if (i > 0)
            m_line.append(';');
        heading.text = head.columns.at(i).heading;
        appendField(m_line, heading);
    }
    writeLine();
}

void CsvRowWriter::entry(const QList<RowCell> &cells)
{
    m_line.resize(0);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_line.append(';');
        appendField(m_line, cells.at(i));
    }
    writeLine();
}

void CsvRowWriter::writeLine()
{
    m_line.append("\r\n", 2);
    if (m_file->write(m_line) != m_line.size())
        m_file->flushOrThrow();
}

} // namespace report
