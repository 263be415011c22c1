/*
 * Keeps one set observer and a list of added ones, and passes each notification to the set one
 * first. The pointers are not owned, so an observer must be unregistered before it is destroyed.
 */
#include "reportobserver.h"

#include <QList>

namespace report {

namespace {
ReportObserver *g_observer = nullptr;

QList<ReportObserver *> &added()
{
    static QList<ReportObserver *> list;
    return list;
}

// Returns a copy, so an observer may add or remove others while being told; the change counts from
// the next notification. One both set and added is told twice.
QList<ReportObserver *> everyObserver()
{
    QList<ReportObserver *> all;
    if (g_observer)
        all.append(g_observer);
    all.append(added());
    return all;
}

} // namespace

ReportObserver::~ReportObserver() = default;

void setReportObserver(ReportObserver *observer)
{
    g_observer = observer;
}

ReportObserver *reportObserver()
{
    return g_observer;
}

void addReportObserver(ReportObserver *observer)
{
    if (observer && !added().contains(observer))
        added().append(observer);
}

void removeReportObserver(ReportObserver *observer)
{
    added().removeAll(observer);
}

void notifyQueryParams(ReportAction action, const TParams &params)
{
    for (ReportObserver *observer : everyObserver())
        observer->queryParams(action, params);
}

void notifyFileWritten(ReportAction action, const QString &file, int pages, int rows)
{
    for (ReportObserver *observer : everyObserver())
        observer->fileWritten(action, file, pages, rows);
}

} // namespace report
