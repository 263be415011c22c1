#pragma once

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
};

// Not owned; nullptr removes it.
void setReportObserver(ReportObserver *observer);
// May be null.
ReportObserver *reportObserver();

} // namespace report
