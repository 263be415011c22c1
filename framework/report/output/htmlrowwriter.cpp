/*
 * Writes the report as one HTML page, piece by piece, to the pending file. begin() must come
 * first: it writes the page head and prepares the column widths and heading that openTable()
 * repeats in each table. Headers, entries, footers and the summary then follow in report order,
 * with m_tableOpen telling whether a table is open for rows. A level 0 group gets a table of its
 * own, and deeper groups are rows inside it. finish() closes what is still open and ends the page.
 */
#include "htmlrowwriter.h"

#include "pendingfile.h"

#include <QStringList>
#include <algorithm>

namespace report {

namespace {

// The fixed table layout makes the browser follow the colgroup widths instead of the cell
// contents, so the columns of separate tables line up. thead as a header group lets the heading
// repeat on each printed page.
const char kStyle[]
    = "@page{size:A4 landscape;margin:10mm}\n"
      "body{font-family:\"Liberation Sans\",Arial,Helvetica,sans-serif;font-size:8pt;margin:0;color:#000}\n"
      "h1{font-size:13pt;text-align:center;margin:1mm 0 2mm}\n"
      ".head{display:flex;justify-content:space-between;gap:6mm;margin:0.5mm 0}\n"
      "table{width:100%;border-collapse:collapse;table-layout:fixed;margin-top:3mm}\n"
      "caption{text-align:left;font-weight:bold;background:#e6e6e6;padding:1mm}\n"
      "thead{display:table-header-group}\n"
      "th{text-align:left;vertical-align:bottom;border-bottom:1px solid #000;padding:0.5mm 1mm}\n"
      "td{padding:0.3mm 1mm;vertical-align:top;overflow-wrap:anywhere}\n"
      "th.n,td.n{text-align:right;white-space:nowrap;overflow-wrap:normal}\n"
      "tr{break-inside:avoid}\n"
      "tr.group td{font-weight:bold;background:#f0f0f0}\n"
      "tr.total td{font-weight:bold;border-top:1px solid #000}\n"
      "table.grand tr.total td{border-bottom:1px solid #000}\n"
      "p.nodata{text-align:center;margin-top:6mm}\n";

// About the width of a bold heading's character at 8 pt (the size the definition's widths are
// made for), in millimetres.
constexpr double kMmPerHeadingChar = 1.6;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

HtmlRowWriter::HtmlRowWriter(PendingFile *file)
    : m_file(file)
{
}

void HtmlRowWriter::write(const QString &text)
{
    // Sizes are compared in bytes after encoding, as an accented letter takes two bytes in UTF-8;
    // a short write goes to flushOrThrow().
    const QByteArray bytes = text.toUtf8();
    if (m_file->write(bytes) != bytes.size())
        m_file->flushOrThrow();
}

void HtmlRowWriter::begin(const RowHead &head)
{
    m_head = head;
    // A column is as wide as the definition makes it, and never narrower than the longest word
    // of its heading.
    QList<double> widths;
    double total = 0;
    for (const RowColumn &column : head.columns) {
        qsizetype longest = 0;
        for (const QString &word : column.heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, word.size());
        // For a 10 mm column headed 'Valor total' the longest word has 5 characters: 1.6 * 5 + 3 =
        // 11, so the column gets 11 mm.
        widths.append(std::max(column.widthMm, kMmPerHeadingChar * double(longest) + 3.0));
        total += widths.last();
    }
    m_colgroup = QStringLiteral("<colgroup>");
    m_heading = QStringLiteral("<thead><tr>");
    for (qsizetype i = 0; i < head.columns.size(); ++i) {
        const RowColumn &column = head.columns.at(i);
        // Widths go out as shares of their total, so 11 mm beside 33 mm gives 25.0% and 75.0%.
        const double share = total > 0 ? 100.0 * widths.at(i) / total : 100.0 / head.columns.size();
        m_colgroup += QStringLiteral("<col style=\"width:%1%\">").arg(share, 0, 'f', 1);
        m_heading += column.rightAligned ? QStringLiteral("<th class=\"n\">") : QStringLiteral("<th>");
        m_heading += escaped(column.heading) + QStringLiteral("</th>");
    }
    m_colgroup += QStringLiteral("</colgroup>\n");
    m_heading += QStringLiteral("</tr></thead>\n");

    // One arg() call fills both places, so a '%2' in the title stays as it is.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n<header>\n")
                      .arg(escaped(head.title), QString::fromLatin1(kStyle));
    for (const HeadLine &line : head.lines) {
        if (line.isTitle) {
            out += QStringLiteral("<h1>%1</h1>\n").arg(escaped(line.text()));
            continue;
        }
        out += QStringLiteral("<div class=\"head\">");
        for (const HeadSegment &segment : line.segments)
            out += QStringLiteral("<span>%1</span>").arg(escaped(segment.text));
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</header>\n");
    write(out);
}

void HtmlRowWriter::openTable(const QString &caption, bool grand)
{
    closeTable();
    QString out = grand ? QStringLiteral("<table class=\"grand\">\n") : QStringLiteral("<table>\n");
    if (!caption.isEmpty())
        out += QStringLiteral("<caption>%1</caption>\n").arg(escaped(caption));
    out += m_colgroup + m_heading;
    out += QStringLiteral("<tbody>\n");
    write(out);
    m_tableOpen = true;
}

void HtmlRowWriter::closeTable()
{
    if (!m_tableOpen)
        return;
    write(QStringLiteral("</tbody>\n</table>\n"));
    m_tableOpen = false;
}

void HtmlRowWriter::groupHeader(int level, const QString &text)
{
    if (level == 0) {
        openTable(text, false);
        return;
    }
    // A deeper header can come with no table open; its row then needs one, without a caption.
    if (!m_tableOpen)
        openTable(QString(), false);
    // The text goes in last, so that a percent sign and digit in it are not replaced by a later
    // arg().
    write(QStringLiteral("<tr class=\"group\"><td colspan=\"%1\">%2</td></tr>\n")
              .arg(m_head.columns.size())
              .arg(escaped(text)));
}

void HtmlRowWriter::writeRow(const QList<RowCell> &cells, const char *rowClass)
{
    QString out = rowClass ? QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(rowClass)) : QStringLiteral("<tr>");
    for (int i = 0; i < cells.size(); ++i) {
        const RowCell &cell = cells.at(i);
        const bool right
            = cell.kind == RowCell::Number || (i < m_head.columns.size() && m_head.columns.at(i).rightAligned);
        out += right ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
        out += escaped(cell.text) + QStringLiteral("</td>");
    }
    out += QStringLiteral("</tr>\n");
    write(out);
}

void HtmlRowWriter::entry(const QList<RowCell> &cells)
{
    if (!m_tableOpen)
        openTable(QString(), false);
    writeRow(cells, nullptr);
}

void HtmlRowWriter::groupFooter(int level, const QList<RowCell> &cells)
{
    // Opens no table itself: the row relies on the one its group's header or entries opened.
    writeRow(cells, "total");
    if (level == 0)
        closeTable();
}

void HtmlRowWriter::summary(const QList<RowCell> &cells)
{
    // This ends any group table still open; the new one carries the class that draws the line
    // below the totals.
    openTable(QString(), true);
    writeRow(cells, "total");
    closeTable();
}

void HtmlRowWriter::noData(const QString &text)
{
    write(QStringLiteral("<p class=\"nodata\">%1</p>\n").arg(escaped(text)));
}

void HtmlRowWriter::finish()
{
    // Covers a report whose last table had no level 0 footer to close it.
    closeTable();
    write(QStringLiteral("</body>\n</html>\n"));
}

} // namespace report
