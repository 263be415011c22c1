#pragma once

#include "reportaction.h"

#include <QString>
#include <memory>

class QWidget;

namespace report {

class ReportDocument;
class ReportJob;

// Asks for the printer (through the report presenter) and prints the document, laying the
// rest of it out first. Returns the running job, or nullptr when the user cancelled.
ReportJob *startPrint(std::shared_ptr<ReportDocument> document, ReportAction action, QWidget *window);

// Writes the document to file (PDF) in the background: the file appears only when complete,
// and nothing is left behind on failure or cancel. Returns the running job.
ReportJob *startSave(std::shared_ptr<ReportDocument> document, const QString &file, ReportAction action,
                     QWidget *window);

} // namespace report
