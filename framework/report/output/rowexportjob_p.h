#pragma once

#include "reportjob.h"

#include <QStringList>
#include <QVector>
#include <memory>
#include <report/definition/reportaction.h>

class QSaveFile;
class TParams;
class TReport;
class TReportDBText;

namespace report {

class ReportCursor;

// Writes the rows of a report's query as a table, the columns its detail band shows, headed by
// the page header's captions above them: CSV (";" between fields, as a Brazilian spreadsheet
// reads it) or an HTML page. Rows stream from the query to the file, which appears only once
// complete.
class RowExportJob : public ReportJob
{
    Q_OBJECT
public:
    enum class Format { Csv, Html };

    RowExportJob(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
                 const QString &file, Format format, ReportAction action, QWidget *window);
    ~RowExportJob() override;

protected:
    bool runSlice() override;
    void abandon() override;
    void ended() override;

private:
    void open();
    void writeRow(const QStringList &cells, bool header);
    void writeText(const QString &text);
    void commit();

    std::shared_ptr<const TReport> m_report;
    std::unique_ptr<TParams> m_params;
    QString m_title;
    QString m_file;
    Format m_format;
    ReportAction m_action;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<ReportCursor> m_cursor;
    QList<const TReportDBText *> m_fields;
    QVector<int> m_columns; // the query column of each field, -1 when the query has none
    QVector<bool> m_numeric;
    int m_rows = 0;
};

} // namespace report
