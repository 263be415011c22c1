#include "reportlayoutjob.h"

#include <report/engine/reportdocument.h>

namespace report {

namespace {
constexpr int kSliceMs = 30;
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

} // namespace report
