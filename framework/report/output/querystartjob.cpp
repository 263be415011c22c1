/*
 * Lays the document out with a budget of 0 per slice and is done as soon as the document says its
 * query has started.
 */
#include "querystartjob_p.h"

#include <report/engine/reportdocument.h>

namespace report {

QueryStartJob::QueryStartJob(std::shared_ptr<ReportDocument> document, QWidget *window)
    : ReportJob(window, nullptr)
    , m_document(std::move(document))
{
}

QString QueryStartJob::progressText() const
{
    return QStringLiteral("Consultando o banco de dados...");
}

bool QueryStartJob::runSlice()
{
    m_document->layoutSome(0);
    return m_document->hasStarted();
}

void QueryStartJob::abandon()
{
    m_document->cancelReading();
}

void QueryStartJob::ended()
{
    // Drops the document before finished() is emitted; deleteLater() keeps the job itself alive
    // for that signal.
    m_document.reset();
    deleteLater();
}

} // namespace report
