#pragma once

#include <report/definition/reportaction.h>
#include <report/output/reportobserver.h>
#include <report/output/reportpresenter.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

class TParams;

Q_DECLARE_METATYPE(report::ReportAction)

namespace report {
// Failed comparisons and table rows print the action by name.
inline char *toString(ReportAction action)
{
    return qstrdup(actionName(action).toLatin1().constData());
}
} // namespace report

// Answers the report's questions from the test: the printer becomes a PDF file, the title
// prompt and the save-as file take what the test set; and records what it was asked. Installed
// as the report presenter and observer for its lifetime.
class RecordingReportPresenter
    : public report::ReportPresenter
    , public report::ReportObserver
{
public:
    RecordingReportPresenter();
    ~RecordingReportPresenter() override;

    QString printFile; // where "the printer" writes; empty: the print dialog is cancelled
    QString saveFile;  // empty: the file dialog is cancelled
    QString title;     // the answer to the title prompt; a null text keeps the default
    bool cancelTitle = false;

    QStringList asked; // "printer", "title:<default>", "file"
    struct Written
    {
        report::ReportAction action;
        QString file;
        int pages = 0;
        int rows = 0;
    };
    QList<Written> written;
    // The values each query received, "P_NAME=value" in declaration order.
    QList<QStringList> params;
    // Runs when a query receives its values, before any window the action opens.
    std::function<void()> onParams;

    bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *parent) override;
    bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) override;
    QString chooseSaveFile(const QString &caption, const QString &reportCode, const QStringList &filters,
                           QWidget *parent) override;
    bool showsProgress() const override { return false; }

    void queryParams(report::ReportAction action, const TParams &values) override;
    void fileWritten(report::ReportAction action, const QString &file, int pages, int rows) override;

    // Lets the event loop run until no report work is running (at most timeoutMs).
    static bool waitForJobs(int timeoutMs = 60000);
};
