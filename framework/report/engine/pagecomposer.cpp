#include "pagecomposer_p.h"

#include "elementtext.h"
#include "queryrun_p.h"
#include "rowspill_p.h"

#include <QDataStream>
#include <QIODevice>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QScopedValueRollback>
#include <report/definition/report.h>
#include <report/definition/reportband.h>
#include <report/definition/reportelement.h>
#include <vcl/params.h>
#include "tempfileerror.h"

namespace report {

namespace {

constexpr double kPointInMm = 25.4 / 72.0;

} // namespace

QDataStream &operator<<(QDataStream &out, const Totals &totals)
{
    return out << totals.count << totals.sums;
}

QDataStream &operator>>(QDataStream &in, Totals &totals)
{
    return in >> totals.count >> totals.sums;
}

void PageComposer::keepPageStart(const LayoutState &state)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    const GenState &gen = state.gen;
    out << gen.nextRow << gen.rowsRead << gen.started << gen.finished << gen.lastRow << gen.keys << gen.groupTotals
        << gen.reportTotals << qint32(gen.queue.size());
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

PageComposer::PageComposer(const TReport &report, std::shared_ptr<const QueryRun> rows, const TParams &params,
                           QHash<QString, QVector<QVariant>> lookups,
                           QHash<QString, QHash<QString, int>> lookupColumns, QString title, QDateTime now)
    : m_report(report)
    , m_rows(std::move(rows))
    , m_pageSpill(std::make_unique<RowSpill>())
    , m_params(std::make_unique<TParams>())
    , m_lookups(std::move(lookups))
    , m_lookupColumns(std::move(lookupColumns))
    , m_columns(m_rows->columns())
    , m_title(std::move(title))
    , m_now(std::move(now))
{
    m_params->Assign(params);
    const QList<TReportBand *> bands = report.bands();
    for (int i = 0; i < bands.size(); ++i) {
        const TReportBand *band = bands.at(i);
        m_bands.append(band);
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
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands.at(i)->bandType() == TReportBand::rbGroupFooter) {
            const int level = levelOf(m_bands.at(i)->groupHeader());
            if (level >= 0)
                m_groupFooters[level] = i;
        }
    }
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

double PageComposer::bodyBottom() const
{
    const double footer = m_pageFooter >= 0 ? m_bands.at(m_pageFooter)->height() : 0.0;
    return m_report.pageSizeMm().height() - m_report.bottomMargin() - footer;
}

// Rows and bands ----------------------------------------------------------------------------

bool PageComposer::readRow(GenState &gen, bool, QVector<QVariant> *row) const
{
    // Both passes read the spill the query's thread fills; a failed read raises, so that an
    // unreadable file never passes for the end of the rows.
    qint64 next = 0;
    switch (m_rows->read(gen.nextRow, row, &next)) {
    case QueryRun::Fetch::Row: gen.nextRow = next; return true;
    case QueryRun::Fetch::Later: m_waiting = true; return false;
    case QueryRun::Fetch::End: return false;
    }
    return false;
}

void PageComposer::generate(GenState &gen, bool pass1) const
{
    QVector<QVariant> row;
    if (!readRow(gen, pass1, &row)) {
        if (m_waiting)
            return;
        const int levels = int(m_groupHeaders.size());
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
    int changed = gen.started ? levels : 0;
    for (int level = 0; gen.started && level < levels; ++level) {
        const int column = m_groupColumns.at(level);
        const QVariant key = column >= 0 ? row.value(column) : QVariant();
        if (key != gen.keys.at(level)) {
            changed = level;
            break;
        }
    }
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
    for (Totals &totals : gen.groupTotals)
        totals.add(m_columns, row);
    gen.reportTotals.add(m_columns, row);
    gen.started = true;
    if (m_detail >= 0)
        gen.queue.append({m_detail, row, {}, false});
    gen.lastRow = std::move(row);
}

const PageComposer::Pending *PageComposer::peek(GenState &gen, bool pass1) const
{
    while (gen.queue.isEmpty() && !gen.finished && !m_waiting)
        generate(gen, pass1);
    return gen.queue.isEmpty() ? nullptr : &gen.queue.first();
}

// Pages -------------------------------------------------------------------------------------

ReportContext PageComposer::context(const LayoutState &state, const Pending *pending) const
{
    ReportContext c;
    c.columns = &m_columns;
    c.row = pending && !pending->row.isEmpty() ? &pending->row : (state.gen.lastRow.isEmpty() ? nullptr : &state.gen.lastRow);
    c.groupTotals = pending && pending->hasTotals ? &pending->totals : nullptr;
    c.reportTotals = &state.gen.reportTotals;
    c.lookups = &m_lookups;
    c.lookupColumns = &m_lookupColumns;
    c.params = m_params.get();
    c.page = state.page;
    c.pages = m_complete ? int(m_pageStarts.size()) : -1;
    c.title = m_title;
    c.now = m_now;
    return c;
}

void PageComposer::startPage(LayoutState &state, QPainter *painter, double dpm, bool pass1) const
{
    ++state.page;
    state.y = m_report.topMargin();
    state.pageOpen = true;
    state.placedOnPage = false;
    const Pending *first = peek(state.gen, pass1);
    const ReportContext c = context(state, first);
    if (state.page == 1 && m_title_ >= 0) {
        drawBand(*m_bands.at(m_title_), state.y, c, painter, dpm);
        state.y += m_bands.at(m_title_)->height();
    }
    if (m_pageHeader >= 0) {
        drawBand(*m_bands.at(m_pageHeader), state.y, c, painter, dpm);
        state.y += m_bands.at(m_pageHeader)->height();
    }
    // A group that goes on from the page before shows its header again, so that its rows and
    // its totals are never read without the account they belong to.
    const int open = first ? openGroupsBefore(*first) : 0;
    for (int level = 0; level < open; ++level) {
        const TReportBand &header = *m_bands.at(m_groupHeaders.at(level));
        drawBand(header, state.y, c, painter, dpm);
        state.y += header.height();
    }
}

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

PageComposer::Place PageComposer::placeNext(LayoutState &state, QPainter *painter, double dpm, bool pass1) const
{
    const Pending *next = peek(state.gen, pass1);
    if (!next)
        return m_waiting ? Place::Wait : Place::End;
    const TReportBand &band = *m_bands.at(next->band);
    // A band that does not fit goes to the next page, unless the page is still empty.
    if (state.y + band.height() > bodyBottom() + 1e-6 && state.placedOnPage)
        return Place::PageFull;
    drawBand(band, state.y, context(state, next), painter, dpm);
    state.y += band.height();
    state.placedOnPage = true;
    state.gen.queue.removeFirst();
    return Place::Placed;
}

void PageComposer::finishPage(LayoutState &state, QPainter *painter, double dpm) const
{
    if (m_pageFooter >= 0) {
        const TReportBand &footer = *m_bands.at(m_pageFooter);
        drawBand(footer, m_report.pageSizeMm().height() - m_report.bottomMargin() - footer.height(),
                 context(state, nullptr), painter, dpm);
    }
    state.pageOpen = false;
}

bool PageComposer::layoutSome(int budgetMs)
{
    if (m_complete)
        return true;
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    m_waiting = false;
    while (!m_complete && !m_waiting) {
        if (!m_layout.pageOpen) {
            // A page starts only once its first band is known (its row may not have come yet).
            if (!peek(m_layout.gen, true) && m_waiting)
                break;
            keepPageStart(m_layout);
            startPage(m_layout, nullptr, 0, true);
        }
        switch (placeNext(m_layout, nullptr, 0, true)) {
        case Place::Wait:
        case Place::Placed: break;
        case Place::PageFull: finishPage(m_layout, nullptr, 0); break;
        case Place::End:
            finishPage(m_layout, nullptr, 0);
            m_complete = true;
            break;
        }
        if ((++steps & 63) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    return m_complete;
}

void PageComposer::renderPage(int index, QPainter *painter, double dotsPerMm) const
{
    if (index < 0 || index >= m_pageStarts.size())
        return;
    LayoutState state = pageStart(index);
    const QScopedValueRollback<bool> waiting(m_waiting, false);
    startPage(state, painter, dotsPerMm, false);
    for (;;) {
        const Place place = placeNext(state, painter, dotsPerMm, false);
        if (place != Place::Placed)
            break;
    }
    finishPage(state, painter, dotsPerMm);
}

void PageComposer::drawBand(const TReportBand &band, double y, const ReportContext &context, QPainter *painter,
                            double dpm) const
{
    if (!painter)
        return;
    const double left = m_report.leftMargin();
    const double width = m_report.pageSizeMm().width() - m_report.leftMargin() - m_report.rightMargin();
    const QRectF area(left * dpm, y * dpm, width * dpm, band.height() * dpm);
    painter->save();
    if (band.isShaded())
        painter->fillRect(area, QColor(235, 235, 235));
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * dpm);
    painter->setPen(pen);
    // Lines sit inside the band, so that a shaded band below does not cover them.
    const double inset = pen.widthF() / 2;
    if (band.hasFrameTop())
        painter->drawLine(QPointF(area.left(), area.top() + inset), QPointF(area.right(), area.top() + inset));
    if (band.hasFrameBottom())
        painter->drawLine(QPointF(area.left(), area.bottom() - inset), QPointF(area.right(), area.bottom() - inset));
    const double deviceDpi = painter->device() ? painter->device()->logicalDpiY() : 96.0;
    for (const TReportElement *element : band.elements()) {
        const QString text = elementText(*element, context);
        if (text.isEmpty())
            continue;
        const double points = element->fontSize() > 0 ? element->fontSize() : m_report.fontSize();
        QFont font(m_report.fontName());
        // The font's height in device pixels, whatever resolution the device reports.
        font.setPointSizeF(points * kPointInMm * dpm * 72.0 / deviceDpi);
        font.setBold(element->isBold());
        font.setItalic(element->isItalic());
        painter->setFont(font);
        const QRectF r = element->rect();
        const QRectF box((left + r.left()) * dpm, (y + r.top()) * dpm, r.width() * dpm, r.height() * dpm);
        int flags = Qt::AlignVCenter;
        switch (element->alignment()) {
        case TReportElement::taLeftJustify: flags |= Qt::AlignLeft; break;
        case TReportElement::taRightJustify: flags |= Qt::AlignRight; break;
        case TReportElement::taCenter: flags |= Qt::AlignHCenter; break;
        }
        QString shown = text;
        if (element->wordWrap()) {
            flags |= Qt::TextWordWrap;
        } else {
            const QFontMetricsF metrics(font, painter->device());
            shown = metrics.elidedText(text, Qt::ElideRight, box.width());
        }
        painter->drawText(box, flags, shown);
    }
    painter->restore();
}

} // namespace report
