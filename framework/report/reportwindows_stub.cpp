// Placeholder until the preview and designer windows land: shows the first page count only.
#include "reportwindows.h"

#include "reportdocument.h"
#include "reportlayoutjob.h"

#include <vcl/form.h>

namespace report {

TForm *showPreview(std::shared_ptr<ReportDocument> document, QWidget *screen)
{
    auto *job = new LayoutJob(document, screen);
    QObject::connect(job, &ReportJob::finished, job, [job, document] { job->deleteLater(); });
    job->start();
    return nullptr;
}

TForm *showDesigner(const QString &, std::shared_ptr<const TReport>, const TParams &, QWidget *)
{
    return nullptr;
}

std::shared_ptr<ReportDocument> reportDocumentOf(const QWidget *)
{
    return nullptr;
}

} // namespace report
