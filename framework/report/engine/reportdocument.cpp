/*
 * Starts a report's query and lays its rows out into pages one time slice at a time. create()
 * fixes the parameters, title and emission time and starts the query. The caller then calls
 * layoutSome() repeatedly, and the first call that finds the query started builds the composer.
 * From then on the counts, the state and the drawing come from the composer; before that, the
 * counts are 0 and drawing does nothing.
 */
#include "reportdocument.h"

#include "pagecomposer_p.h"
#include "paintercanvas.h"
#include "queryrows_p.h"
#include "queryrun_p.h"
#include "querythread_p.h"

#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// Invalid until a moment is set, which emissionTime() takes to mean the clock; setting an invalid
// one brings the clock back.
QDateTime &fixedNow()
{
    static QDateTime now;
    return now;
}

} // namespace

ReportDocument::ReportDocument() = default;

// m_rows is still null when create() leaves by an exception before the query has been assigned.
ReportDocument::~ReportDocument()
{
    // Nobody shows these pages any more: the database's work on them ends now.
    if (m_rows)
        m_rows->cancel();
}

bool ReportDocument::endAllQueries(int timeoutMs)
{
    return QueryThread::endAll(timeoutMs);
}

int ReportDocument::runningQueries()
{
    return QueryThread::runningCount();
}

void ReportDocument::setFixedNow(const QDateTime &now)
{
    fixedNow() = now;
}

QDateTime ReportDocument::emissionTime()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

std::shared_ptr<ReportDocument> ReportDocument::create(std::shared_ptr<const TReport> report, const TParams &params,
                                                       const QString &title)
{
    if (!report->dataSet())
        throw EDefinitionError(QStringLiteral("%1: the report names no DataSet query").arg(report->Name()));
    std::shared_ptr<ReportDocument> document(new ReportDocument);
    document->m_params = std::make_unique<TParams>();
    // The composer gets the parameters only later, in layoutSome(), so the document keeps its own
    // copy and does not depend on the caller's object living that long.
    document->m_params->Assign(params);
    document->m_title = title.isEmpty() ? report->title() : title;
    // Taken once, so that the pages agree on the moment however long the layout lasts.
    document->m_now = emissionTime();
    document->m_rows = QueryRun::start(report, params);
    // The pointer is moved from only here, after the title and the query have used it.
    document->m_report = std::move(report);
    return document;
}

QSizeF ReportDocument::pageSizeMm() const
{
    return m_report->pageSizeMm();
}

DocumentInfo ReportDocument::documentInfo() const
{
    if (!m_composer)
        return {m_title, {}, {}, m_now};
    return m_composer->documentInfo();
}

int ReportDocument::pageCount() const
{
    return m_composer ? m_composer->pageCount() : 0;
}

int ReportDocument::rowCount() const
{
    return m_composer ? int(m_composer->rowCount()) : 0;
}

bool ReportDocument::isComplete() const
{
    return m_composer && m_composer->isComplete();
}

bool ReportDocument::hasStarted() const
{
    return m_composer != nullptr;
}

bool ReportDocument::isWaiting() const
{
    return !m_composer || m_composer->isWaiting();
}

bool ReportDocument::layoutSome(int budgetMs)
{
    if (!m_composer) {
        // Must come before the hasStarted() test: a query that ended without starting raises here,
        // where otherwise the caller would get false at every call.
        m_rows->raiseIfEnded();
        if (!m_rows->hasStarted())
            return false;
        m_composer = std::make_unique<PageComposer>(*m_report, std::make_unique<QueryRows>(m_rows), *m_params,
                                                    m_rows->lookups(), m_rows->lookupColumns(), m_title, m_now);
    }
    // Both values are taken before the slice, so that one that neither adds a page nor completes
    // the layout emits no signal.
    const int before = pageCount();
    const bool wasComplete = isComplete();
    const bool complete = m_composer->layoutSome(budgetMs);
    if (pageCount() != before || complete != wasComplete)
        emit pagesChanged();
    return complete;
}

void ReportDocument::cancelReading()
{
    m_rows->cancel();
}

void ReportDocument::renderPage(int index, QPainter *painter, double dotsPerMm) const
{
    if (!m_composer)
        return;
    PainterCanvas canvas(painter);
    m_composer->renderPage(index, canvas, dotsPerMm);
}

void ReportDocument::renderPage(int index, PageCanvas &canvas, double dotsPerMm) const
{
    if (m_composer)
        m_composer->renderPage(index, canvas, dotsPerMm);
}

} // namespace report
