/*
 * Holds the one presenter the report code asks for: the installed one or, when none is set, a
 * built-in Qt one.
 */
#include "reportpresenter.h"

#include "qtreportpresenter_p.h"

namespace report {

namespace {

std::unique_ptr<ReportPresenter> &installed()
{
    static std::unique_ptr<ReportPresenter> presenter;
    return presenter;
}

} // namespace

ReportPresenter::~ReportPresenter() = default;

ReportPresenter *reportPresenter()
{
    static QtReportPresenter qtDialogs;
    return installed() ? installed().get() : &qtDialogs;
}

void setReportPresenter(std::unique_ptr<ReportPresenter> presenter)
{
    // Passing null brings the Qt dialogs back.
    installed() = std::move(presenter);
}

} // namespace report
