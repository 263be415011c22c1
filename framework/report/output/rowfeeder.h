#pragma once

#include "rowwriter.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <report/engine/reportcontext.h>
#include <report/engine/reportlookups.h>
#include <report/engine/totalsplan.h>

class TParams;
class TReport;
class TReportBand;
class TReportDBText;
class TReportElement;

namespace report {

// Turns a report's rows into what a file shows, from the definition alone: the columns are the
// detail band's fields (headed by their export heading or the page header's caption above
// them), the head is the rest of the page header, groups open and close on their header's
// Expression as on the pages, and group footers and the summary give their texts and sums
// under the columns they stand above. Feeds one RowWriter a row at a time.
class RowFeeder
{
public:
    RowFeeder(const TReport &report, const TParams &params, const QHash<QString, int> &columns, ReportLookups lookups,
              const QString &title, const QDateTime &now, RowWriter *writer);
    ~RowFeeder();

    const RowHead &head() const { return m_head; }
    // Writes the head.
    void begin();
    // One row of the query, in its columns' order.
    void add(const QVector<QVariant> &row);
    // Closes the open groups and writes the summary (or the no-data text), then finishes the file.
    void finish();
    qint64 rows() const { return m_rows; }

    struct FieldKind
    {
        QString format;      // the field's display format
        bool date = false;   // the format shows a date
        bool number = false; // the format shows a number
        bool bold = false;
    };
    static FieldKind kindOf(const TReportDBText &field);
    static RowCell fieldCell(const FieldKind &kind, const QVariant &value);

private:
    struct Column
    {
        const TReportDBText *field;
        double left, right;
        int index; // in the query's row; -1 for a lookup's field
        FieldKind kind;
    };
    ReportContext context(const QVector<QVariant> *row, const Totals *group) const;
    void buildColumns();
    void buildHead();
    QList<RowCell> bandCells(const TReportBand &band, const ReportContext &context) const;
    QString bandText(const TReportBand &band, const ReportContext &context) const;
    int columnUnder(const QRectF &rect) const;
    void closeGroups(int downTo);

    const TReport &m_report;
    std::unique_ptr<TParams> m_params;
    QHash<QString, int> m_columnsOfQuery;
    TotalsPlan m_totals;
    ReportLookups m_lookups;
    QString m_title;
    QDateTime m_now;
    RowWriter *m_writer;

    QList<Column> m_columns;
    bool m_readsContext = false; // a column comes from a lookup
    QList<RowCell> m_cells;      // the entry being written, its room kept from row to row
    RowHead m_head;
    QList<const TReportBand *> m_groupHeaders;
    QList<const TReportBand *> m_groupFooters; // null where a level has none
    QList<int> m_groupKeyColumns;
    const TReportBand *m_summary = nullptr;
    const TReportBand *m_noData = nullptr;

    QVector<QVariant> m_keys;
    QVector<Totals> m_groupTotals;
    Totals m_reportTotals;
    QVector<QVariant> m_lastRow;
    qint64 m_rows = 0;
};

} // namespace report
