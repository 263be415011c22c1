#include "rowfilejob_p.h"

#include "outputformat.h"
#include "pendingfile.h"
#include "reportobserver.h"
#include "rowfeeder.h"
#include "rowwriter.h"

#include <QElapsedTimer>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/datafieldcheck_p.h>
#include <report/engine/reportcursor_p.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportlookups.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {
constexpr int kSliceMs = 30;
}

RowFileJob::RowFileJob(std::shared_ptr<const TReport> report, const TParams &params, const QString &title,
                       const QString &file, const OutputFormat &format, ReportAction action, QWidget *window)
    : ReportJob(window, nullptr)
    , m_report(std::move(report))
    , m_params(std::make_unique<TParams>())
    , m_title(title.isEmpty() ? m_report->title() : title)
    , m_file(file)
    , m_format(format)
    , m_action(action)
{
    m_params->Assign(params);
}

RowFileJob::~RowFileJob() = default;

void RowFileJob::open()
{
    const TReportQuery *query = m_report->dataSet();
    if (!query)
        throw EDefinitionError(QStringLiteral("%1: o relatório não tem consulta (DataSet)").arg(m_report->Name()));
    ReportLookups lookups = ReportLookups::read(*m_report, *m_params);
    m_cursor = std::make_unique<ReportCursor>(*query, *m_params);
    checkDataFields(*m_report, m_cursor->columns(), nullptr);
    m_pending = std::make_unique<PendingFile>(m_file);
    m_writer = m_format.makeWriter(m_pending.get());
    m_feeder = std::make_unique<RowFeeder>(*m_report, *m_params, m_cursor->columns(), std::move(lookups), m_title,
                                           ReportDocument::emissionTime(), m_writer.get());
    m_feeder->begin();
}

bool RowFileJob::runSlice()
{
    if (!m_feeder) {
        open();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QVector<QVariant> row;
    while (clock.elapsed() < kSliceMs) {
        if (!m_cursor->next(&row)) {
            commit();
            return true;
        }
        m_feeder->add(row);
    }
    return false;
}

void RowFileJob::commit()
{
    m_cursor.reset();
    m_feeder->finish();
    m_writer.reset();
    m_pending->commit();
    notifyFileWritten(m_action, m_pending->target(), 0, int(m_feeder->rows()));
}

void RowFileJob::abandon()
{
    m_cursor.reset();
    m_feeder.reset();
    m_writer.reset(); // drops what the writer holds without writing it
    m_pending.reset(); // removes the temporary file
}

void RowFileJob::ended()
{
    deleteLater();
}

} // namespace report
