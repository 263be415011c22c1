#include "csvrowwriter.h"

#include "formulaguard.h"
#include "pendingfile.h"

#include <QStringList>

namespace report {

namespace {

QString quoted(QString text)
{
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

CsvRowWriter::CsvRowWriter(PendingFile *file)
    : m_file(file)
{
}

QString CsvRowWriter::field(const RowCell &cell)
{
    // Numbers and dates as the pages show them (1.234,56 and 31/01/2026) are what a Brazilian
    // spreadsheet reads as such; only texts can pass for formulas.
    return quoted(cell.kind == RowCell::Text ? guardedAgainstFormula(cell.text) : cell.text);
}

void CsvRowWriter::begin(const RowHead &head)
{
    QStringList headings;
    for (const RowColumn &column : head.columns)
        headings.append(field(RowCell{RowCell::Text, column.heading}));
    m_file->write("\xEF\xBB\xBF"); // so that a spreadsheet takes the file as UTF-8
    writeLine(headings);
}

void CsvRowWriter::entry(const QList<RowCell> &cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const RowCell &cell : cells)
        fields.append(field(cell));
    writeLine(fields);
}

void CsvRowWriter::writeLine(const QStringList &fields)
{
    const QByteArray line = (fields.join(QLatin1Char(';')) + QLatin1String("\r\n")).toUtf8();
    if (m_file->write(line) != line.size())
        m_file->flushOrThrow();
}

} // namespace report
