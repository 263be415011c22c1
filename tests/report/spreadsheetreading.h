/*
 * Turns spreadsheet files back into lists of Sheet values whose cells, formats and layout can be
 * compared. For an XLSX file, unzip is run for one XML entry at a time: first the styles, then the
 * workbook's sheet names, then the sheets, in that order because a cell carries just an index into
 * the style tables. A flat OpenDocument file is read in one pass that counts rows and columns
 * itself, since its cells carry no reference. Both readers key cells by references such as B3 and
 * keep the order of writing beside the hash, and the text dump follows that order so that its
 * output is stable.
 */
#pragma once

// Reading back the spreadsheets the tests write or LibreOffice converts: an XLSX file's cells
// with their types and formats (its sheet XML, unzipped), and a flat OpenDocument spreadsheet's
// (.fods) cells as LibreOffice typed them.

#include <QDate>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace spreadsheetreading {

// One cell in the form a comparison needs, its value held as text. A cell read by readFods leaves
// format empty and bold false, since that reader looks at neither.
struct Cell
{
    QString type;   // "text", "number", "date", "formula"
    QString value;  // the text; the number as written; the date as yyyy-MM-dd
    QString format; // the number format code (XLSX)
    bool bold = false;
};

// The hash finds a cell by reference but iterates in no defined order, so order repeats the keys
// in sequence. The readers add to both together; a reference met twice would stand twice in order
// while the hash keeps the later cell.
struct Sheet
{
    QString name;
    QHash<QString, Cell> cells; // "A1" -> cell
    QStringList order;          // the references in the order written
    QString frozen;             // the first cell below/right of the frozen panes, XLSX
    QString autofilter;         // its range, XLSX
    QStringList widths;         // per column, XLSX
};

// Has unzip write one entry to standard output (-p) and waits up to 30 seconds for it. The result
// is whatever arrived there, so an entry that is absent gives empty data and the reader above it
// finds no elements.
inline QByteArray unzipped(const QString &zip, const QString &entry)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

// Turns a zero-based index into column letters. The letters are a base 26 without a zero digit,
// hence the index raised by one and the index - 1 at each turn. 25 gives Z; 27 is raised to 28,
// where 27 % 26 = 1 gives B and 27 / 26 = 1 leaves an A to put in front: AB.
inline QString columnName(int index)
{
    QString name;
    for (++index; index > 0; index = (index - 1) / 26)
        name.prepend(QChar('A' + (index - 1) % 26));
    return name;
}

// A code counts as a date when it has yy or dd, in either case, and no #. So mm-dd-yy is a date,
// #,##0.00 is not, and hh:mm stays a number because minutes alone do not decide it.
inline bool isDateCode(const QString &code)
{
    const QString c = code.toLower();
    return !c.contains(QLatin1Char('#')) && (c.contains(QLatin1String("yy")) || c.contains(QLatin1String("dd")));
}

// Built-in number formats of the file format that the tests meet.
inline QString builtInFormat(int id)
{
    // An id that is not listed comes back as text, for instance builtin:9, so that a dump shows
    // which format was met.
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 14: return QStringLiteral("mm-dd-yy");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}

// A text of the sheet XML with its escapes (_x000D_ for a carriage return) undone.
inline QString unescapedXlsx(QString text)
{
    // Four hex digits must stand between _x and _; other text that merely begins alike stays as it
    // is.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = escape.match(text, from)).hasMatch()) {
        const QChar c(char16_t(match.captured(1).toUShort(nullptr, 16)));
        text.replace(match.capturedStart(), match.capturedLength(), c);
        // The search goes on behind the one character put in, so a decoded character is never read
        // again as the start of an escape. In _x005F_x000D_ the first seven characters become an
        // underscore, the scan resumes at x000D_, and the literal text _x000D_ is left.
        from = match.capturedStart() + 1;
    }
    return text;
}

// Sheets come back in the order of the workbook's list. The name at position i is paired with the
// entry sheet(i + 1).xml, so the second name belongs to sheet2.xml; the workbook's relationship
// ids are not consulted.
inline QList<Sheet> readXlsx(const QString &file)
{
    // Styles: each cell format's number format and whether its font is bold.
    QHash<int, QString> numFmts;
    // Filled in document order, as is xfs below, because the position is the key: a fontId points
    // into this list and a cell's s attribute into xfs.
    QList<bool> boldFonts;
    QList<QPair<int, int>> xfs; // numFmtId, fontId
    {
        QXmlStreamReader xml(unzipped(file, QStringLiteral("xl/styles.xml")));
        // These flags tell where the reader stands. The styles also hold xf elements under
        // cellStyleXfs, and counting those would shift the indexes that the cells use.
        bool inFont = false, inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement()) {
                if (name == QLatin1String("numFmt"))
                    numFmts.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   xml.attributes().value(QLatin1String("formatCode")).toString());
                else if (name == QLatin1String("font")) {
                    inFont = true;
                    // A font that is not bold needs its entry too, or the fontIds after it would
                    // point at the wrong font.
                    boldFonts.append(false);
                } else if (name == QLatin1String("b") && inFont)
                    boldFonts.last() = true;
                else if (name == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (name == QLatin1String("xf") && inCellXfs)
                    xfs.append({xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                xml.attributes().value(QLatin1String("fontId")).toInt()});
            } else if (xml.isEndElement()) {
                if (name == QLatin1String("font"))
                    inFont = false;
                else if (name == QLatin1String("cellXfs"))
                    inCellXfs = false;
            }
        }
    }
    QStringList names;
    {
        QXmlStreamReader xml(unzipped(file, QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
                names.append(xml.attributes().value(QLatin1String("name")).toString());
    }
    QList<Sheet> sheets;
    for (int i = 0; i < names.size(); ++i) {
        Sheet sheet;
        sheet.name = names.at(i);
        QXmlStreamReader xml(unzipped(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));
        // These variables carry a cell from the start of its c element, over its children, to its
        // end element, where the Cell is put together.
        QString ref, t;
        int style = 0;
        QString value;
        while (!xml.atEnd()) {
            xml.readNext();
            const auto name = xml.name();
            if (xml.isStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (name == QLatin1String("c")) {
                    ref = a.value(QLatin1String("r")).toString();
                    t = a.value(QLatin1String("t")).toString();
                    style = a.value(QLatin1String("s")).toInt();
                    // Without this, a cell that has no value would show the text of the cell
                    // before it.
                    value.clear();
                } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    // Rich text is split over several t elements, so the pieces are joined.
                    // readElementText stops at the end of v or t, which leaves the end of c still
                    // to come.
                    value += xml.readElementText();
                } else if (name == QLatin1String("f")) {
                    // Overrides the type the cell declared. The v that follows holds the stored
                    // result, and that result becomes the value; the text of the formula is not
                    // kept.
                    t = QStringLiteral("formula");
                } else if (name == QLatin1String("pane")) {
                    // A pane that is split without being frozen leaves the field empty.
                    sheet.frozen = a.value(QLatin1String("state")) == QLatin1String("frozen")
                        ? a.value(QLatin1String("topLeftCell")).toString()
                        : QString();
                } else if (name == QLatin1String("autoFilter")) {
                    sheet.autofilter = a.value(QLatin1String("ref")).toString();
                } else if (name == QLatin1String("col")) {
                    // Adds one entry for each col element met, rounded to one decimal so that
                    // small differences in the written width do not show.
                    sheet.widths.append(QString::number(a.value(QLatin1String("width")).toDouble(), 'f', 1));
                }
            } else if (xml.isEndElement() && name == QLatin1String("c")) {
                Cell cell;
                // An index past the end of the list falls back to number format 0 and font 0, so a
                // sheet can be read even when the styles gave nothing.
                const QPair<int, int> xf = xfs.value(style, {0, 0});
                // A code declared in the styles wins over the built-in table. Id 4 without a
                // declaration gives #,##0.00.
                cell.format = numFmts.value(xf.first, builtInFormat(xf.first));
                cell.bold = boldFonts.value(xf.second, false);
                // The order of these tests decides the type: a formula wins over the type of its
                // result, and text is settled before the format is looked at, so a string in a
                // cell with a date format stays text.
                if (t == QLatin1String("formula")) {
                    cell.type = t;
                    cell.value = value;
                } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str") || t == QLatin1String("s")) {
                    cell.type = QStringLiteral("text");
                    cell.value = unescapedXlsx(value);
                } else if (isDateCode(cell.format)) {
                    cell.type = QStringLiteral("date");
                    // Dates are stored as days counted from 30 December 1899: 46023 gives
                    // 2026-01-01. Cutting the number to whole days drops the time, so 46023.75
                    // gives the same date.
                    cell.value = QDate(1899, 12, 30).addDays(qint64(value.toDouble())).toString(Qt::ISODate);
                } else {
                    cell.type = QStringLiteral("number");
                    cell.value = value;
                }
                sheet.cells.insert(ref, cell);
                sheet.order.append(ref);
            }
        }
        sheets.append(sheet);
    }
    return sheets;
}

// The workbook as text, one line per cell, for a golden file.
inline QString dumpXlsx(const QString &file)
{
    QString out;
    for (const Sheet &sheet : readXlsx(file)) {
        // Passing the strings to one arg call fills the places in a single step, so a %1 inside a
        // sheet name is not taken for a place to fill.
        out += QStringLiteral("[%1] frozen=%2 autofilter=%3 widths=%4\n")
                   .arg(sheet.name, sheet.frozen, sheet.autofilter, sheet.widths.join(QLatin1Char(',')));
        for (const QString &ref : sheet.order) {
            const Cell &cell = sheet.cells.value(ref);
            out += QStringLiteral("%1 %2 %3").arg(ref, cell.type, cell.value);
            // Plain text in the General format shows no code, which keeps the common lines short.
            // A number gives a line such as B2 number 12.5 {#,##0.00}.
            if (cell.type != QLatin1String("text") || cell.format != QLatin1String("General"))
                out += QStringLiteral(" {%1}").arg(cell.format);
            if (cell.bold)
                out += QStringLiteral(" bold");
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// The sheets of a flat OpenDocument spreadsheet as LibreOffice wrote it.
inline QList<Sheet> readFods(const QByteArray &data)
{
    QList<Sheet> sheets;
    QXmlStreamReader xml(data);
    // A row start moves row by the repeat count of the row before it. From -1 with a step of 1 the
    // first row is 0; if that one is repeated 3 times, the next row is 3.
    int row = -1, column = 0, rowStep = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("table") && xml.prefix() == QLatin1String("table")) {
            sheets.append(Sheet());
            sheets.last().name = a.value(QLatin1String("table:name")).toString();
            row = -1;
            rowStep = 1;
        } else if (name == QLatin1String("table-row")) {
            // A repeated row stands for as many rows (empty ones, where the tests meet them).
            row += rowStep;
            rowStep = std::max(1, a.value(QLatin1String("table:number-rows-repeated")).toInt());
            column = 0;
        } else if (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")) {
            // A missing attribute reads as 0, which max turns into 1. Cells covered by a merged
            // one are counted as well, because they still take up their columns.
            const int repeated = std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            const QString type = a.value(QLatin1String("office:value-type")).toString();
            const QString formula = a.value(QLatin1String("table:formula")).toString();
            Cell cell;
            // Tested first because a formula cell also carries the value type of its result. The
            // value here is the formula's text, whereas readXlsx gives the stored result.
            if (!formula.isEmpty()) {
                cell.type = QStringLiteral("formula");
                cell.value = formula;
            } else if (type == QLatin1String("float") || type == QLatin1String("currency")
                       || type == QLatin1String("percentage")) {
                cell.type = QStringLiteral("number");
                cell.value = a.value(QLatin1String("office:value")).toString();
            } else if (type == QLatin1String("date")) {
                cell.type = QStringLiteral("date");
                // Cuts off a time of day: 2026-01-31T08:00:00 gives 2026-01-31.
                cell.value = a.value(QLatin1String("office:date-value")).toString().left(10);
            } else if (type == QLatin1String("string")) {
                cell.type = QStringLiteral("text");
            }
            // A cell of no type listed above is not recorded; it just moves the column on.
            if (!cell.type.isEmpty()) {
                // The text of the cell: its paragraphs, a line each.
                QStringList paragraphs;
                // The reader stands on the cell's start element, so depth begins at 1 and the loop
                // ends on the cell's own end element. Characters outside a paragraph, such as
                // indentation between elements, are passed over.
                int depth = 1, inParagraph = 0;
                while (depth > 0 && !xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement()) {
                        ++depth;
                        if (xml.name() == QLatin1String("p")) {
                            ++inParagraph;
                            paragraphs.append(QString());
                        } else if (xml.name() == QLatin1String("s") && inParagraph) {
                            // OpenDocument collapses runs of spaces and writes the further ones as
                            // an s element with a count; without a count it stands for one space.
                            paragraphs.last() += QString(
                                std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt()), QLatin1Char(' '));
                        } else if (xml.name() == QLatin1String("tab") && inParagraph) {
                            paragraphs.last() += QLatin1Char('\t');
                        }
                    } else if (xml.isEndElement()) {
                        --depth;
                        if (xml.name() == QLatin1String("p"))
                            --inParagraph;
                    } else if (xml.isCharacters() && inParagraph) {
                        paragraphs.last() += xml.text();
                    }
                }
                const QString text = paragraphs.join(QLatin1Char('\n'));
                // The other types keep the value taken from the attributes, since the paragraphs
                // hold what is displayed, rounded or formatted.
                if (cell.type == QLatin1String("text"))
                    cell.value = text;
                // At most 64 copies are recorded, so that a cell repeated towards the edge of the
                // sheet does not flood the lists, while column below still moves by the full
                // count. References count rows from 1: row 2, column 1 repeated 3 times gives B3,
                // C3 and D3.
                for (int i = 0; i < repeated && i < 64; ++i) {
                    const QString ref = columnName(column + i) + QString::number(row + 1);
                    sheets.last().cells.insert(ref, cell);
                    sheets.last().order.append(ref);
                }
            }
            column += repeated;
        }
    }
    return sheets;
}

} // namespace spreadsheetreading
