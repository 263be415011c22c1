#pragma once

#include <QString>
#include <report/definition/reportaction.h>

class TParams;

namespace report {

// Told what reports do, for transcripts and tests.
class ReportObserver
{
public:
    virtual ~ReportObserver();
    // Each time a report query has received its parameters from the screen.
    virtual void queryParams(ReportAction action, const TParams &params) = 0;
    // Each printed or saved file, once it is complete on disk.
    virtual void fileWritten(ReportAction action, const QString &file, int pages, int rows) = 0;
    // Each time the designer has written a definition file.
    virtual void definitionSaved(const QString &file) { Q_UNUSED(file); }
};

// Not owned; nullptr removes it.
void setReportObserver(ReportObserver *observer);
// May be null.
ReportObserver *reportObserver();

} // namespace report
