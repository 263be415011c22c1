#pragma once

#include <QString>
#include <report/definition/reportaction.h>

class TParams;

namespace report {

// Told what reports do: a transcript or a test (the one set observer), and whoever else
// listens (the main window's status bar).
class ReportObserver
{
public:
    virtual ~ReportObserver();
    // Each time a report query has received its parameters from the screen.
    virtual void queryParams(ReportAction action, const TParams &params) = 0;
    // Each printed or saved file, once it is complete on disk; pages is 0 for a file of rows.
    virtual void fileWritten(ReportAction action, const QString &file, int pages, int rows) = 0;
    // Each time the designer has written a definition file.
    virtual void definitionSaved(const QString &file) { Q_UNUSED(file); }
};

// Not owned; nullptr removes it.
void setReportObserver(ReportObserver *observer);
// May be null.
ReportObserver *reportObserver();

// Observers told after the set one, in the order added; not owned.
void addReportObserver(ReportObserver *observer);
void removeReportObserver(ReportObserver *observer);

// Tells the set observer, then the added ones.
void notifyQueryParams(ReportAction action, const TParams &params);
void notifyFileWritten(ReportAction action, const QString &file, int pages, int rows);

} // namespace report
