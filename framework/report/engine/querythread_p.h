#pragma once

#include <QThread>
#include <kit/dtmdbgeral.h>
#include <memory>

class TParams;
class TReport;

namespace kit {
class ReadingConnection;
}

namespace report {

class QueryRun;

// The thread a report's queries run on: it opens a connection of its own (the shared one's
// setup), runs the lookups and the main query with the report's cursor, and hands every row to
// the run. It ends by itself once cancelled; the application waits for any still running
// when it quits.
class QueryThread : public QThread
{
    Q_OBJECT
public:
    // Starts a thread for run; it deletes itself once finished.
    static void launch(const std::shared_ptr<QueryRun> &run, std::shared_ptr<const TReport> report,
                       const TParams &params, TdtmDBGeral::ConnectionSetup setup);
    ~QueryThread() override;
    // Cancels every query still running and waits until their threads end; false when one
    // did not end within timeoutMs.
    static bool endAll(int timeoutMs);
    // Query threads that have not ended yet.
    static int runningCount();

protected:
    void run() override;

private:
    QueryThread(std::shared_ptr<QueryRun> run, std::shared_ptr<const TReport> report, const TParams &params,
                TdtmDBGeral::ConnectionSetup setup);
    void read(kit::ReadingConnection &connection);

    std::shared_ptr<QueryRun> m_run;
    std::shared_ptr<const TReport> m_report;
    std::unique_ptr<TParams> m_params;
    TdtmDBGeral::ConnectionSetup m_setup;
};

} // namespace report
