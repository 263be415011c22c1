/*
 * Runs work in slices on the event loop: start() lists the job and queues tick(), which calls
 * runSlice() and queues itself again until the work is done, fails or is cancelled. Each of these
 * ends goes through finish(), with abandon() called first unless the work completed.
 */
#include "reportjob.h"

#include "reportpresenter.h"

#include <QTimer>
#include <QWidget>
#include <vcl/application.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// How long a slice waits for rows that have not come yet: the window stays idle meanwhile.
constexpr int kWaitingMs = 15;

QList<ReportJob *> &jobs()
{
    static QList<ReportJob *> list;
    return list;
}

} // namespace

ReportJob::ReportJob(QWidget *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    // The screen or preview closes: its work has no one to go to.
    if (window)
        connect(window, &QObject::destroyed, this, &ReportJob::cancel);
}

QString ReportJob::progressText() const
{
    return QStringLiteral("Gerando o relatório...");
}

QWidget *ReportJob::window() const
{
    return qobject_cast<QWidget *>(m_window.data());
}

ReportJob::~ReportJob()
{
    jobs().removeAll(this);
}

QList<ReportJob *> ReportJob::running()
{
    return jobs();
}

void ReportJob::start()
{
    if (m_started)
        return;
    m_started = true;
    jobs().append(this);
    QTimer::singleShot(0, this, &ReportJob::tick);
    if (ReportPresenter *presenter = reportPresenter(); presenter->showsProgress() && !isShownByItsWindow())
        presenter->showProgress(this);
}

void ReportJob::cancel()
{
    if (m_finished)
        return;
    m_cancelled = true;
    // No tick is queued before start(), so the job ends right here; a started job ends at its next
    // tick, not in the middle of a slice.
    if (!m_started) {
        abandon();
        finish();
    }
}

void ReportJob::tick()
{
    if (m_finished)
        return;
    if (m_cancelled) {
        abandon();
        finish();
        return;
    }
    bool done = false;
    try {
        done = runSlice();
    } catch (const Exception &e) {
        m_error = e.Message();
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
    }
    if (!m_error.isEmpty()) {
        // The job ends before the message is shown, so it is already off the running list while
        // the handler runs.
        abandon();
        finish();
        if (Application && !isShownByItsWindow())
            Application->HandleException(Exception(m_error));
        return;
    }
    if (done) {
        finish();
        return;
    }
    emit progressed();
    QTimer::singleShot(isWaiting() ? kWaitingMs : 0, this, &ReportJob::tick);
}

void ReportJob::finish()
{
    m_finished = true;
    jobs().removeAll(this);
    // An override may call deleteLater() but must not delete the job directly: finished() is still
    // emitted from it.
    ended();
    emit finished();
}

} // namespace report
