#pragma once

#include "reportjob.h"

#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>
#include <report/definition/reportaction.h>

class QSaveFile;
class TParams;
class TReport;
class TReportDBText;

namespace report {

class QueryRun;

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

    QString progressText() const override;

protected:
    bool runSlice() override;
    void abandon() override;
    void ended() override;
    bool isWaiting() const override { return m_waiting; }

private:
    void startQuery();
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
    std::shared_ptr<QueryRun> m_run;
    QHash<QString, int> m_queryColumns;
    qint64 m_nextRow = 0;
    bool m_waiting = false;
    QList<const TReportDBText *> m_fields;
    QVector<int> m_columns; // the query column of each field, -1 when the query has none
    QVector<bool> m_numeric;
    int m_rows = 0;
};

} // namespace report
