/*
 * Lays rows out into pages in one forward pass, then redraws single pages on demand from saved
 * states. layoutSome has generate turn rows into a queue of bands, places them through placeNext,
 * and saves the whole layout state at each page start. renderPage and pageBands load such a state
 * and run the same startPage, placeNext and finishPage with pass1 false and a sink that takes the
 * output. Both passes must make the same break decisions, so anything that affects heights or the
 * queue has to act alike in both.
 */
#include "pagecomposer_p.h"

#include "datafieldcheck_p.h"
#include "documenttext.h"
#include "elementtext.h"
#include "pagecanvas.h"
#include "rowsource.h"
#include "rowspill_p.h"
#include "textpainter_p.h"

#include "tempfileerror.h"
#include <QColor>
#include <QDataStream>
#include <QElapsedTimer>
#include <QIODevice>
#include <QScopedValueRollback>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <report/definition/reportparamtext.h>
#include <vcl/params.h>

namespace report {

namespace {

constexpr double kPointInMm = 25.4 / 72.0;
// Slack in millimetres for sums of band heights, so that rounding errors do not push a band that
// fits exactly onto the next page.
constexpr double kEpsilon = 1e-6;

} // namespace

QDataStream &operator<<(QDataStream &out, const Totals &totals)
{
    return out << totals.count << totals.sums;
}

QDataStream &operator>>(QDataStream &in, Totals &totals)
{
    return in >> totals.count >> totals.sums;
}

// Must run before startPage: the record holds the page number and position as the page before left
// them, and a replay advances them again. The fields are written in the order in which pageStart
// reads them; change both together.
void PageComposer::keepPageStart(const LayoutState &state)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    const GenState &gen = state.gen;
    out << gen.nextRow << gen.rowsRead << gen.started << gen.finished << gen.lastRow << gen.keys << gen.groupTotals
        << gen.reportTotals << qint32(gen.queue.size());
    // Bands already read ahead but not yet placed belong to the state: nextRow is past their rows,
    // so a replay would not produce them again.
    for (const Pending &pending : gen.queue)
        out << qint32(pending.band) << pending.row << pending.totals << pending.hasTotals;
    out << qint32(state.page) << state.y << state.pageOpen << state.placedOnPage;
    m_pageStarts.append(m_pageSpill->appendRecord(record));
}

PageComposer::LayoutState PageComposer::pageStart(int index) const
{
    QByteArray record;
    qint64 next = 0;
    if (!m_pageSpill->readRecord(m_pageStarts.at(index), &record, &next))
        throw ETempFileError(QStringLiteral("Não foi possível ler o arquivo temporário do relatório %1 (página %2).")
                                 .arg(m_pageSpill->fileName())
                                 .arg(index + 1));
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_6_4);
    LayoutState state;
    GenState &gen = state.gen;
    qint32 queued = 0;
    in >> gen.nextRow >> gen.rowsRead >> gen.started >> gen.finished >> gen.lastRow >> gen.keys >> gen.groupTotals
        >> gen.reportTotals >> queued;
    // The status test ends the loop on a short record, whatever count was read; the check after
    // the page fields then raises.
    for (qint32 i = 0; i < queued && in.status() == QDataStream::Ok; ++i) {
        Pending pending;
        qint32 band = -1;
        in >> band >> pending.row >> pending.totals >> pending.hasTotals;
        pending.band = band;
        gen.queue.append(std::move(pending));
    }
    qint32 page = 0;
    in >> page >> state.y >> state.pageOpen >> state.placedOnPage;
    state.page = page;
    if (in.status() != QDataStream::Ok)
        throw ETempFileError(QStringLiteral("Não foi possível ler o arquivo temporário do relatório %1 (página %2).")
                                 .arg(m_pageSpill->fileName())
                                 .arg(index + 1));
    return state;
}

PageComposer::PageComposer(const TReport &report, std::unique_ptr<RowSource> rows, const TParams &params,
                           QHash<QString, QVector<QVariant>> lookups, QHash<QString, QHash<QString, int>> lookupColumns,
                           QString title, QDateTime now)
    : m_report(report)
    , m_fonts(ReportFonts::forFamily(report.fontName()))
    , m_text(std::make_unique<TextPainter>(m_fonts))
    , m_rows(std::move(rows))
    , m_keepsRows(m_rows->keepsRows())
    , m_spill(m_keepsRows ? nullptr : std::make_unique<RowSpill>())
    , m_pageSpill(std::make_unique<RowSpill>())
    , m_params(std::make_unique<TParams>())
    , m_lookups(std::move(lookups))
    , m_lookupColumns(std::move(lookupColumns))
    , m_columns(m_rows->columns())
    , m_totals(report, m_columns)
    , m_title(std::move(title))
    , m_now(std::move(now))
{
    checkDataFields(report, m_columns, &m_lookupColumns);
    m_params->Assign(params);
    const QList<TReportBand *> bands = report.bands();
    for (int i = 0; i < bands.size(); ++i) {
        const TReportBand *band = bands.at(i);
        m_bands.append(band);
        // Bands are remembered by their index in m_bands, and -1 stands for a missing one. Group
        // headers take their levels in definition order, 0 being the outermost. The three group
        // lists grow together, so one level indexes them all.
        switch (band->bandType()) {
        case TReportBand::rbTitle: m_title_ = i; break;
        case TReportBand::rbPageHeader: m_pageHeader = i; break;
        case TReportBand::rbPageFooter: m_pageFooter = i; break;
        case TReportBand::rbDetail: m_detail = i; break;
        case TReportBand::rbSummary: m_summary = i; break;
        case TReportBand::rbNoData: m_noData = i; break;
        case TReportBand::rbGroupHeader:
            m_groupHeaders.append(i);
            m_groupFooters.append(-1);
            m_groupColumns.append(m_columns.value(band->expression().toUpper(), -1));
            break;
        case TReportBand::rbGroupFooter: break;
        }
    }
    // Footers are matched in a second loop because a footer may stand before its header in the
    // list, and levelOf needs every header registered. A footer whose header is not found is left
    // out.
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands.at(i)->bandType() == TReportBand::rbGroupFooter) {
            const int level = levelOf(m_bands.at(i)->groupHeader());
            if (level >= 0)
                m_groupFooters[level] = i;
        }
    }
    // One key and one set of totals per group level; generate indexes both without checking.
    m_layout.gen.keys.resize(m_groupHeaders.size());
    m_layout.gen.groupTotals.resize(m_groupHeaders.size());
}

PageComposer::~PageComposer() = default;

int PageComposer::levelOf(const TReportBand *header) const
{
    for (int level = 0; level < m_groupHeaders.size(); ++level)
        if (m_bands.at(m_groupHeaders.at(level)) == header)
            return level;
    return -1;
}

// The lowest y, in millimetres from the top of the page, that the body may reach. A 297 mm page
// with a 10 mm bottom margin and an 8 mm footer gives 279.
double PageComposer::bodyBottom() const
{
    const double footer = m_pageFooter >= 0 ? m_bands.at(m_pageFooter)->height() : 0.0;
    return m_report.pageSizeMm().height() - m_report.bottomMargin() - footer;
}

// The height a group of this level finds on a new page, below the page header and the repeated
// headers of the groups around it. With a body bottom of 279, a top margin of 10, a page header of
// 20 and one outer header of 7, that is 279 - 37 = 242.
double PageComposer::freshPageRoom(int level) const
{
    double top = m_report.topMargin() + (m_pageHeader >= 0 ? m_bands.at(m_pageHeader)->height() : 0.0);
    for (int above = 0; above < level; ++above)
        top += m_bands.at(m_groupHeaders.at(above))->height();
    return bodyBottom() - top;
}

// Rows and bands ----------------------------------------------------------------------------

bool PageComposer::readRow(GenState &gen, bool pass1, QVector<QVariant> *row) const
{
    // False has two meanings: the rows have ended or, with m_waiting set, the next one has not
    // come yet. Callers must test the flag before taking it for the end.
    qint64 next = 0;
    if (m_keepsRows) {
        // Both passes read the rows where the source keeps them; a failed read raises, so that
        // an unreadable file never passes for the end of the rows.
        switch (m_rows->read(gen.nextRow, row, &next)) {
        case RowSource::Fetch::Row: gen.nextRow = next; return true;
        case RowSource::Fetch::Later: m_waiting = true; return false;
        case RowSource::Fetch::End: return false;
        }
        return false;
    }
    // The first pass copies each row into the spill as it arrives. nextRow becomes the spill's
    // end, which is where the following row will be written, so a state saved now can resume
    // reading there.
    if (pass1) {
        if (!m_rows || !m_rows->next(row))
            return false;
        m_spill->append(*row);
        gen.nextRow = m_spill->end();
        return true;
    }
    if (!m_spill->read(gen.nextRow, row, &next))
        return false;
    gen.nextRow = next;
    return true;
}

// Consumes one row and queues what it causes, in print order: footers of the groups it closes,
// headers of the groups it opens, then the detail. At the end of the rows it queues the closing
// bands and sets finished.
void PageComposer::generate(GenState &gen, bool pass1) const
{
    QVector<QVariant> row;
    if (!readRow(gen, pass1, &row)) {
        if (m_waiting)
            return;
        const int levels = int(m_groupHeaders.size());
        // Footers close from the innermost group outward and show the last row, which still
        // belongs to those groups. When no row came at all, the no-data band is queued, or the
        // summary if the report has no such band.
        if (gen.started) {
            for (int level = levels - 1; level >= 0; --level)
                if (m_groupFooters.at(level) >= 0)
                    gen.queue.append({m_groupFooters.at(level), gen.lastRow, gen.groupTotals.at(level), true});
            if (m_summary >= 0)
                gen.queue.append({m_summary, gen.lastRow, gen.reportTotals, true});
        } else if (m_noData >= 0) {
            gen.queue.append({m_noData, {}, gen.reportTotals, true});
        } else if (m_summary >= 0) {
            gen.queue.append({m_summary, {}, gen.reportTotals, true});
        }
        gen.finished = true;
        return;
    }
    ++gen.rowsRead;
    const int levels = int(m_groupHeaders.size());
    // The outermost level whose key differs from the row before; that level and all inside it
    // restart. With 3 levels and a new key at level 1, footers 2 and 1 are queued, then headers 1
    // and 2. It stays at 3 when nothing changed and is 0 for the first row, which opens every
    // group.
    int changed = gen.started ? levels : 0;
    for (int level = 0; gen.started && level < levels; ++level) {
        const int column = m_groupColumns.at(level);
        const QVariant key = column >= 0 ? row.value(column) : QVariant();
        if (key != gen.keys.at(level)) {
            changed = level;
            break;
        }
    }
    // The footers must be queued before the loop below clears the totals; each entry takes its own
    // copy.
    if (gen.started) {
        for (int level = levels - 1; level >= changed; --level)
            if (m_groupFooters.at(level) >= 0)
                gen.queue.append({m_groupFooters.at(level), gen.lastRow, gen.groupTotals.at(level), true});
    }
    for (int level = changed; level < levels; ++level) {
        const int column = m_groupColumns.at(level);
        gen.keys[level] = column >= 0 ? row.value(column) : QVariant();
        gen.groupTotals[level] = Totals();
        gen.queue.append({m_groupHeaders.at(level), row, {}, false});
    }
    // Added after the reset, so that the row counts in the groups it has just opened.
    m_totals.add(row, gen.groupTotals, gen.reportTotals);
    gen.started = true;
    if (m_detail >= 0)
        gen.queue.append({m_detail, row, {}, false});
    // Moved last, since the queue entries above still had to copy the row.
    gen.lastRow = std::move(row);
}

// Reads rows until the queue has an entry at this position. Null means the rows ended or are being
// waited for. The pointer goes into the queue, so a later call that appends can leave it dangling.
const PageComposer::Pending *PageComposer::peekAt(GenState &gen, int ahead, bool pass1) const
{
    // Without the m_waiting test this would spin, as generate adds nothing while a row is awaited.
    while (gen.queue.size() <= ahead && !gen.finished && !m_waiting)
        generate(gen, pass1);
    return gen.queue.size() <= ahead ? nullptr : &gen.queue.at(ahead);
}

// Page breaks -------------------------------------------------------------------------------

double PageComposer::keepHeight(GenState &gen, bool pass1) const
{
    // Gives the height that must still be free on the page for the next band to be placed there.
    const Pending *first = peek(gen, pass1);
    if (!first)
        return 0;
    const int level = headerLevel(first->band);
    if (level >= 0 && m_bands.at(first->band)->keepsTogether()) {
        // -1 means that the group does not fit even on a fresh page; the smaller run below is then
        // kept together instead.
        const double whole = groupHeight(gen, level, freshPageRoom(level), pass1);
        if (whole > 0)
            return whole;
    }
    // The group headers that open here, the row under them, and the footers that close right
    // after that row: a header never ends a page and a footer never opens one.
    // Headers open groups inward and footers close them outward, so each run is as long as the
    // groups are deep, however many rows the report has.
    double height = 0;
    int ahead = 0;
    // Asked again: reading ahead for the group above may have moved the queue's items.
    const Pending *next = peek(gen, pass1);
    // Levels must rise strictly, so the run ends at the detail or at a header that starts another
    // group. Headers of 8 and 6, a detail of 5 and an inner footer of 6 that closes right after it
    // ask for 25 mm.
    for (int inner = -1; next && headerLevel(next->band) > inner; next = peekAt(gen, ++ahead, pass1)) {
        inner = headerLevel(next->band);
        height += m_bands.at(next->band)->height();
    }
    if (next && next->band == m_detail) {
        height += m_bands.at(next->band)->height();
        next = peekAt(gen, ++ahead, pass1);
    }
    // Starting at the number of levels accepts any footer first; after that the levels must fall.
    for (int outer = int(m_groupFooters.size());
         next && footerLevel(next->band) >= 0 && footerLevel(next->band) < outer; next = peekAt(gen, ++ahead, pass1)) {
        outer = footerLevel(next->band);
        height += m_bands.at(next->band)->height();
    }
    // The report's total, right after the last footers, is not left alone on a page of its own.
    if (ahead > 0 && next && next->band == m_summary)
        height += m_bands.at(next->band)->height();
    // No run was found when the next band is the summary or the no-data band, which needs just its
    // own height.
    return ahead == 0 ? m_bands.at(peek(gen, pass1)->band)->height() : height;
}

double PageComposer::groupHeight(GenState &gen, int level, double limit, bool pass1) const
{
    // Reads ahead no further than one page: a group that does not fit on a page breaks as any.
    double height = 0;
    bool closed = false;
    for (int ahead = 0; !closed; ++ahead) {
        const Pending *next = peekAt(gen, ahead, pass1);
        // Null also comes while a row is awaited; the partial height returned then is not used,
        // because placeNext tests m_waiting first.
        if (!next)
            break; // the rows ended: the group ends with them
        const int nextHeader = headerLevel(next->band);
        // The test on ahead keeps the group's own header, at position 0, from being taken for the
        // start of the next group.
        if (ahead > 0 && ((nextHeader >= 0 && nextHeader <= level) || next->band == m_summary))
            break; // a group without a footer ends where the next one starts
        height += m_bands.at(next->band)->height();
        if (height > limit + kEpsilon)
            return -1;
        if (footerLevel(next->band) == level) {
            // The footers of the groups around it that close with it stay with it too.
            const Pending *outer = peekAt(gen, ++ahead, pass1);
            for (; outer && footerLevel(outer->band) >= 0 && footerLevel(outer->band) < level;
                 outer = peekAt(gen, ++ahead, pass1))
                height += m_bands.at(outer->band)->height();
            if (outer && outer->band == m_summary)
                height += m_bands.at(outer->band)->height();
            closed = true;
        }
    }
    // Tested again because the outer footers and the summary were added after the check in the
    // loop: a group of 240 that fits a limit of 242 fails once an outer footer of 6 makes it 246.
    return height <= limit + kEpsilon ? height : -1;
}

// Pages -------------------------------------------------------------------------------------

ReportContext PageComposer::context(const LayoutState &state, const Pending *pending) const
{
    ReportContext c;
    // The context holds pointers into state and pending, so it must not be used after the queue
    // changes.
    c.columns = &m_columns;
    // A band without a row of its own, such as the page footer, shows the last row read; before
    // the first row there is none.
    c.row = pending && !pending->row.isEmpty() ? &pending->row
                                               : (state.gen.lastRow.isEmpty() ? nullptr : &state.gen.lastRow);
    c.groupTotals = pending && pending->hasTotals ? &pending->totals : nullptr;
    c.reportTotals = &state.gen.reportTotals;
    c.lookups = &m_lookups;
    c.lookupColumns = &m_lookupColumns;
    c.params = m_params.get();
    c.page = state.page;
    // -1 until the layout is complete, so a page drawn earlier shows "?" for the total.
    c.pages = m_complete ? int(m_pageStarts.size()) : -1;
    c.title = m_title;
    c.now = m_now;
    return c;
}

void PageComposer::startPage(LayoutState &state, const Sink &sink, bool pass1) const
{
    ++state.page;
    state.y = m_report.topMargin();
    state.pageOpen = true;
    state.placedOnPage = false;
    // The first band of the page supplies the row that the title and page header show.
    const Pending *first = peek(state.gen, pass1);
    ReportContext c = context(state, first);
    if (state.page == 1 && m_title_ >= 0) {
        drawBand(*m_bands.at(m_title_), state.y, c, sink);
        state.y += m_bands.at(m_title_)->height();
    }
    if (m_pageHeader >= 0) {
        drawBand(*m_bands.at(m_pageHeader), state.y, c, sink);
        state.y += m_bands.at(m_pageHeader)->height();
    }
    // A group that goes on from the page before shows its header again, marked as continued, so
    // that its rows and its totals are never read without the account they belong to.
    const int open = first ? openGroupsBefore(*first) : 0;
    // Set after the title and page header are drawn, so that the mark appears on repeated group
    // headers alone.
    c.continued = true;
    for (int level = 0; level < open; ++level) {
        const TReportBand &header = *m_bands.at(m_groupHeaders.at(level));
        drawBand(header, state.y, c, sink);
        state.y += header.height();
    }
}

// Counts the outer groups whose headers must be repeated above this band. With 3 levels, a detail
// gives 3, the footer of level 1 gives 2 since its group is still open, and the header of level 1
// gives 1 since it is about to be drawn itself.
int PageComposer::openGroupsBefore(const Pending &next) const
{
    const int levels = int(m_groupHeaders.size());
    if (next.band == m_detail)
        return levels;
    for (int level = 0; level < levels; ++level) {
        if (next.band == m_groupHeaders.at(level))
            return level; // the groups around it go on
        if (next.band == m_groupFooters.at(level))
            return level + 1;
    }
    return 0; // the summary or the no-data band: every group has closed
}

PageComposer::Place PageComposer::placeNext(LayoutState &state, const Sink &sink, bool pass1) const
{
    if (!peek(state.gen, pass1))
        return m_waiting ? Place::Wait : Place::End;
    // What must go with the band is known only once its rows have come: until then, wait.
    const double keep = state.placedOnPage ? keepHeight(state.gen, pass1) : 0.0;
    // Returning before anything is drawn or removed lets the same band be tried again on the next
    // call.
    if (m_waiting)
        return Place::Wait;
    // What does not fit goes to the next page, unless the page is still empty.
    if (state.placedOnPage && state.y + keep > bodyBottom() + kEpsilon)
        return Place::PageFull;
    const Pending *next = peek(state.gen, pass1); // reading ahead may have moved the queue
    const TReportBand &band = *m_bands.at(next->band);
    drawBand(band, state.y, context(state, next), sink);
    state.y += band.height();
    state.placedOnPage = true;
    // Removed only after drawing, as next and the context point into this entry.
    state.gen.queue.removeFirst();
    return Place::Placed;
}

void PageComposer::finishPage(LayoutState &state, const Sink &sink) const
{
    // The footer's place is fixed from the bottom of the page, in the strip bodyBottom keeps free,
    // however full the body is.
    if (m_pageFooter >= 0) {
        const TReportBand &footer = *m_bands.at(m_pageFooter);
        drawBand(footer, m_report.pageSizeMm().height() - m_report.bottomMargin() - footer.height(),
                 context(state, nullptr), sink);
    }
    state.pageOpen = false;
}

// Works for about budgetMs and returns whether the layout is complete. m_layout keeps the position
// between calls, so the caller repeats the call until it gets true.
bool PageComposer::layoutSome(int budgetMs)
{
    if (m_complete)
        return true;
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    // Cleared on entry so that the source is asked again for the row that was missing last time.
    m_waiting = false;
    while (!m_complete && !m_waiting) {
        if (!m_layout.pageOpen) {
            // A page starts only once its first band is known (its row may not have come yet).
            if (!peek(m_layout.gen, true) && m_waiting)
                break;
            keepPageStart(m_layout);
            startPage(m_layout, Sink(), true);
        }
        switch (placeNext(m_layout, Sink(), true)) {
        case Place::Wait:
        case Place::Placed: break;
        case Place::PageFull: finishPage(m_layout, Sink()); break;
        // Even a report that queues no band gets here with a page open, so it still has one page
        // with its header and footer.
        case Place::End:
            finishPage(m_layout, Sink());
            m_complete = true;
            if (!m_keepsRows)
                m_rows.reset(); // the query is done with
            break;
        }
        // The clock is read once every 64 steps, so even a budget of 0 can place several bands.
        if ((++steps & 63) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    return m_complete;
}

void PageComposer::renderPage(int index, PageCanvas &canvas, double dotsPerMm) const
{
    // Drawing uses the shared m_text although the method is const, so one rendering runs at a
    // time.
    QMutexLocker lock(&m_drawing);
    Sink sink;
    sink.canvas = &canvas;
    sink.dpm = dotsPerMm;
    replayPage(index, sink);
}

QList<PlacedBand> PageComposer::pageBands(int index) const
{
    QList<PlacedBand> placed;
    Sink sink;
    // With no canvas set, drawBand records the texts and draws nothing.
    sink.placed = &placed;
    replayPage(index, sink);
    return placed;
}

void PageComposer::replayPage(int index, const Sink &sink) const
{
    if (index < 0 || index >= m_pageStarts.size())
        return;
    LayoutState state = pageStart(index);
    // m_waiting is shared with the layout pass. It must be false here, or peekAt would stop at
    // once, and the old value is put back so that a layout still waiting is not disturbed.
    const QScopedValueRollback<bool> waiting(m_waiting, false);
    startPage(state, sink, false);
    // Bands past the end of the page stay in the local state and are dropped with it.
    while (placeNext(state, sink, false) == Place::Placed) {
    }
    finishPage(state, sink);
}

DocumentInfo PageComposer::documentInfo() const
{
    ReportContext c = context(m_layout, nullptr);
    // context() falls back to the last row read; clearing it keeps the result independent of how
    // far the layout has come.
    c.row = nullptr;
    return {m_title, documentText(m_report.author(), c), documentText(m_report.subject(), c), m_now};
}

void PageComposer::drawBand(const TReportBand &band, double y, const ReportContext &context, const Sink &sink) const
{
    if (sink.placed) {
        PlacedBand placed{&band, y, context.continued, {}};
        for (const TReportElement *element : band.elements())
            placed.texts.append(elementText(*element, context));
        sink.placed->append(std::move(placed));
    }
    PageCanvas *canvas = sink.canvas;
    // The layout pass ends here: it draws nothing, but an overflowed sum stops it.
    if (!canvas) {
        checkTotals(band, context);
        return;
    }
    const double dpm = sink.dpm;
    const double left = m_report.leftMargin();
    const double width = m_report.pageSizeMm().width() - m_report.leftMargin() - m_report.rightMargin();
    const QRectF area(left * dpm, y * dpm, width * dpm, band.height() * dpm);
    if (band.isShaded())
        canvas->fillRect(area, QColor(235, 235, 235));
    // Lines sit inside the band, so that a shaded band below does not cover them.
    const double lineWidth = 0.2 * dpm;
    // The line is centred half its width inside the edge: at 10 dots per mm it is 2 pixels wide
    // and centred 1 pixel in, so it covers pixels 0 to 2 of the band.
    const double inset = lineWidth / 2;
    if (band.hasFrameTop())
        canvas->strokeLine(QPointF(area.left(), area.top() + inset), QPointF(area.right(), area.top() + inset),
                           lineWidth);
    if (band.hasFrameBottom())
        canvas->strokeLine(QPointF(area.left(), area.bottom() - inset), QPointF(area.right(), area.bottom() - inset),
                           lineWidth);
    for (const TReportElement *element : band.elements())
        drawElement(*element, left, y, context, *canvas, dpm);
}

void PageComposer::drawElement(const TReportElement &element, double left, double y, const ReportContext &context,
                               PageCanvas &canvas, double dpm) const
{
    const QString text = elementText(element, context);
    if (text.isEmpty())
        return;
    const double points = element.fontSize() > 0 ? element.fontSize() : m_report.fontSize();
    // At 300 dpi and 11.81 dots per mm, 10 points are 41.7 pixels, and 72 / 300 turns them back
    // into a 10 point font; twice the dots per mm gives 20.
    const double deviceDpi = canvas.dpi();
    // The font's height in device pixels, whatever resolution the device reports.
    const int face
        = m_text->face(canvas, points * kPointInMm * dpm * 72.0 / deviceDpi, element.isBold(), element.isItalic());
    const QRectF r = element.rect();
    // The element's rectangle is relative to the left margin and the top of its band, in
    // millimetres.
    const QRectF box((left + r.left()) * dpm, (y + r.top()) * dpm, r.width() * dpm, r.height() * dpm);
    int flags = Qt::AlignVCenter;
    switch (element.alignment()) {
    case TReportElement::taLeftJustify: flags |= Qt::AlignLeft; break;
    case TReportElement::taRightJustify: flags |= Qt::AlignRight; break;
    case TReportElement::taCenter: flags |= Qt::AlignHCenter; break;
    }
    // Wrapped text leaves here, so neither list shortening nor the ellipsis applies to it.
    if (element.wordWrap()) {
        canvas.drawText(box, flags | Qt::TextWordWrap, text, m_text->font(face));
        return;
    }
    // A list shows the items that fit and how many more there are, never half an item; any
    // other text that does not fit is cut with an ellipsis.
    const auto *list = dynamic_cast<const TReportParamText *>(&element);
    if (list && !m_text->fits(text, face, box.width())) {
        const QString fitted = fittedListText(
            *list, context, [&](const QString &candidate) { return m_text->fits(candidate, face, box.width()); });
        // Empty when not even one item fits or the text holds no list; the full text is then drawn
        // below.
        if (!fitted.isEmpty()) {
            m_text->draw(canvas, box, flags, fitted, face);
            return;
        }
    }
    m_text->draw(canvas, box, flags, text, face, &element);
}

} // namespace report
