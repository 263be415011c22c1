/*
 * Runs one checked, read-only statement over a ReadingConnection and hands its rows out one by one
 * (open(), then next()) or all together (readAll()). setText() comes first, since it yields the
 * positional text and the parameter order that valuesFrom() follows. Both ways go through
 * withRetry(), which allows a second try after a reconnect when the connection was lost. Rows come
 * from a special reader where one accepts the statement, otherwise from a prepared QSqlQuery.
 * These statements and the m_reading flag are shared state: the statements go together in
 * forgetStatements(), and release() also ends the reading.
 */
#include "readingpath.h"

#include "lookupstatement_p.h"
#include "readingconnection.h"
#include "readingsql.h"
#include "rowreader_p.h"

#include <QDebug>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <atomic>
#include <vcl/datasetrows.h>
#include <vcl/param.h>
#include <vcl/params.h>

namespace kit {

// What one try learnt: the database's text when it failed, or the message of a refused cell.
struct ReadingPath::Try
{
    QString why;
    QString refusedCell;
};

namespace {

// Not owned: tell() only loads and calls it, so an observer has to live as long as it is set. A
// null pointer turns the telling off.
std::atomic<ReadingObserver *> g_observer{nullptr};

// Both values go into a single arg() call, so a "%2" inside the driver's text is not taken for a
// place marker.
QString databaseMessage(const QString &detail, const QString &name)
{
    return QStringLiteral("Não foi possível consultar o banco de dados: %1 (%2)").arg(detail.simplified(), name);
}

bool isDateTime(const TParam &param, const QVariant &value)
{
    switch (param.DataType()) {
    case TParam::ftDate:
    case TParam::ftTime:
    case TParam::ftDateTime: return true;
    default: break;
    }
    // The declared type names no date, but the value may still be one; a null QVariant keeps its
    // type, so an empty QDate counts too.
    const int type = value.typeId();
    return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

// A column the screens and reports read as text may hold anything in a database they do not
// own: bytes that are text come through as text, anything else is refused rather than shown
// as garbage. False with the message in *refused.
bool makeTextual(QVariant &value, const QString &column, const QString &query, QString *refused)
{
    if (value.typeId() != QMetaType::QByteArray)
        return true;
    const QByteArray bytes = value.toByteArray();
    // Decoding runs when the result becomes a QString, so hasError() has to be asked after that. A
    // zero byte is valid UTF-8 and needs its own check: the bytes 41 00 42 decode without error
    // and are still refused.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || bytes.contains('\0')) {
        *refused = QStringLiteral("Não foi possível consultar o banco de dados: a coluna %1 (%2) "
                                  "guarda dados binários, não um texto.")
                       .arg(column, query);
        return false;
    }
    value = text;
    return true;
}

// The cheapest statement each server answers, to tell a dropped connection from a refused query.
QString probeOf(SqlDialect dialect)
{
    // RDB$DATABASE and DUAL hold one row each, so the probe finds the row that connectionAnswers()
    // insists on.
    switch (dialect) {
    case SqlDialect::Firebird: return QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    case SqlDialect::Oracle: return QStringLiteral("SELECT 1 FROM DUAL");
    default: return QStringLiteral("SELECT 1");
    }
}

} // namespace

void setReadingObserver(ReadingObserver *observer)
{
    g_observer = observer;
}

ReadingPath::ReadingPath(ReadingConnection *connection, QString name)
    : m_connection(connection)
    , m_name(std::move(name))
{
}

ReadingPath::~ReadingPath()
{
    // Ends a reading left half way, which calls m_connection: the connection has to outlive this
    // path.
    release();
}

// The text is stripped of secrets before it reaches either the log or the message, so driver
// errors should leave through here.
ReadStatus ReadingPath::failure(ReadStatus::Kind kind, const QString &why) const
{
    const QString detail = m_connection->withoutSecrets(why);
    qWarning().noquote() << "Query" << m_name << "failed:" << detail.simplified();
    return {kind, databaseMessage(detail, m_name)};
}

// A refused text also drops the statement set before it: m_statement is left empty and withRetry()
// refuses to run until a valid text is set.
ReadStatus ReadingPath::setText(const QString &sql)
{
    // The test for an empty statement matters after a refusal, which leaves m_sourceText alone.
    // Set A, then a refused B, then A again: m_sourceText still equals A, but m_statement is
    // empty, so A is checked and rewritten anew.
    const SqlDialect dialect = m_connection->sqlDialect();
    // A lookup sets the same text at every opening: it was checked and rewritten once.
    if (!m_statement.text.isEmpty() && sql == m_sourceText && dialect == m_sourceDialect)
        return {};
    const QString notReading = whyNotReading(sql, dialect);
    auto positional = toPositional(sql, dialect);
    if (!notReading.isEmpty() || !positional) {
        release();
        m_statement = {};
        return failure(ReadStatus::Kind::Refused, notReading.isEmpty() ? positional.error() : notReading);
    }
    // Texts that differ only in parameter names can share one positional text; the prepared
    // statement is then kept and only the names change.
    if (positional->text != m_statement.text)
        release();
    m_statement = std::move(*positional);
    m_sourceText = sql;
    m_sourceDialect = dialect;
    return {};
}

// Gives one value for each entry of m_statement.names, in that order, so a name listed twice
// yields its value twice. The result fits only the text set last.
vcl::Result<QVector<QVariant>> ReadingPath::valuesFrom(const TParams &params) const
{
    QVector<QVariant> values;
    values.reserve(m_statement.names.size());
    for (const QString &name : m_statement.names) {
        const TParam *param = params.FindParam(name);
        if (!param)
            return vcl::ResultError(QStringLiteral("%1: Parameter '%2' not found").arg(m_name, name));
        QVariant value = param->Value();
        // Drivers bind a null (a null QString included) as NULL; only a date may be left out so.
        const bool null = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
        // A null that is no date goes out as emptyText(), whatever type the parameter declares; a
        // null date stays NULL.
        if (null && !isDateTime(*param, value))
            value = emptyText();
        values.append(value);
    }
    return values;
}

// Called at the start of each try, before beginReading(), so a statement tried twice is told twice
// and one refused by beginReading() is told as well.
void ReadingPath::tell() const
{
    if (ReadingObserver *observer = g_observer.load())
        observer->sending(m_name, m_statement.text);
}

// After a success the reading stays begun, because open() leaves rows still to be fetched; next(),
// readAll() or release() ends it. After a failure it is ended here and the statements are gone.
bool ReadingPath::tryOnce(const std::function<bool(Try &)> &once, Try &attempt)
{
    tell();
    if (const vcl::Result<> begun = m_connection->beginReading(m_statement.text); !begun) {
        attempt.why = begun.error();
        return false;
    }
    // Set only once beginReading() has succeeded, so a refused begin is not answered with an
    // endReading().
    m_reading = true;
    if (once(attempt))
        return true;
    // The failed transaction ends first: a server drops no statement inside an aborted one.
    endReading();
    forgetStatements();
    return false;
}

// May be called at any time: without a begun reading it does nothing, which lets the failure paths
// call it and then release().
void ReadingPath::endReading()
{
    if (!m_reading)
        return;
    // Cleared before the call, so a nested endReading() finds nothing left to end.
    m_reading = false;
    m_connection->endReading();
}

ReadStatus ReadingPath::refusedCell(const Try &attempt) const
{
    qWarning().noquote() << "Query" << m_name << "failed:" << attempt.refusedCell;
    return {ReadStatus::Kind::Refused, attempt.refusedCell};
}

// Makes two tries at most. A closed connection that can come back skips the first one and goes
// straight to reconnect().
ReadStatus ReadingPath::withRetry(const std::function<bool(Try &)> &once)
{
    if (m_statement.text.isEmpty())
        return failure(ReadStatus::Kind::Refused, QStringLiteral("a consulta está vazia"));
    if (!m_connection->isOpen() && !m_connection->canReconnect())
        return failure(ReadStatus::Kind::Lost, QStringLiteral("não há conexão aberta"));
    Try first;
    if (m_connection->isOpen()) {
        if (tryOnce(once, first))
            return {};
        // A refused cell is a matter of the stored data, so it is reported at once, without a
        // probe or a reconnect.
        if (!first.refusedCell.isEmpty())
            return refusedCell(first);
        // Only a connection that went away is worth a second try; a refusal would come back the same.
        if (!m_connection->canReconnect() || connectionAnswers())
            return failure(ReadStatus::Kind::Refused, first.why);
    }
    // Statements prepared on the old connection have to go before it is replaced.
    release();
    // When a first try was made, its error says more than the failed reconnect; first.why is empty
    // when the connection was already closed, and then the reconnect's error is shown.
    if (const vcl::Result<> back = m_connection->reconnect(); !back)
        return failure(ReadStatus::Kind::Lost, first.why.isEmpty() ? back.error() : first.why);
    Try second;
    if (tryOnce(once, second))
        return {};
    if (!second.refusedCell.isEmpty())
        return refusedCell(second);
    // No third try: the probe only decides whether the failure counts as refused or as lost.
    return failure(connectionAnswers() ? ReadStatus::Kind::Refused : ReadStatus::Kind::Lost, second.why);
}

// Ask only after endReading(). PostgreSQL refuses every query inside an aborted transaction, so a
// probe sent too early would make a refused statement look like a lost connection.
bool ReadingPath::connectionAnswers() const
{
    QSqlQuery probe(m_connection->database());
    probe.setForwardOnly(true);
    return probe.exec(probeOf(m_connection->sqlDialect())) && probe.next();
}

ReadStatus ReadingPath::open(const QVector<QVariant> &values)
{
    return withRetry([&](Try &attempt) {
        if (openReader(values, attempt))
            return true;
        // An empty why means the reader declined the statement, so the plain query takes over. A
        // filled one means the database refused it, and running it again would bring the same
        // error.
        return attempt.why.isEmpty() && openOnce(values, attempt);
    });
}

bool ReadingPath::openReader(const QVector<QVariant> &values, Try &attempt)
{
    // The previous reader has to finish with the connection before another statement starts on it.
    m_rows.reset();
    if (m_statement.text == m_declinedRows)
        return false;
    RowReader::Opened opened = RowReader::open(m_connection->database(), m_statement.text, values);
    if (!opened) {
        attempt.why = opened.error();
        return false;
    }
    if (!*opened) {
        // Remembers the declined text, so later openings go directly to the plain query. Only the
        // latest such text is kept.
        m_declinedRows = m_statement.text;
        return false;
    }
    watchConnection();
    m_rows = std::move(*opened);
    m_columns.clear();
    for (const QString &name : m_rows->columns())
        m_columns.append(name.toUpper());
    return true;
}

// Leaves *more as next() set it, false, at the end of the rows and on an error.
ReadStatus ReadingPath::readerNext(QVector<QVariant> *row, bool *more)
{
    const vcl::Result<bool> read = m_rows->next(row);
    if (read && *read) {
        *more = true;
        return {};
    }
    // The reader goes inside its transaction, before the transaction ends.
    m_rows.reset();
    if (!read) {
        // The transaction ends before connectionAnswers() probes, which an aborted transaction
        // would make fail.
        endReading();
        release();
        return failure(connectionAnswers() ? ReadStatus::Kind::Refused : ReadStatus::Kind::Lost, read.error());
    }
    endReading();
    return {};
}

bool ReadingPath::openOnce(const QVector<QVariant> &values, Try &attempt)
{
    m_columns.clear();
    QSqlQuery *query = preparedStatement(attempt);
    if (!query)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values.at(i));
    // The watcher gets the query just before exec() and nullptr right after it, whether the
    // statement ran or failed.
    if (m_statementWatcher)
        m_statementWatcher(query);
    const bool ran = query->exec();
    if (m_statementWatcher)
        m_statementWatcher(nullptr);
    if (!ran) {
        // A statement the database refused once is prepared afresh next time (tryOnce() lets it go).
        attempt.why = query->lastError().text();
        return false;
    }
    const QSqlRecord record = query->record();
    for (int i = 0; i < record.count(); ++i)
        m_columns.append(record.fieldName(i).toUpper());
    return true;
}

// The row counts only when *more comes back true. A good status with *more false is the end of the
// rows, or nothing was open.
ReadStatus ReadingPath::next(QVector<QVariant> *row, bool *more)
{
    *more = false;
    if (m_rows)
        return readerNext(row, more);
    if (!m_query)
        return {};
    if (!m_query->next()) {
        // QSqlQuery::next() returns false both at the end and on an error; only lastError() tells
        // them apart.
        if (m_query->lastError().isValid()) {
            // Copied first, because release() destroys the query that holds the error.
            const QString why = m_query->lastError().text();
            endReading();
            release();
            return failure(connectionAnswers() ? ReadStatus::Kind::Refused : ReadStatus::Kind::Lost, why);
        }
        // Frees the cursor but keeps the statement prepared for the next opening with the same
        // text.
        m_query->finish();
        endReading();
        return {};
    }
    const int count = int(m_columns.size());
    row->resize(count);
    QString refused;
    for (int i = 0; i < count; ++i) {
        (*row)[i] = m_query->value(i);
        if (!makeTextual((*row)[i], m_columns.at(i), m_name, &refused)) {
            // One refused cell ends the whole reading. The row may be partly filled by now, and
            // *more is still false.
            release();
            return {ReadStatus::Kind::Refused, refused};
        }
    }
    *more = true;
    return {};
}

// All rows or none: after a failure both outputs are empty. Each try clears them first, so rows
// from a broken first try do not mix with those of the second.
ReadStatus ReadingPath::readAll(const QVector<QVariant> &values, QStringList *columns, TDataSetRows *rows)
{
    const ReadStatus status = withRetry([&](Try &attempt) {
        columns->clear();
        rows->clear();
        if (LookupStatement *reader = lookupStatement(attempt)) {
            if (!readThrough(*reader, values, rows, attempt))
                return false;
            *columns = m_columns;
            return true;
        }
        // A null reader with an empty why was declined and the plain query follows; with a text in
        // why the preparation failed and the try is over.
        if (!attempt.why.isEmpty())
            return false;
        if (!openOnce(values, attempt))
            return false;
        *columns = m_columns;
        return fetchRows(rows, attempt);
    });
    // A successful try leaves the reading begun, and with all rows fetched it can end here. After
    // a failure this does nothing.
    endReading();
    if (!status) {
        columns->clear();
        rows->clear();
    }
    return status;
}

// Expects openOnce() to have run the query and filled m_columns. A refused cell goes to
// refusedCell and a database error to why, which withRetry() treats differently.
bool ReadingPath::fetchRows(TDataSetRows *rows, Try &attempt)
{
    // Qt's Firebird driver commits a query's own transaction only when the statement goes: a
    // statement kept prepared would go on reading the snapshot of its first run.
    const auto snapshotEnds = qScopeGuard([this] {
        if (m_connection->sqlDialect() == SqlDialect::Firebird)
            forgetStatements();
    });
    const int count = int(m_columns.size());
    while (m_query->next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            row[i] = m_query->value(i);
            if (!makeTextual(row[i], m_columns.at(i), m_name, &attempt.refusedCell)) {
                forgetStatements();
                rows->clear();
                return false;
            }
        }
        rows->append(row);
    }
    if (m_query->lastError().isValid()) {
        attempt.why = m_query->lastError().text();
        rows->clear();
        return false;
    }
    m_query->finish();
    return true;
}

bool ReadingPath::readThrough(LookupStatement &reader, const QVector<QVariant> &values, TDataSetRows *rows,
                              Try &attempt)
{
    QStringList names;
    // A binary cell that is no text ends the reading; its message goes out once the statement
    // has been left at rest.
    const vcl::Result<> read = reader.read(values, names, [&](QVector<QVariant> &&row) {
        // The callback cannot stop the reader, so rows after a refusal are skipped and the first
        // message stands.
        if (!attempt.refusedCell.isEmpty())
            return;
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Relies on read() having filled names before it hands over the first row.
            if (!makeTextual(row[i], names.at(i).toUpper(), m_name, &attempt.refusedCell))
                return;
        }
        rows->append(row);
    });
    if (!read)
        attempt.why = read.error();
    if (!read || !attempt.refusedCell.isEmpty()) {
        // A statement the database refused once is prepared afresh next time.
        forgetStatements();
        rows->clear();
        return false;
    }
    m_columns.clear();
    for (const QString &name : std::as_const(names))
        m_columns.append(name.toUpper());
    return true;
}

// Registers once for the life of the path. With m_watcher, a member, as the context, the callback
// is not called after the path is gone.
void ReadingPath::watchConnection()
{
    if (m_watching)
        return;
    m_watching = true;
    m_connection->whenClosing(&m_watcher, [this] {
        release();
        // A new connection may accept what the old one declined, so both texts are forgotten and
        // the readers are asked again.
        m_declinedText.clear();
        m_declinedRows.clear();
    });
}

QSqlQuery *ReadingPath::preparedStatement(Try &attempt)
{
    const QSqlDatabase database = m_connection->database();
    // Reuse needs the same text and the same driver object, since a connection made anew may bring
    // another driver. m_preparedText also serves m_reader, so the query counts only while there is
    // no reader.
    if (m_query && !m_reader && m_preparedText == m_statement.text && m_driver && m_driver == database.driver())
        return m_query.get();
    forgetStatements();
    watchConnection();
    auto query = std::make_unique<QSqlQuery>(database);
    // Has to come before prepare(). Rows are read once in order, so the driver need not keep those
    // already passed.
    query->setForwardOnly(true);
    if (!query->prepare(m_statement.text)) {
        attempt.why = query->lastError().text();
        return nullptr;
    }
    m_query = std::move(query);
    m_preparedText = m_statement.text;
    m_driver = database.driver();
    return m_query.get();
}

// Has three outcomes: a reader ready to run, null with an empty why when the statement was
// declined, and null with the database's text when preparing failed.
LookupStatement *ReadingPath::lookupStatement(Try &attempt)
{
    if (m_statement.text == m_declinedText)
        return nullptr;
    const QSqlDatabase database = m_connection->database();
    if (m_reader && m_preparedText == m_statement.text && m_driver && m_driver == database.driver())
        return m_reader.get();
    forgetStatements();
    watchConnection();
    LookupStatement::Prepared prepared = LookupStatement::prepare(database, m_statement.text);
    if (!prepared) {
        attempt.why = prepared.error();
        return nullptr;
    }
    if (!*prepared) {
        m_declinedText = m_statement.text;
        attempt.why.clear();
        return nullptr;
    }
    m_reader = std::move(*prepared);
    m_preparedText = m_statement.text;
    m_driver = database.driver();
    return m_reader.get();
}

void ReadingPath::forgetStatements()
{
    // A reader's statement and transaction end here, before the connection may be closed.
    m_reader.reset();
    m_rows.reset();
    // The watcher lets go of the query before it is destroyed, so it is not left with a dangling
    // pointer.
    if (m_query && m_statementWatcher)
        m_statementWatcher(nullptr);
    m_query.reset();
    m_preparedText.clear();
    m_driver.clear();
}

// Statements go before the transaction they were read in. Where a statement has failed, the
// callers end the reading first, and the second endReading() then does nothing.
void ReadingPath::release()
{
    forgetStatements();
    endReading();
}

} // namespace kit
