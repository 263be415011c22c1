#include "qtreportpresenter_p.h"

#include "reportprogresswindow_p.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <vcl/modalguard.h>

namespace report {

namespace {

// Qt's dialogs answer whenever no other presenter is installed.
const bool registered = [] {
    static QtReportPresenter qtDialogs;
    setDefaultReportPresenter(&qtDialogs);
    return true;
}();

} // namespace

bool QtReportPresenter::choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent)
{
    // The print queue shows the document's title; the code names the file of "Print to File".
    if (printer->docName().isEmpty())
        printer->setDocName(reportCode);
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    vcl::ModalGuard guard;
    return dialog.exec() == QDialog::Accepted;
}

bool QtReportPresenter::askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent)
{
    bool ok = false;
    vcl::ModalGuard guard;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *text, &ok);
    if (ok)
        *text = answer;
    return ok;
}

QString QtReportPresenter::chooseSaveFile(const QString &caption, const QString &reportCode,
                                          const QStringList &filters, QWidget *parent)
{
    vcl::ModalGuard guard;
    const QString suggested = QDir::home().absoluteFilePath(reportCode + QStringLiteral(".pdf"));
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")));
}

void QtReportPresenter::showProgress(ReportJob *job)
{
    new ReportProgressWindow(job); // goes when the job ends
}

} // namespace report
