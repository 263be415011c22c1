/*
 * Turns the writer calls of a report into a two-sheet workbook. Each sheet carries its own next
 * row and column widths: entries go to both sheets, everything else but the column headings only
 * to m_report. begin() must come first, since it sizes the widths, and rows must go downwards
 * because the library does not keep earlier ones. finish() applies the widths and closes the
 * workbook, which is when the file itself is written; destroying the writer without it discards
 * the workbook. Library errors become exceptions.
 */
#include "xlsxrowwriter.h"

#include "pendingfile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <xlsxwriter.h>

namespace report {

namespace {

// Limits in characters, applied in finish() after adding 2 for margin: an empty column gets 6, one
// of 20 characters gets 22, one of 80 gets 60.
constexpr int kMinWidth = 6;
constexpr int kMaxWidth = 60;
constexpr uint8_t kPaperA4 = 9;

} // namespace

XlsxRowWriter::XlsxRowWriter(PendingFile *file)
    : m_file(file)
{
    // libxlsxwriter writes the file by its name, at the end.
    m_file->release();
    // options.tmpdir is a bare pointer into these bytes, so a member holds them rather than a
    // local.
    m_tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    // Finished rows go to a temporary file in tmpdir, so memory does not grow with the report. The
    // price is that a row cannot be written to once a later one has begun.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpdir.data();
    // Lets the package and its parts pass the 4 GB limit of a plain zip.
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(m_file->temporaryPath());
    m_book = workbook_new_opt(name.constData(), &options);
    if (!m_book)
        throwFileFailure(FileFailure::WriteFailed, m_file->target(),
                         QStringLiteral("a planilha não pôde ser iniciada"));
    m_report.sheet = workbook_add_worksheet(m_book, "Relatório");
    m_entries.sheet = workbook_add_worksheet(m_book, "Lançamentos");
    if (!m_report.sheet || !m_entries.sheet) {
        lxw_workbook_free(m_book); // no destructor runs for a constructor that raises
        m_book = nullptr;
        throwFileFailure(FileFailure::WriteFailed, m_file->target(),
                         QStringLiteral("a planilha não pôde ser iniciada"));
    }

    // Formats belong to the workbook and are freed with it, so the members are plain pointers that
    // must not be used after it closes.
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_title = workbook_add_format(m_book);
    format_set_bold(m_title);
    format_set_font_size(m_title, 13);
    m_heading = workbook_add_format(m_book);
    format_set_bold(m_heading);
    format_set_bottom(m_heading, LXW_BORDER_THIN);
    m_headingRight = workbook_add_format(m_book);
    format_set_bold(m_headingRight);
    format_set_bottom(m_headingRight, LXW_BORDER_THIN);
    format_set_align(m_headingRight, LXW_ALIGN_RIGHT);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "dd/mm/yyyy");
    m_dateBold = workbook_add_format(m_book);
    format_set_num_format(m_dateBold, "dd/mm/yyyy");
    format_set_bold(m_dateBold);
}

XlsxRowWriter::~XlsxRowWriter()
{
    // Not finished: drop the workbook without writing it.
    if (m_book)
        lxw_workbook_free(m_book);
}

void XlsxRowWriter::check(int error) const
{
    if (error == LXW_NO_ERROR)
        return;
    throwFileFailure(FileFailure::WriteFailed, m_file->target(), QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

// Makes one format per pattern and weight and reuses it, instead of adding one to the workbook for
// each cell. "#,##0.00" is cached under "|#,##0.00", and its bold twin under "b|#,##0.00".
lxw_format *XlsxRowWriter::numberFormat(const QString &format, bool bold)
{
    const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("|")) + format;
    if (lxw_format *known = m_numberFormats.value(key))
        return known;
    lxw_format *made = workbook_add_format(m_book);
    if (!format.isEmpty())
        format_set_num_format(made, format.toUtf8().constData());
    if (bold)
        format_set_bold(made);
    m_numberFormats.insert(key, made);
    return made;
}

lxw_format *XlsxRowWriter::dateFormat(bool bold)
{
    return bold ? m_dateBold : m_date;
}

void XlsxRowWriter::checkRoom(const Sheet &sheet) const
{
    // row is the zero-based row about to be written, so a value equal to LXW_ROW_MAX is already
    // one past the last.
    if (sheet.row >= LXW_ROW_MAX)
        throwFileFailure(FileFailure::WriteFailed, m_file->target(),
                         QStringLiteral("uma planilha comporta no máximo %1 linhas; salve um período menor ou em CSV")
                             .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qlonglong(LXW_ROW_MAX))));
}

void XlsxRowWriter::writeText(Sheet &sheet, int column, const QString &text, lxw_format *format, bool measured)
{
    checkRoom(sheet);
    // A string cell is a text whatever it begins with: "=..." is never read as a formula.
    check(worksheet_write_string(sheet.sheet, sheet.row, lxw_col_t(column), text.toUtf8().constData(), format));
    // Titles, header information and group headers pass measured as false: they may run over the
    // neighbouring cells and would otherwise stretch their column.
    if (measured && column < sheet.widths.size())
        sheet.widths[column] = std::max(sheet.widths.at(column), int(text.size()));
}

// Writes one row and moves to the next. Needs begin() to have run and no more cells than columns,
// as numbers and dates index widths directly.
void XlsxRowWriter::writeCells(Sheet &sheet, const QList<RowCell> &cells, bool bold)
{
    checkRoom(sheet);
    for (int i = 0; i < cells.size(); ++i) {
        const RowCell &cell = cells.at(i);
        const bool strong = bold || cell.bold;
        switch (cell.kind) {
        // Nothing is written, but i still advances, so later cells keep their columns.
        case RowCell::Empty: break;
        case RowCell::Text: writeText(sheet, i, cell.text, strong ? m_bold : nullptr, true); break;
        case RowCell::Number:
            check(worksheet_write_number(sheet.sheet, sheet.row, lxw_col_t(i), cell.number,
                                         numberFormat(cell.format, strong)));
            // Measured by the text the pages show, not by the raw double, which may have more
            // digits.
            sheet.widths[i] = std::max(sheet.widths.at(i), int(cell.text.size()));
            break;
        case RowCell::Date: {
            lxw_datetime when = {cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
            check(worksheet_write_datetime(sheet.sheet, sheet.row, lxw_col_t(i), &when, dateFormat(strong)));
            // dd/mm/yyyy takes 10 characters.
            sheet.widths[i] = std::max(sheet.widths.at(i), 10);
            break;
        }
        }
    }
    ++sheet.row;
}

void XlsxRowWriter::begin(const RowHead &head)
{
    m_columns = int(head.columns.size());
    m_report.widths.fill(0, m_columns);
    m_entries.widths.fill(0, m_columns);

    for (const HeadLine &line : head.lines) {
        if (line.isTitle) {
            writeText(m_report, 0, line.text(), m_title, false);
        } else {
            // Pieces that start under the same column share its cell.
            QHash<int, QString> byColumn;
            // QHash has no order, so this list remembers the columns as they first appear.
            // Segments A (column 0), B (column 2) and C (column 0) give "A  C" in column 0 and B
            // in column 2.
            QList<int> order;
            for (const HeadSegment &segment : line.segments) {
                if (!byColumn.contains(segment.column))
                    order.append(segment.column);
                QString &text = byColumn[segment.column];
                text = text.isEmpty() ? segment.text : text + QStringLiteral("  ") + segment.text;
            }
            for (int column : std::as_const(order))
                writeText(m_report, column, byColumn.value(column), nullptr, false);
        }
        ++m_report.row;
    }
    ++m_report.row; // a blank row before the headings

    for (Sheet *sheet : {&m_report, &m_entries}) {
        for (int i = 0; i < m_columns; ++i)
            writeText(*sheet, i, head.columns.at(i).heading,
                      head.columns.at(i).rightAligned ? m_headingRight : m_heading, true);
        ++sheet->row;
    }
    worksheet_freeze_panes(m_entries.sheet, 1, 0);
    // row is already past the headings, hence the - 1. With 3 header lines in rows 0 to 2 and a
    // blank row 3, the headings are in row 4, which repeats on each printed page.
    worksheet_repeat_rows(m_report.sheet, m_report.row - 1, m_report.row - 1);
    worksheet_repeat_rows(m_entries.sheet, 0, 0);
    for (Sheet *sheet : {&m_report, &m_entries}) {
        worksheet_set_landscape(sheet->sheet);
        worksheet_set_paper(sheet->sheet, kPaperA4);
        // One page wide and, with 0, as many pages tall as the rows need.
        worksheet_fit_to_pages(sheet->sheet, 1, 0);
    }
}

void XlsxRowWriter::groupHeader(int, const QString &text)
{
    writeText(m_report, 0, text, m_bold, false);
    ++m_report.row;
}

void XlsxRowWriter::entry(const QList<RowCell> &cells)
{
    // This sheet also has the header, group and total rows, so it is the one that reaches the row
    // limit first.
    writeCells(m_report, cells, false);
    writeCells(m_entries, cells, false);
}

void XlsxRowWriter::groupFooter(int, const QList<RowCell> &cells)
{
    writeCells(m_report, cells, true);
}

void XlsxRowWriter::summary(const QList<RowCell> &cells)
{
    ++m_report.row; // the grand total stands apart
    writeCells(m_report, cells, true);
}

void XlsxRowWriter::noData(const QString &text)
{
    // The entries sheet is left with its headings alone.
    writeText(m_report, 0, text, nullptr, false);
    ++m_report.row;
}

void XlsxRowWriter::finish()
{
    // The filter runs from the headings to the last row written. The max keeps the unsigned row
    // from wrapping below zero, and without columns there is no last column to name.
    if (m_columns > 0)
        worksheet_autofilter(m_entries.sheet, 0, 0, std::max(m_entries.row, 1u) - 1, lxw_col_t(m_columns - 1));
    // Widths are known only now that all rows have been measured; the library still accepts them
    // because it writes column settings when closing.
    for (Sheet *sheet : {&m_report, &m_entries})
        for (int i = 0; i < m_columns; ++i)
            worksheet_set_column(sheet->sheet, lxw_col_t(i), lxw_col_t(i),
                                 std::clamp(sheet->widths.at(i) + 2, kMinWidth, kMaxWidth), nullptr);
    lxw_workbook *book = m_book;
    m_book = nullptr; // workbook_close frees it, whatever it returns
    // Cleared first, so that a value left by an earlier call is not taken for the cause of this
    // failure.
    errno = 0;
    const lxw_error error = workbook_close(book);
    if (error == LXW_NO_ERROR)
        return;
    // Saved before other calls can change it. A full disk, an exhausted quota and a file over the
    // size limit all count as DiskFull.
    const int cause = errno;
    if (cause == ENOSPC || cause == EDQUOT || cause == EFBIG)
        throwFileFailure(FileFailure::DiskFull, m_file->target());
    throwFileFailure(FileFailure::WriteFailed, m_file->target(), QString::fromUtf8(lxw_strerror(error)));
}

} // namespace report
