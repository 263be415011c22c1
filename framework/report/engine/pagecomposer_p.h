#pragma once

#include "documenttext.h"
#include "reportcontext.h"
#include "reportfonts.h"
#include "totalsplan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class TParams;
class TReport;
class TReportBand;
class TReportElement;

namespace report {

class PageCanvas;
class RowSource;
class RowSpill;
class TextPainter;

// One band as a page shows it, for whoever reads the pages other than by drawing them.
struct PlacedBand
{
    const TReportBand *band = nullptr;
    double top = 0;         // millimetres from the top of the page
    bool continued = false; // a group header repeated at the top of a page
    QStringList texts;      // what its elements show, in their order (empty texts included)
};

// Lays a report out band by band: rows come from the row source (first pass, spilling them) or
// from the spill (drawing a page again), groups open and close as their column changes, and
// bands fill pages between the page header and the page footer. Where each page starts is kept
// as a small snapshot, so that a page is drawn by replaying only its own bands.
//
// Page breaks keep what an accountant reads together: a group header goes with its first row,
// a group's last row with its footer (a footer never opens a page), a group whose header is
// KeepTogether moves whole to the next page when it fits on one, and a group that goes on from
// the page before shows its header again, marked as continued.
//
// Raises Exception when the report's font files cannot be read (see ReportFonts).
class PageComposer
{
public:
    // rows: where the rows come from; a source that keeps its rows (the running query, as its
    // thread spills them) may answer that the next one comes later.
    PageComposer(const TReport &report, std::unique_ptr<RowSource> rows, const TParams &params,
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
    void renderPage(int index, PageCanvas &canvas, double dotsPerMm) const;
    // The bands of page index (0-based) from top to bottom, the page header and footer included.
    QList<PlacedBand> pageBands(int index) const;
    DocumentInfo documentInfo() const;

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
    // Where placed bands go: a canvas, a list of placed bands, or nowhere (the first pass).
    struct Sink
    {
        PageCanvas *canvas = nullptr;
        double dpm = 0; // device pixels per millimetre
        QList<PlacedBand> *placed = nullptr;
    };

    // The next band to place; null at the end, or (m_waiting) until more rows come. pass1 reads
    // from the row source, else from the spill. The pointer holds until the queue grows.
    const Pending *peek(GenState &gen, bool pass1) const { return peekAt(gen, 0, pass1); }
    const Pending *peekAt(GenState &gen, int ahead, bool pass1) const;
    // False at the end of the rows, or (m_waiting) when the next row has not come yet.
    bool readRow(GenState &gen, bool pass1, QVector<QVariant> *row) const;
    void generate(GenState &gen, bool pass1) const;
    // The height of what must go on the page together with the next band.
    double keepHeight(GenState &gen, bool pass1) const;
    double groupHeight(GenState &gen, int level, double limit, bool pass1) const;

    void startPage(LayoutState &state, const Sink &sink, bool pass1) const;
    Place placeNext(LayoutState &state, const Sink &sink, bool pass1) const;
    void finishPage(LayoutState &state, const Sink &sink) const;
    void replayPage(int index, const Sink &sink) const;
    void drawBand(const TReportBand &band, double y, const ReportContext &context, const Sink &sink) const;
    void drawElement(const TReportElement &element, double left, double y, const ReportContext &context,
                     PageCanvas &canvas, double dpm) const;
    ReportContext context(const LayoutState &state, const Pending *pending) const;

    double bodyBottom() const;
    // The room a page has below the page header and the headers repeated above level.
    double freshPageRoom(int level) const;
    int headerLevel(int band) const { return int(m_groupHeaders.indexOf(band)); }
    int footerLevel(int band) const { return band < 0 ? -1 : int(m_groupFooters.indexOf(band)); }
    // How many group levels are open when next is placed (their headers are repeated when
    // next starts a page).
    int openGroupsBefore(const Pending &next) const;
    // Where each page starts is kept in the spill, not in memory: a few kilobytes a page.
    void keepPageStart(const LayoutState &state);
    LayoutState pageStart(int index) const;
    int levelOf(const TReportBand *header) const;

    const TReport &m_report;
    ReportFonts m_fonts;
    // Texts shaped once for every page drawn; one page is drawn at a time.
    std::unique_ptr<TextPainter> m_text;
    mutable QMutex m_drawing;
    std::unique_ptr<RowSource> m_rows;
    bool m_keepsRows = false;
    std::unique_ptr<RowSpill> m_spill; // a copy of a forward source's rows, to draw pages again
    std::unique_ptr<RowSpill> m_pageSpill;
    std::unique_ptr<TParams> m_params;
    QHash<QString, QVector<QVariant>> m_lookups;
    QHash<QString, QHash<QString, int>> m_lookupColumns;
    QHash<QString, int> m_columns;
    TotalsPlan m_totals;
    QString m_title;
    QDateTime m_now;

    QList<const TReportBand *> m_bands;
    QList<int> m_groupHeaders; // band index per group level
    QList<int> m_groupFooters; // band index per group level, -1 when none
    QList<int> m_groupColumns; // column index of each level's key, -1 when missing
    int m_title_ = -1, m_pageHeader = -1, m_pageFooter = -1, m_detail = -1, m_summary = -1, m_noData = -1;

    mutable LayoutState m_layout;
    QVector<qint64> m_pageStarts; // offset in m_pageSpill of the state at the start of each page
    bool m_complete = false;
    mutable bool m_waiting = false;
};

} // namespace report
