/*
 * Holds what a report's query thread and its readers share: the state, the error, the columns, the
 * lookups and the spilled rows. The thread calls started, then append for each row, then finished
 * or failed, while readers poll the state and fetch rows by offset. The mutex guards the state,
 * the error, the columns, the lookups and the row count; the spill is called outside it. Finished,
 * Failed and Cancelled are final: no method leaves them.
 */
#include "queryrun_p.h"

#include "querythread_p.h"
#include "rowspill_p.h"
#include "tempfileerror.h"

#include <QMutexLocker>
#include <kit/kitsettings.h>
#include <report/definition/report.h>
#include <vcl/vclexception.h>

namespace report {

namespace {

// A setting that is missing, not a number, zero or negative gives 0, which checkDeadline takes as
// no limit.
int configuredTimeout()
{
    bool ok = false;
    const int seconds = kit::settings().value(QStringLiteral("reports/queryTimeoutSeconds")).toInt(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

} // namespace

QueryRun::QueryRun(qint64 spillLimit, int timeoutSeconds)
    : m_spill(std::make_unique<RowSpill>(spillLimit))
    , m_timeoutSeconds(timeoutSeconds)
{
    // Started before the thread is launched, so the time limit also covers connecting and the
    // lookups.
    m_clock.start();
}

QueryRun::~QueryRun()
{
    m_cancel.cancel();
}

// The shared connection is looked at here, on the caller's thread; the query thread gets only its
// setup.
std::shared_ptr<QueryRun> QueryRun::start(std::shared_ptr<const TReport> report, const TParams &params)
{
    if (!dtmDBGeral || !dtmDBGeral->isOpen())
        throw EDatabaseError(QStringLiteral("Não foi possível consultar o banco de dados: não há conexão aberta."));
    std::shared_ptr<QueryRun> run(new QueryRun(RowSpill::configuredLimit(), configuredTimeout()));
    QueryThread::launch(run, std::move(report), params, dtmDBGeral->connectionSetup());
    return run;
}

QueryRun::State QueryRun::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

bool QueryRun::hasStarted() const
{
    const State now = state();
    return now == State::Reading || now == State::Finished;
}

// An exception cannot cross from the query thread to the reader, so failed stores its kind and
// text, and this raises the matching type again on the caller's thread.
void QueryRun::raiseIfEnded() const
{
    QMutexLocker lock(&m_mutex);
    switch (m_state) {
    case State::Starting:
    case State::Reading:
    case State::Finished: return;
    case State::Cancelled: throw Exception(QStringLiteral("A leitura do relatório foi cancelada."));
    case State::Failed: break;
    }
    switch (m_errorKind) {
    case ErrorKind::Database: throw EDatabaseError(m_error);
    case ErrorKind::TempFile: throw ETempFileError(m_error);
    case ErrorKind::Other: break;
    }
    throw Exception(m_error);
}

QHash<QString, int> QueryRun::columns() const
{
    QMutexLocker lock(&m_mutex);
    return m_columns;
}

QHash<QString, QVector<QVariant>> QueryRun::lookups() const
{
    QMutexLocker lock(&m_mutex);
    return m_lookups;
}

QHash<QString, QHash<QString, int>> QueryRun::lookupColumns() const
{
    QMutexLocker lock(&m_mutex);
    return m_lookupColumns;
}

qint64 QueryRun::rowsFetched() const
{
    QMutexLocker lock(&m_mutex);
    return m_rows;
}

QueryRun::Fetch QueryRun::read(qint64 offset, QVector<QVariant> *row, qint64 *next) const
{
    // The state first: rows appended before the run finished are all below the end read after.
    const State now = state();
    // A stored row is handed out whatever the state: a run that failed after 500 rows still serves
    // those 500 and raises only at the offset past them.
    if (m_spill->read(offset, row, next))
        return Fetch::Row;
    switch (now) {
    case State::Finished: return Fetch::End;
    case State::Starting:
    case State::Reading: return Fetch::Later;
    case State::Failed:
    case State::Cancelled: break;
    }
    raiseIfEnded();
    return Fetch::End;
}

void QueryRun::cancel()
{
    m_cancel.cancel();
}

// With a limit of 30 the run ends at the first check made at 30000 ms or later. Failed is set
// before the cancel, so the error of the interrupted statement finds a final state and cannot
// replace this message.
void QueryRun::checkDeadline()
{
    if (m_timeoutSeconds <= 0 || m_clock.elapsed() < qint64(m_timeoutSeconds) * 1000)
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (m_state != State::Starting && m_state != State::Reading)
            return;
        m_state = State::Failed;
        m_errorKind = ErrorKind::Database;
        m_error = QStringLiteral("A consulta do relatório passou do tempo limite de %1 segundos "
                                 "(configuração reports/queryTimeoutSeconds) e foi interrompida.")
                      .arg(m_timeoutSeconds);
    }
    m_cancel.cancel();
}

void QueryRun::started(QHash<QString, int> columns, QHash<QString, QVector<QVariant>> lookups,
                       QHash<QString, QHash<QString, int>> lookupColumns)
{
    QMutexLocker lock(&m_mutex);
    // The deadline may have ended the run while the lookups were read; it must not come back to
    // Reading.
    if (m_state != State::Starting)
        return;
    m_columns = std::move(columns);
    m_lookups = std::move(lookups);
    m_lookupColumns = std::move(lookupColumns);
    m_state = State::Reading;
}

void QueryRun::append(const QVector<QVariant> &row)
{
    // The row is stored before it is counted, so the count never runs ahead of the spill.
    m_spill->append(row);
    QMutexLocker lock(&m_mutex);
    ++m_rows;
}

void QueryRun::finished()
{
    QMutexLocker lock(&m_mutex);
    if (m_state == State::Reading)
        m_state = State::Finished;
}

void QueryRun::failed(ErrorKind kind, const QString &message)
{
    QMutexLocker lock(&m_mutex);
    if (m_state == State::Finished || m_state == State::Failed || m_state == State::Cancelled)
        return;
    // After a cancel the error is taken as its consequence, so the kind and message are dropped
    // and the run ends as Cancelled.
    if (m_cancel.isCancelled()) {
        m_state = State::Cancelled;
        return;
    }
    m_state = State::Failed;
    m_errorKind = kind;
    m_error = message;
}

} // namespace report
