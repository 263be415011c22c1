#pragma once

#include "sqlplaceholders.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QSqlDriver;
class QSqlQuery;
class TDataSetRows;
class TParams;

namespace kit {

class LookupStatement;
class ReadingConnection;
class RowReader;

// How a read ended. Refused: the text is no reading statement, or the database refused it, or
// a column holds binary data; it is never sent again. Lost: the connection went away and one
// new connection did not bring the statement through. The message is ready for the user:
// "Não foi possível consultar o banco de dados: … (query)", without any password.
struct ReadStatus
{
    enum class Kind { Done, Refused, Lost };
    Kind kind = Kind::Done;
    QString message;

    explicit operator bool() const { return kind == Kind::Done; }
};

// Told of every statement the reading path sends to a database, on the thread that reads
// (a test counts the tries through it).
class ReadingObserver
{
public:
    virtual ~ReadingObserver() = default;
    virtual void sending(const QString &query, const QString &text) = 0;
};
void setReadingObserver(ReadingObserver *observer);

// The one way the kit's queries read a database, for lookups and reports alike: the text is
// checked to be one reading statement and its ":NAME" parameters made positional under the
// connection's dialect; the values are bound by position under one null rule (only a date-time
// may go out as a null; any other null is the empty text); a cell of bytes is text where the
// bytes are UTF-8 text and refused otherwise; a lost connection is made anew and the statement
// tried once more, while a statement the database refused is reported and not sent again.
// The statement stays prepared on the connection between runs of the same text.
class ReadingPath
{
public:
    ReadingPath(ReadingConnection *connection, QString name);
    ~ReadingPath();
    ReadingPath(const ReadingPath &) = delete;
    ReadingPath &operator=(const ReadingPath &) = delete;

    void setName(const QString &name) { m_name = name; }

    // The statement to run. Refused when the text is no single reading statement or cannot be
    // read (a text or comment not closed); nothing is sent then.
    ReadStatus setText(const QString &sql);
    // The parameter names in the order of the placeholders (a name used twice comes twice).
    const QStringList &parameterNames() const { return m_statement.names; }
    // The values for the placeholders, taken from params by name; an error names a parameter
    // the statement uses and params lacks.
    vcl::Result<QVector<QVariant>> valuesFrom(const TParams &params) const;

    // Runs the statement and collects the whole result in rows (columns in upper case), through
    // the database's own library where one serves the connection. rows is empty on failure.
    ReadStatus readAll(const QVector<QVariant> &values, QStringList *columns, TDataSetRows *rows);
    // Runs the statement and leaves its rows, forward-only, to next(): a chunk at a time
    // through the database's own library where one serves the connection (PostgreSQL).
    ReadStatus open(const QVector<QVariant> &values);
    // The columns of the statement open() ran, in upper case.
    const QStringList &columns() const { return m_columns; }
    // The next row into *row; false in *more at the end.
    ReadStatus next(QVector<QVariant> *row, bool *more);

    // Lets the statements kept on the connection go.
    void release();

    // Told of Qt's statement just before it runs, and with null once it has run (or failed), on
    // the reading thread: another thread can then stop that very statement while the database
    // executes it (ODBC cancels a statement, not a connection). While its rows are fetched the
    // reader stops between rows instead: a driver may take a cancel that comes during a fetch for
    // a close of the cursor and free the rows the fetch is reading.
    void setStatementWatcher(std::function<void(const QSqlQuery *)> watcher)
    {
        m_statementWatcher = std::move(watcher);
    }

private:
    struct Try;
    ReadStatus withRetry(const std::function<bool(Try &)> &once);
    bool tryOnce(const std::function<bool(Try &)> &once, Try &attempt);
    ReadStatus refusedCell(const Try &attempt) const;
    void endReading();
    void forgetStatements();
    bool openOnce(const QVector<QVariant> &values, Try &attempt);
    bool openReader(const QVector<QVariant> &values, Try &attempt);
    ReadStatus readerNext(QVector<QVariant> *row, bool *more);
    bool readThrough(LookupStatement &reader, const QVector<QVariant> &values, TDataSetRows *rows, Try &attempt);
    bool fetchRows(TDataSetRows *rows, Try &attempt);
    bool connectionAnswers() const;
    QSqlQuery *preparedStatement(Try &attempt);
    LookupStatement *lookupStatement(Try &attempt);
    void watchConnection();
    ReadStatus failure(ReadStatus::Kind kind, const QString &why) const;
    void tell() const;

    ReadingConnection *m_connection;
    QString m_name;
    QString m_sourceText;
    SqlDialect m_sourceDialect = SqlDialect::Standard;
    PositionalSql m_statement;
    QStringList m_columns;
    std::unique_ptr<QSqlQuery> m_query;
    std::function<void(const QSqlQuery *)> m_statementWatcher;
    std::unique_ptr<LookupStatement> m_reader;
    // The rows open() left to next(), read through the database's own library.
    std::unique_ptr<RowReader> m_rows;
    QPointer<QSqlDriver> m_driver;
    QString m_preparedText;
    // A text the connection's own library declined: it goes through Qt's driver.
    QString m_declinedText;
    QString m_declinedRows;
    // Lives as long as the path: the connection's closing notice goes nowhere after it.
    QObject m_watcher;
    bool m_watching = false;
    // Between the connection's beginReading() and endReading().
    bool m_reading = false;
};

} // namespace kit
