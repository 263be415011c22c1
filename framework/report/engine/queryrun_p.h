#pragma once

#include "rowsource.h"
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVector>
#include <kit/statementcancel.h>
#include <memory>

class TParams;
class TReport;

namespace report {

class RowSpill;

// A report's query (and its lookups) running on a thread and a connection of its own, its rows
// spilled to a temporary file as they come, read on the window's thread while more arrive.
// The window never waits for the database: it asks for the row at an offset and hears that it
// is there, that it will come later, or that there are no more. Cancel stops the database's
// work at once (and so does the last owner letting go).
class QueryRun
{
public:
    enum class State { Starting, Reading, Finished, Failed, Cancelled };
    using Fetch = RowSource::Fetch;

    // Starts the report's main query (DataSet) and its lookups with params on the connection
    // that dtmDBGeral's setup opens. Raises ETempFileError when the spill cannot be made.
    static std::shared_ptr<QueryRun> start(std::shared_ptr<const TReport> report, const TParams &params);
    ~QueryRun();
    QueryRun(const QueryRun &) = delete;
    QueryRun &operator=(const QueryRun &) = delete;

    State state() const;
    // The query runs and its columns are known (Reading or Finished).
    bool hasStarted() const;
    // Raises what ended the run, if it failed or was cancelled.
    void raiseIfEnded() const;

    // Known once started: the main query's columns (upper case) and each lookup's first row.
    QHash<QString, int> columns() const;
    QHash<QString, QVector<QVariant>> lookups() const;
    QHash<QString, QHash<QString, int>> lookupColumns() const;
    qint64 rowsFetched() const;

    // The row at offset (0 for the first; *next for the one after). Raises the run's error
    // when there is no row at offset and the run failed.
    Fetch read(qint64 offset, QVector<QVariant> *row, qint64 *next) const;

    void cancel();
    bool isCancelled() const { return m_cancel.isCancelled(); }
    // The run ends at the deadline of reports/queryTimeoutSeconds; checked from the window's
    // thread, where the database cannot hold it up.
    void checkDeadline();

    // For the thread that runs the query.
    kit::StatementCancel &statementCancel() { return m_cancel; }
    void started(QHash<QString, int> columns, QHash<QString, QVector<QVariant>> lookups,
                 QHash<QString, QHash<QString, int>> lookupColumns);
    void append(const QVector<QVariant> &row);
    void finished();
    enum class ErrorKind { Database, TempFile, Other };
    void failed(ErrorKind kind, const QString &message);

private:
    QueryRun(qint64 spillLimit, int timeoutSeconds);

    mutable QMutex m_mutex;
    State m_state = State::Starting;
    ErrorKind m_errorKind = ErrorKind::Other;
    QString m_error;
    QHash<QString, int> m_columns;
    QHash<QString, QVector<QVariant>> m_lookups;
    QHash<QString, QHash<QString, int>> m_lookupColumns;
    qint64 m_rows = 0;
    std::unique_ptr<RowSpill> m_spill;
    kit::StatementCancel m_cancel;
    QElapsedTimer m_clock;
    int m_timeoutSeconds = 0;
};

} // namespace report
