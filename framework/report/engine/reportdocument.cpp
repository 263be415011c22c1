#include "reportdocument.h"

#include "pagecomposer_p.h"
#include "reportcursor_p.h"
#include "reportlookups.h"

#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

QDateTime &fixedNow()
{
    static QDateTime now;
    return now;
}

} // namespace

ReportDocument::ReportDocument() = default;
ReportDocument::~ReportDocument() = default;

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
    const TReportQuery *main = report->dataSet();
    if (!main)
        throw EDefinitionError(QStringLiteral("%1: the report names no DataSet query").arg(report->Name()));
    ReportLookups lookups = ReportLookups::read(*report, params);
    auto cursor = std::make_unique<ReportCursor>(*main, params);
    std::shared_ptr<ReportDocument> document(new ReportDocument);
    document->m_report = std::move(report);
    document->m_title = title.isEmpty() ? document->m_report->title() : title;
    const QDateTime now = emissionTime();
    document->m_composer = std::make_unique<PageComposer>(*document->m_report, std::move(cursor), params,
                                                          std::move(lookups.rows), std::move(lookups.columns),
                                                          document->m_title, now);
    return document;
}

QSizeF ReportDocument::pageSizeMm() const
{
    return m_report->pageSizeMm();
}

DocumentInfo ReportDocument::documentInfo() const
{
    return m_composer->documentInfo();
}

int ReportDocument::pageCount() const
{
    return m_composer->pageCount();
}

int ReportDocument::rowCount() const
{
    return int(m_composer->rowCount());
}

bool ReportDocument::isComplete() const
{
    return m_composer->isComplete();
}

bool ReportDocument::layoutSome(int budgetMs)
{
    const int before = pageCount();
    const bool wasComplete = isComplete();
    const bool complete = m_composer->layoutSome(budgetMs);
    if (pageCount() != before || complete != wasComplete)
        emit pagesChanged();
    return complete;
}

void ReportDocument::renderPage(int index, QPainter *painter, double dotsPerMm) const
{
    m_composer->renderPage(index, painter, dotsPerMm);
}

} // namespace report
