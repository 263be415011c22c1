#pragma once

#include "rowwriter.h"

namespace report {

class PendingFile;

// One self-contained printable page: the styles inside, no reference to any other file. The
// header's information once at the top, then a table per outermost group (its header as the
// caption, its entries and its footer), the report's totals in a table of their own; amounts
// never wrap. Printed, it takes A4 landscape and repeats each table's heading on every page.
class HtmlRowWriter : public RowWriter
{
public:
    explicit HtmlRowWriter(PendingFile *file);

    void begin(const RowHead &head) override;
    void groupHeader(int level, const QString &text) override;
    void entry(const QList<RowCell> &cells) override;
    void groupFooter(int level, const QList<RowCell> &cells) override;
    void summary(const QList<RowCell> &cells) override;
    void noData(const QString &text) override;
    void finish() override;

private:
    void openTable(const QString &caption, bool grand);
    void closeTable();
    void writeRow(const QList<RowCell> &cells, const char *rowClass);
    void write(const QString &text);

    PendingFile *m_file;
    RowHead m_head;
    QString m_colgroup;
    QString m_heading;
    bool m_tableOpen = false;
};

} // namespace report
