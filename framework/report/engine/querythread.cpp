/*
 * Runs each report query on its own thread and looks after those threads from the window's thread.
 * launch lists the thread with the watch and starts it; run opens a connection, reads the lookups
 * and then the rows into the QueryRun, and turns exceptions into its failed state. The watch holds
 * runs weakly, so watching keeps none alive, but it owns the thread objects and deletes them once
 * they have ended.
 */
#include "querythread_p.h"

#include "queryrun_p.h"
#include "reportconnection_p.h"
#include "reportcursor_p.h"
#include "reportlookups.h"
#include "tempfileerror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSqlDatabase>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <atomic>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>

namespace report {

namespace {

// Deadlines are checked only at these ticks, so a run can pass its limit by about 200 ms before it
// is ended.
constexpr int kWatchMs = 200;
constexpr int kExitWaitMs = 10000;

// Every query thread still running, watched from the window's thread: a run past its
// deadline is ended, and a cancelled one is interrupted again until its thread ends (a cancel
// that came just before a statement started would otherwise be lost). When the application
// quits, the threads are cancelled and waited for.
class Watch : public QObject
{
public:
    // The first call decides which thread the watch and its timer belong to, and that thread's
    // event loop must run for tick and remove to happen. The object is never deleted, so calls
    // made while the application goes down still find it.
    static Watch &instance()
    {
        static Watch *watch = [] {
            auto *created = new Watch;
            qAddPostRoutine(&Watch::shutDown);
            return created;
        }();
        return *watch;
    }

    void add(QueryThread *thread, const std::shared_ptr<QueryRun> &run)
    {
        m_threads.append({thread, run});
        // With the watch as context the call is queued to the watch's thread instead of running in
        // the ending one, which could not wait for itself. It is connected before the thread
        // starts, so even a very short run is noticed.
        QObject::connect(thread, &QThread::finished, this, [this, thread] { remove(thread); });
        if (!m_timer.isActive())
            m_timer.start(kWatchMs);
    }

    int running() const
    {
        // An ended thread stays listed until remove has run, so the size of the list could count
        // too many.
        return int(std::count_if(m_threads.cbegin(), m_threads.cend(),
                                 [](const Entry &entry) { return entry.thread->isRunning(); }));
    }

    // All runs are cancelled before the first wait, so they wind down side by side and share one
    // deadline: three threads with 5000 ms get 5000 in all, not 15000. The entries stay listed;
    // remove takes them out later.
    bool endAll(int timeoutMs)
    {
        for (const Entry &entry : std::as_const(m_threads)) {
            if (const std::shared_ptr<QueryRun> run = entry.run.lock())
                run->cancel();
        }
        const QDeadlineTimer deadline(timeoutMs);
        for (const Entry &entry : std::as_const(m_threads)) {
            if (!entry.thread->wait(deadline))
                return false;
        }
        return true;
    }

private:
    struct Entry
    {
        QueryThread *thread;
        std::weak_ptr<QueryRun> run;
    };

    Watch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void tick()
    {
        for (const Entry &entry : std::as_const(m_threads)) {
            if (const std::shared_ptr<QueryRun> run = entry.run.lock()) {
                run->checkDeadline();
                if (run->isCancelled())
                    run->cancel();
            }
        }
        // add starts the timer again with the next thread.
        if (m_threads.isEmpty())
            m_timer.stop();
    }

    // The pointer is only compared until it is found in the list, since shutDown may have deleted
    // the thread already. finished is emitted shortly before the thread has really ended, and a
    // QThread must not be deleted while it runs, hence the wait.
    void remove(QueryThread *thread)
    {
        const auto found = std::find_if(m_threads.cbegin(), m_threads.cend(),
                                        [thread](const Entry &entry) { return entry.thread == thread; });
        if (found == m_threads.cend())
            return; // gone already, at shut-down
        m_threads.erase(found);
        // Finished: it goes now, not at a later turn of the loop that quitting would skip.
        thread->wait();
        delete thread;
    }

    static void shutDown()
    {
        Watch &watch = instance();
        watch.m_timer.stop();
        // Emptying the list first makes a late remove find nothing, so no thread is deleted twice.
        const QList<Entry> threads = std::exchange(watch.m_threads, {});
        for (const Entry &entry : threads) {
            if (const std::shared_ptr<QueryRun> run = entry.run.lock())
                run->cancel();
        }
        for (const Entry &entry : threads) {
            // The time counts for each thread, so three that hang can hold up quitting for 30
            // seconds. One that does not end is left undeleted, because destroying a running
            // QThread aborts the program.
            if (!entry.thread->wait(kExitWaitMs)) {
                qWarning() << "A report query thread did not end; leaving it";
                continue;
            }
            delete entry.thread;
        }
    }

    QList<Entry> m_threads;
    QTimer m_timer;
};

} // namespace

QueryThread::QueryThread(std::shared_ptr<QueryRun> run, std::shared_ptr<const TReport> report, const TParams &params,
                         TdtmDBGeral::ConnectionSetup setup)
    : m_run(std::move(run))
    , m_report(std::move(report))
    , m_params(std::make_unique<TParams>())
    , m_setup(std::move(setup))
{
    m_params->Assign(params);
}

QueryThread::~QueryThread() = default;

int QueryThread::runningCount()
{
    return Watch::instance().running();
}

bool QueryThread::endAll(int timeoutMs)
{
    return Watch::instance().endAll(timeoutMs);
}

void QueryThread::launch(const std::shared_ptr<QueryRun> &run, std::shared_ptr<const TReport> report,
                         const TParams &params, TdtmDBGeral::ConnectionSetup setup)
{
    auto *thread = new QueryThread(run, std::move(report), params, std::move(setup));
    Watch::instance().add(thread, run);
    thread->start();
}

void QueryThread::run()
{
    static std::atomic<int> serial{0};
    // Qt keeps connections by name for the whole process, so runs that overlap need different
    // names; the counter is atomic because several threads may raise it at once.
    const QString name = QStringLiteral("contabil-report-query-%1").arg(++serial);
    kit::StatementCancel &cancel = m_run->statementCancel();
    std::unique_ptr<ReportConnection> connection;
    try {
        if (!cancel.isCancelled()) {
            connection = std::make_unique<ReportConnection>(m_setup, name);
            cancel.attach(connection->database());
            read(*connection);
        }
    } catch (const ETempFileError &e) {
        m_run->failed(QueryRun::ErrorKind::TempFile, e.Message());
    } catch (const EDatabaseError &e) {
        const QString message = TdtmDBGeral::withoutSecrets(e.Message(), m_setup.password);
        if (!cancel.isCancelled())
            qWarning().noquote() << "Report" << m_report->Name() << "failed:" << message;
        m_run->failed(QueryRun::ErrorKind::Database, message);
    } catch (const Exception &e) {
        m_run->failed(QueryRun::ErrorKind::Other, TdtmDBGeral::withoutSecrets(e.Message(), m_setup.password));
    } catch (const std::exception &e) {
        m_run->failed(QueryRun::ErrorKind::Other, QString::fromUtf8(e.what()));
    }
    // Detached before the connection closes, so that a cancel from the window's thread does not
    // reach a connection that is going away.
    cancel.detach();
    connection.reset();
    if (cancel.isCancelled())
        m_run->failed(QueryRun::ErrorKind::Other, QString()); // the run knows it was cancelled
    // The thread object lives until the watch removes it; letting go here frees the run without
    // waiting for that.
    m_run.reset();
}

void QueryThread::read(kit::ReadingConnection &connection)
{
    kit::StatementCancel &cancel = m_run->statementCancel();
    const TReportQuery *main = m_report->dataSet();
    ReportLookups lookups = ReportLookups::read(*m_report, *m_params, connection, cancel);
    if (cancel.isCancelled())
        return;
    ReportCursor cursor(*main, *m_params, connection, &cancel);
    // Lookups and columns are published in one step, so a reader that sees the run started has
    // both.
    m_run->started(cursor.columns(), std::move(lookups.rows), std::move(lookups.columns));
    QVector<QVariant> row;
    while (!cancel.isCancelled() && cursor.next(&row))
        m_run->append(row);
    // A loop left by a cancel must not count as finished, or a partial report would pass for a
    // whole one.
    if (!cancel.isCancelled())
        m_run->finished();
}

} // namespace report
