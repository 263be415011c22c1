/*
 * Drives a report export as a chain of short slices. Successive runSlice() calls start the query,
 * wait until the database has taken it, open the output chain, and then pass rows from the query
 * through the feeder to the writer until the query ends. m_run and m_feeder double as the state:
 * without a run nothing has started, and a run without a feeder means the file does not exist yet.
 * commit() closes the chain and names the file, while abandon() takes down whatever part of it was
 * built.
 */
#include "rowfilejob_p.h"

#include "outputformat.h"
#include "pendingfile.h"
#include "reportobserver.h"
#include "rowfeeder.h"
#include "rowwriter.h"

#include <QElapsedTimer>
#include <QLocale>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/datafieldcheck_p.h>
#include <report/engine/queryrun_p.h>
#include <report/engine/reportdocument.h>
#include <report/engine/reportlookups.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace report {

namespace {
// Checked before each row, so a slice can overrun by the work of one row.
constexpr int kSliceMs = 30;
}

// format is held by reference and must outlive the job.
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

QString RowFileJob::progressText() const
{
    if (!m_feeder)
        return QStringLiteral("Consultando o banco de dados...");
    return QStringLiteral("Gravando os lançamentos: %1 linhas...")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_feeder->rows()));
}

void RowFileJob::startQuery()
{
    if (!m_report->dataSet())
        throw EDefinitionError(QStringLiteral("%1: o relatório não tem consulta (DataSet)").arg(m_report->Name()));
    m_run = QueryRun::start(m_report, *m_params);
}

void RowFileJob::open()
{
    const QHash<QString, int> columns = m_run->columns();
    checkDataFields(*m_report, columns, nullptr);
    ReportLookups lookups{m_run->lookups(), m_run->lookupColumns()};
    m_pending = std::make_unique<PendingFile>(m_file);
    m_writer = m_format.makeWriter(m_pending.get());
    m_feeder = std::make_unique<RowFeeder>(*m_report, *m_params, columns, std::move(lookups), m_title,
                                           ReportDocument::emissionTime(), m_writer.get());
    m_feeder->begin();
}

bool RowFileJob::runSlice()
{
    if (!m_run) {
        startQuery();
        return false;
    }
    m_waiting = false;
    if (!m_feeder) {
        // The file is made once the database has taken the query, so that a refusal leaves none.
        m_run->raiseIfEnded();
        if (!m_run->hasStarted()) {
            m_waiting = true;
            return false;
        }
        open();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QVector<QVariant> row;
    while (clock.elapsed() < kSliceMs) {
        qint64 next = 0;
        switch (m_run->read(m_nextRow, &row, &next)) {
        // m_nextRow stays as it was, so the next slice asks for the same row again.
        case QueryRun::Fetch::Later: m_waiting = true; return false;
        case QueryRun::Fetch::End: commit(); return true;
        case QueryRun::Fetch::Row: break;
        }
        m_nextRow = next;
        m_feeder->add(row);
    }
    return false;
}

void RowFileJob::commit()
{
    // The writer goes only after the feeder has finished through it, and before the file it points
    // to is committed. The feeder stays, as its row count is still reported.
    m_run.reset();
    m_feeder->finish();
    m_writer.reset();
    m_pending->commit();
    notifyFileWritten(m_action, m_pending->target(), 0, int(m_feeder->rows()));
}

void RowFileJob::abandon()
{
    // Taken down from user to used: the feeder points to the writer, and the writer to the pending
    // file.
    if (m_run)
        m_run->cancel();
    m_run.reset();
    m_feeder.reset();
    m_writer.reset();  // drops what the writer holds without writing it
    m_pending.reset(); // removes the temporary file
}

void RowFileJob::ended()
{
    deleteLater();
}

} // namespace report
