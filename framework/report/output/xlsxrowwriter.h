#pragma once

#include "rowwriter.h"

#include <QHash>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace report {

class PendingFile;

// A workbook written row by row in libxlsxwriter's constant-memory mode: the sheet "Relatório"
// as the pages read (the header's information, per group its header, entries and a bold
// footer, the report's totals) and the sheet "Lançamentos" with one row per entry under a
// frozen heading row with an autofilter. Amounts are numbers in the report's number format,
// dates are dates (dd/mm/yyyy), codes are texts; the columns are as wide as their contents.
class XlsxRowWriter : public RowWriter
{
public:
    explicit XlsxRowWriter(PendingFile *file);
    ~XlsxRowWriter() override;

    void begin(const RowHead &head) override;
    void groupHeader(int level, const QString &text) override;
    void entry(const QList<RowCell> &cells) override;
    void groupFooter(int level, const QList<RowCell> &cells) override;
    void summary(const QList<RowCell> &cells) override;
    void noData(const QString &text) override;
    void finish() override;

private:
    struct Sheet
    {
        lxw_worksheet *sheet = nullptr;
        unsigned row = 0;
        QVector<int> widths; // characters, per column
    };
    void writeCells(Sheet &sheet, const QList<RowCell> &cells, bool bold);
    void writeText(Sheet &sheet, int column, const QString &text, lxw_format *format, bool measured);
    lxw_format *numberFormat(const QString &format, bool bold);
    lxw_format *dateFormat(bool bold);
    void check(int error) const;
    // Raises the message of a sheet that has no row left.
    void checkRoom(const Sheet &sheet) const;

    PendingFile *m_file;
    lxw_workbook *m_book = nullptr;
    Sheet m_report;
    Sheet m_entries;
    int m_columns = 0;
    lxw_format *m_bold = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_heading = nullptr;
    lxw_format *m_headingRight = nullptr;
    QHash<QString, lxw_format *> m_numberFormats; // "bold|format" -> format
    lxw_format *m_date = nullptr;
    lxw_format *m_dateBold = nullptr;
    QByteArray m_tmpdir;
};

} // namespace report
