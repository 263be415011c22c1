#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

class ReportJob;

// What a report action asks of the person: the printer, a title, a file. The default shows
// Qt's dialogs; a scripted run installs one that answers from its script.
class ReportPresenter
{
public:
    virtual ~ReportPresenter();

    // Lets the user choose and set up the printer; false when cancelled. A printer whose
    // outputFormat() is PdfFormat with an outputFileName() is written as a PDF file.
    virtual bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent) = 0;
    // Asks for a text, *text holding the default on entry; false when cancelled.
    virtual bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) = 0;
    // The file to save into, empty when cancelled. filters: "PDF (*.pdf)", ...
    virtual QString chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                                   QWidget *parent)
        = 0;
    // Whether running work shows a progress window.
    virtual bool showsProgress() const = 0;
    // Shows the progress of job (its progressText(), a Cancel that cancels it) until it
    // finishes; called when showsProgress().
    virtual void showProgress(ReportJob *job);
};

// Never null: Qt's dialogs unless another presenter is installed.
ReportPresenter *reportPresenter();
// nullptr brings Qt's dialogs back.
void setReportPresenter(std::unique_ptr<ReportPresenter> presenter);
// The presenter used while none is installed, not owned: the report windows set Qt's dialogs
// when the library loads, so that the output jobs need not know the windows.
void setDefaultReportPresenter(ReportPresenter *presenter);

} // namespace report
