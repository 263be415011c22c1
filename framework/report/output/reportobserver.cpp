#include "reportobserver.h"

namespace report {

namespace {
ReportObserver *g_observer = nullptr;
}

ReportObserver::~ReportObserver() = default;

void setReportObserver(ReportObserver *observer)
{
    g_observer = observer;
}

ReportObserver *reportObserver()
{
    return g_observer;
}

} // namespace report
