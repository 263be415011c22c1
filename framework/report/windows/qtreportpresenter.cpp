#include "qtreportpresenter_p.h"

#include "reportprogresswindow_p.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <report/output/outputformat.h>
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
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(*text);
    // The box shows the whole text it proposes, with room to type on, up to most of the screen.
    if (auto *edit = dialog.findChild<QLineEdit *>()) {
        int wanted = edit->fontMetrics().horizontalAdvance(*text + QStringLiteral("MMMM"));
        if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            wanted = qMin(wanted, screen->availableGeometry().width() * 2 / 3);
        edit->setMinimumWidth(wanted);
    }
    vcl::ModalGuard guard;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *text = dialog.textValue();
    return true;
}

QString QtReportPresenter::chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                                          QWidget *parent)
{
    vcl::ModalGuard guard;
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("reportSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog asks about replacing only a name as typed; the suffix the filter adds is
    // asked about here, for every name alike.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(filters);
    dialog.selectFile(QDir::home().absoluteFilePath(reportCode + QStringLiteral(".pdf")));
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = withFilterSuffix(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
        if (!QFileInfo::exists(file) || confirmReplace(file, parent))
            return file;
        dialog.selectFile(file);
    }
    return QString();
}

bool QtReportPresenter::confirmReplace(const QString &file, QWidget *parent)
{
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Salvar relatório como"),
        QStringLiteral("O arquivo '%1' já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(file)),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("replaceFileQuestion"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtReportPresenter::showProgress(ReportJob *job)
{
    ReportProgressWindow::showWhenSlow(job);
}

} // namespace report
