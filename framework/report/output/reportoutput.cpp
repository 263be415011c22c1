/*
 * Turns print, preview and save requests into background jobs. Each function builds the job that
 * fits, starts it and returns it while it still runs; the result comes later through the event
 * loop. startSaveAs() picks between pages and rows by the file's extension and sends pages on to
 * startSave().
 */
#include "reportoutput.h"

#include "filefailure.h"
#include "outputformat.h"
#include "outputjob_p.h"
#include "querystartjob_p.h"
#include "reportpresenter.h"
#include "rowfilejob_p.h"

#include <QPageSize>
#include <QPrinter>
#include <report/definition/report.h>
#include <report/engine/reportdocument.h>

namespace report {

ReportJob *startPrint(std::shared_ptr<ReportDocument> document, ReportAction action, QWidget *window)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document->title());
    const QSizeF mm = document->pageSizeMm();
    // A page of 297 x 210 mm is landscape and one of 210 x 297 portrait; a square page counts as
    // portrait.
    printer->setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!reportPresenter()->choosePrinter(printer.get(), document->definition().Name(), window))
        return nullptr;
    ReportJob *job = nullptr;
    // A PDF printer with a file name is written by the file form of OutputJob, as startSave()
    // does; otherwise the job takes over the printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        job = new OutputJob(std::move(document), printer->outputFileName(), action, window);
    else
        job = new OutputJob(std::move(document), std::move(printer), action, window);
    job->start();
    return job;
}

ReportJob *whenQueryStarted(std::shared_ptr<ReportDocument> document, QWidget *window, std::function<void()> then)
{
    auto *job = new QueryStartJob(std::move(document), window);
    // finished() comes on success, failure and cancel alike, so the handler checks for the last
    // two before it calls then.
    QObject::connect(job, &ReportJob::finished, job, [job, then = std::move(then)] {
        if (!job->isCancelled() && job->errorText().isEmpty())
            then();
    });
    job->start();
    return job;
}

ReportJob *startSave(std::shared_ptr<ReportDocument> document, const QString &file, ReportAction action,
                     QWidget *window)
{
    auto *job = new OutputJob(std::move(document), file, action, window);
    job->start();
    return job;
}

ReportJob *startSaveAs(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
                       const QString &file, ReportAction action, QWidget *window)
{
    const OutputFormat *format = outputFormatFor(file);
    if (!format)
        throwFileFailure(FileFailure::Unsupported, file, outputFormatsText());
    // A format without a writer holds pages, so it needs a laid-out document; the others take
    // their rows straight from the report.
    if (!format->makeWriter)
        return startSave(ReportDocument::create(std::move(report), params, title), file, action, window);
    auto *job = new RowFileJob(std::move(report), params, title, file, *format, action, window);
    job->start();
    return job;
}

} // namespace report
