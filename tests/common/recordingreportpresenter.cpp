/*
 * Takes the user's place in report tests: it answers the report layer's questions from preset
 * fields without opening a dialog, and logs questions, query values and written files in lists.
 * Questions arrive through a forwarder that the report layer owns, while notifications come
 * straight to the recorder as observer. A test sets the answers, starts an action, calls
 * waitForJobs and then reads the lists.
 */
#include "recordingreportpresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QPrinter>
#include <QThread>
#include <report/output/reportjob.h>
#include <vcl/params.h>

namespace {

// The presenter is handed to the report layer, which owns it; this forwards to the test's.
class Forwarder : public report::ReportPresenter
{
public:
    explicit Forwarder(RecordingReportPresenter *to)
        : m_to(to)
    {
    }
    bool choosePrinter(QPrinter *printer, const QString &code, QWidget *parent) override
    {
        return m_to->choosePrinter(printer, code, parent);
    }
    bool askText(const QString &caption, const QString &prompt, QString *text, QWidget *parent) override
    {
        return m_to->askText(caption, prompt, text, parent);
    }
    QString chooseSaveFile(const QString &caption, const QString &code, const QStringList &filters,
                           QWidget *parent) override
    {
        return m_to->chooseSaveFile(caption, code, filters, parent);
    }
    bool showsProgress() const override { return false; }

private:
    // Not owned. The recorder's destructor takes this forwarder out of use before the pointer can
    // dangle.
    RecordingReportPresenter *m_to;
};

} // namespace

RecordingReportPresenter::RecordingReportPresenter()
{
    report::setReportPresenter(std::make_unique<Forwarder>(this));
    report::setReportObserver(this);
}

RecordingReportPresenter::~RecordingReportPresenter()
{
    // Both registrations lead back to this object, so both must end before it is gone.
    report::setReportObserver(nullptr);
    report::setReportPresenter(nullptr);
}

bool RecordingReportPresenter::choosePrinter(QPrinter *printer, const QString &, QWidget *)
{
    // Logged before the answer is chosen, so a cancelled dialog is recorded too.
    asked.append(QStringLiteral("printer"));
    if (printFile.isEmpty())
        return false;
    // Set explicitly, so that a PDF is written whatever suffix the file name has.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(printFile);
    return true;
}

bool RecordingReportPresenter::askText(const QString &, const QString &, QString *text, QWidget *)
{
    // The proposed title is logged before the answer overwrites it.
    asked.append(QStringLiteral("title:") + *text);
    if (cancelTitle)
        return false;
    // Null and empty differ here: an empty but non-null title replaces the default with nothing.
    if (!title.isNull())
        *text = title;
    return true;
}

QString RecordingReportPresenter::chooseSaveFile(const QString &, const QString &, const QStringList &, QWidget *)
{
    asked.append(QStringLiteral("file"));
    return saveFile;
}

void RecordingReportPresenter::queryParams(report::ReportAction, const TParams &values)
{
    QStringList list;
    for (int i = 0; i < values.Count(); ++i) {
        const TParam *param = values.Items(i);
        const QVariant value = param->Value();
        // Date-times are written without the milliseconds that QVariant's own conversion adds:
        // midnight on 1 January 2026 reads 2026-01-01T00:00:00.
        const QString text
            = value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODate) : value.toString();
        list.append(param->Name() + QLatin1Char('=') + text);
    }
    // Stored before the callback runs, so onParams already finds this query's values as the last
    // entry.
    params.append(list);
    if (onParams)
        onParams();
}

void RecordingReportPresenter::fileWritten(report::ReportAction action, const QString &file, int pages, int rows)
{
    written.append({action, file, pages, rows});
}

bool RecordingReportPresenter::waitForJobs(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!report::ReportJob::running().isEmpty()) {
        // Checked only while a job is running, so with none running the result is true even for a
        // timeout of 0.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // processEvents does not carry out deleteLater requests by itself; sending them here destroys
    // finished objects before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
