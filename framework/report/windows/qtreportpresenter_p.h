#pragma once

#include <report/output/reportpresenter.h>

namespace report {

// The presenter of an interactive session: Qt's print, input and file dialogs.
class QtReportPresenter : public ReportPresenter
{
public:
    bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent) override;
    bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) override;
    // The save dialog: a bare name gets the chosen filter's suffix, and an existing file is
    // replaced only when the user says so (else the dialog comes back).
    QString chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                           QWidget *parent) override;
    bool showsProgress() const override { return true; }
    void showProgress(ReportJob *job) override;

    static bool confirmReplace(const QString &file, QWidget *parent);
};

} // namespace report
