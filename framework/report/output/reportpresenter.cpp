/*
 * Holds the installed presenter, which is owned, and the default one, which is not;
 * reportPresenter() prefers the installed one. Both live in function statics, so they can be set
 * during library loading whatever the initialization order.
 */
#include "reportpresenter.h"

#include <QtGlobal>

namespace report {

namespace {

std::unique_ptr<ReportPresenter> &installed()
{
    static std::unique_ptr<ReportPresenter> presenter;
    return presenter;
}

ReportPresenter *&fallback()
{
    static ReportPresenter *presenter = nullptr;
    return presenter;
}

} // namespace

ReportPresenter::~ReportPresenter() = default;

void ReportPresenter::showProgress(ReportJob *) {}

ReportPresenter *reportPresenter()
{
    if (installed())
        return installed().get();
    Q_ASSERT_X(fallback(), "reportPresenter", "the report windows register Qt's dialogs when the library loads");
    return fallback();
}

void setReportPresenter(std::unique_ptr<ReportPresenter> presenter)
{
    // Destroys the presenter installed before, so pointers to it must not be kept.
    installed() = std::move(presenter);
}

void setDefaultReportPresenter(ReportPresenter *presenter)
{
    fallback() = presenter;
}

} // namespace report
