/*
 * Lays a document out in slices of kSliceMs and words its progress for the preview. LayoutJob has
 * no ended() of its own, so it does not delete itself: its parent or creator must.
 */
#include "reportlayoutjob.h"

#include <QLocale>
#include <report/engine/reportdocument.h>

namespace report {

namespace {
constexpr int kSliceMs = 30;
}

QString layoutProgressText(const ReportDocument &document)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Once there is a row or a page the counts are shown, even while waiting: 12345 rows and 87
    // pages give "12.345 linhas, 87 páginas".
    if (document.rowCount() == 0 && document.pageCount() == 0 && document.isWaiting())
        return QStringLiteral("Consultando o banco de dados...");
    return QStringLiteral("Lendo os lançamentos: %1 linhas, %2 páginas...")
        .arg(brazil.toString(document.rowCount()), brazil.toString(document.pageCount()));
}

LayoutJob::LayoutJob(std::shared_ptr<ReportDocument> document, QWidget *window, QObject *parent)
    : ReportJob(window, parent)
    , m_document(std::move(document))
{
}

bool LayoutJob::runSlice()
{
    return m_document->layoutSome(kSliceMs);
}

bool LayoutJob::isWaiting() const
{
    return m_document->isWaiting();
}

void LayoutJob::abandon()
{
    m_document->cancelReading();
}

QString LayoutJob::progressText() const
{
    return layoutProgressText(*m_document);
}

} // namespace report
