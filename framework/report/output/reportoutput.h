#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <report/definition/reportaction.h>

class QWidget;
class TParams;
class TReport;

namespace report {

class ReportDocument;
class ReportJob;

// Asks for the printer (through the report presenter) and prints the document, laying the
// rest of it out first. Returns the running job, or nullptr when the user cancelled.
ReportJob *startPrint(std::shared_ptr<ReportDocument> document, ReportAction action, QWidget *window);

// Waits in the background until the database has taken the document's query, then calls
// then (which opens the window that shows it): a refused query is shown as a message and opens
// nothing; a cancel opens nothing either. Returns the running job.
ReportJob *whenQueryStarted(std::shared_ptr<ReportDocument> document, QWidget *window, std::function<void()> then);

// Writes the document to file (PDF) in the background: the file appears only when complete,
// and nothing is left behind on failure or cancel. Returns the running job.
ReportJob *startSave(std::shared_ptr<ReportDocument> document, const QString &file, ReportAction action,
                     QWidget *window);

// Runs report with params into file in the format its extension names (outputFormatFor):
// the pages as a PDF, or the rows through the format's writer; in the background, the file
// appearing only when complete. Raises the "not supported" message, before any query runs,
// for an extension no format has. Returns the running job.
ReportJob *startSaveAs(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
                       const QString &file, ReportAction action, QWidget *window);

} // namespace report
