#pragma once

#include <report/output/reportpresenter.h>

namespace report {

// The presenter of an interactive session: Qt's print, input and file dialogs.
class QtReportPresenter : public ReportPresenter
{
public:
    bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent) override;
    bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) override;
    QString chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                           QWidget *parent) override;
    bool showsProgress() const override { return true; }
    void showProgress(ReportJob *job) override;
};

} // namespace report
