#include "qtreportpresenter_p.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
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

QString QtReportPresenter::chooseSaveFile(const QString &caption, const QString &reportCode,
                                          const QStringList &filters, QWidget *parent)
{
    vcl::ModalGuard guard;
    const QString suggested = QDir::home().absoluteFilePath(reportCode + QStringLiteral(".pdf"));
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters.join(QStringLiteral(";;")));
}

} // namespace report
