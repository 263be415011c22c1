#pragma once

#include "reportjob.h"

#include <QDateTime>
#include <memory>
#include <report/definition/reportaction.h>

class TParams;
class TReport;

namespace report {

class PendingFile;
class QueryRun;
class RowFeeder;
class RowWriter;
struct OutputFormat;

// Writes a report's rows to a file through the writer of its format: the query runs on a thread
// of its own, and its rows stream from there through the feeder (groups, totals) to the writer,
// a slice at a time, into a temporary file made once the database has taken the query and
// named only once complete. The job never waits for the database: while the next row has not
// come, it is waiting. Cancelled or failed, nothing is left, and the query is stopped.
class RowFileJob : public ReportJob
{
    Q_OBJECT
public:
    RowFileJob(std::shared_ptr<const TReport> report, const TParams &params, const QString &title, const QString &file,
               const OutputFormat &format, ReportAction action, QWidget *window);
    ~RowFileJob() override;

    QString progressText() const override;

protected:
    bool runSlice() override;
    void abandon() override;
    void ended() override;
    bool isWaiting() const override { return m_waiting; }

private:
    void startQuery();
    void open();
    void commit();

    std::shared_ptr<const TReport> m_report;
    std::unique_ptr<TParams> m_params;
    QString m_title;
    QString m_file;
    const OutputFormat &m_format;
    ReportAction m_action;
    std::unique_ptr<PendingFile> m_pending;
    std::unique_ptr<RowWriter> m_writer;
    std::shared_ptr<QueryRun> m_run;
    qint64 m_nextRow = 0;
    bool m_waiting = false;
    std::unique_ptr<RowFeeder> m_feeder;
};

} // namespace report
