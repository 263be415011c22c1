#pragma once

#include "reportcontext.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class QPainter;
class TParams;
class TReport;
class TReportBand;

namespace report {

class QueryRun;
class RowSpill;

// Lays a report out band by band: rows come from the query (first pass, spilling them) or from
// the spill (drawing a page again), groups open and close as their column changes, and bands
// fill pages between the page header and the page footer. Where each page starts is kept as a
// small snapshot, so that a page is drawn by replaying only its own bands.
class PageComposer
{
public:
    // rows: the running query the rows come from, as its thread spills them.
    PageComposer(const TReport &report, std::shared_ptr<const QueryRun> rows, const TParams &params,
                 QHash<QString, QVector<QVariant>> lookups, QHash<QString, QHash<QString, int>> lookupColumns,
                 QString title, QDateTime now);
    ~PageComposer();

    // Pages whose layout is finished (all of them once complete).
    int pageCount() const { return int(m_pageStarts.size()) - (!m_complete && m_layout.pageOpen ? 1 : 0); }
    qint64 rowCount() const { return m_layout.gen.rowsRead; }
    bool isComplete() const { return m_complete; }
    // The last slice stopped because the next row has not come from the database yet.
    bool isWaiting() const { return m_waiting; }
    const TParams &params() const { return *m_params; }

    // Places bands until budgetMs has passed or the rows run out for now; true once every page
    // is laid out. Raises what ended the query when it failed.
    bool layoutSome(int budgetMs);
    void renderPage(int index, QPainter *painter, double dotsPerMm) const;

private:
    // A band waiting to be placed, with what it shows.
    struct Pending
    {
        int band = -1;
        QVector<QVariant> row;
        Totals totals;
        bool hasTotals = false;
    };
    // Everything the band sequence depends on, from one point of the rows on.
    struct GenState
    {
        qint64 nextRow = 0; // spill offset of the next row
        qint64 rowsRead = 0;
        bool started = false;
        bool finished = false;
        QVector<QVariant> lastRow;
        QVector<QVariant> keys;
        QVector<Totals> groupTotals;
        Totals reportTotals;
        QList<Pending> queue;
    };
    struct LayoutState
    {
        GenState gen;
        int page = 0;
        double y = 0;
        bool pageOpen = false;
        bool placedOnPage = false;
    };
    enum class Place { Placed, PageFull, End, Wait };

    // The next band to place; null at the end, or (m_waiting) until more rows come. pass1 lays
    // the rows out for the first time, else a page is drawn again.
    const Pending *peek(GenState &gen, bool pass1) const;
    // False at the end of the rows, or (m_waiting) when the next row has not come yet.
    bool readRow(GenState &gen, bool pass1, QVector<QVariant> *row) const;
    void generate(GenState &gen, bool pass1) const;

    void startPage(LayoutState &state, QPainter *painter, double dpm, bool pass1) const;
    Place placeNext(LayoutState &state, QPainter *painter, double dpm, bool pass1) const;
    void finishPage(LayoutState &state, QPainter *painter, double dpm) const;
    void drawBand(const TReportBand &band, double y, const ReportContext &context, QPainter *painter, double dpm) const;
    ReportContext context(const LayoutState &state, const Pending *pending) const;

    double bodyBottom() const;
    // How many group levels are open when next is placed (their headers are repeated when
    // next starts a page).
    int openGroupsBefore(const Pending &next) const;
    // Where each page starts is kept in the spill, not in memory: a few kilobytes a page.
    void keepPageStart(const LayoutState &state);
    LayoutState pageStart(int index) const;
    int levelOf(const TReportBand *header) const;

    const TReport &m_report;
    std::shared_ptr<const QueryRun> m_rows;
    std::unique_ptr<RowSpill> m_pageSpill;
    std::unique_ptr<TParams> m_params;
    QHash<QString, QVector<QVariant>> m_lookups;
    QHash<QString, QHash<QString, int>> m_lookupColumns;
    QHash<QString, int> m_columns;
    QString m_title;
    QDateTime m_now;

    QList<const TReportBand *> m_bands;
    QList<int> m_groupHeaders;  // band index per group level
    QList<int> m_groupFooters;  // band index per group level, -1 when none
    QList<int> m_groupColumns;  // column index of each level's key, -1 when missing
    int m_title_ = -1, m_pageHeader = -1, m_pageFooter = -1, m_detail = -1, m_summary = -1, m_noData = -1;

    mutable LayoutState m_layout;
    QVector<qint64> m_pageStarts; // offset in m_pageSpill of the state at the start of each page
    bool m_complete = false;
    mutable bool m_waiting = false;
};

} // namespace report
