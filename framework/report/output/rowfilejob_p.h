#pragma once

#include "reportjob.h"

#include <QDateTime>
#include <memory>
#include <report/definition/reportaction.h>

class TParams;
class TReport;

namespace report {

class PendingFile;
class ReportCursor;
class RowFeeder;
class RowWriter;
struct OutputFormat;

// Writes a report's rows to a file through the writer of its format: the query's rows stream
// from the cursor through the feeder (groups, totals) to the writer, a slice at a time, into a
// temporary file that takes its name only once complete. Cancelled or failed, nothing is left.
class RowFileJob : public ReportJob
{
    Q_OBJECT
public:
    RowFileJob(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
               const QString &file, const OutputFormat &format, ReportAction action, QWidget *window);
    ~RowFileJob() override;

protected:
    bool runSlice() override;
    void abandon() override;
    void ended() override;

private:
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
    std::unique_ptr<ReportCursor> m_cursor;
    std::unique_ptr<RowFeeder> m_feeder;
};

} // namespace report
