/*
 * Runs read-only statements through SQLite's C calls on the connection Qt's driver holds.
 * Preparing compiles the text once, turns away what does not belong here and keeps the column
 * names; each read then resets the statement, binds new values, steps through the rows and resets
 * again. The compiled statement keeps its cursor and bindings between calls, so two reads on one
 * object cannot overlap. Failures come back as results carrying a message, mostly SQLite's own.
 */
#include "sqlitestatement_p.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <sqlite3.h>

namespace kit {

namespace {

// The type name is compared before the cast, which reads the variant's bytes as a pointer. The
// connection stays Qt's and is not closed here. A null return makes prepare() decline.
sqlite3 *connectionOf(const QSqlDatabase &database)
{
    if (!database.driver() || database.driverName() != QLatin1String("QSQLITE") || !database.isOpen())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString errorOf(sqlite3_stmt *statement)
{
    // SQLite keeps the message per connection and a later call may replace it, so callers fetch it
    // straight after the failure.
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

int bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    // The length is in bytes: "abc" is passed as 6. SQLITE_TRANSIENT makes SQLite copy the text,
    // since callers pass temporaries that are gone before the first step.
    return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

QVariant valueOf(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        // The bytes belong to SQLite and last only until the next step or reset, so the QByteArray
        // takes a copy.
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default: {
        // The file keeps UTF-8: decoding it here is one pass, where asking SQLite for UTF-16
        // converts in SQLite and copies again.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // The length is asked for after the text, so that it counts the bytes of the UTF-8 form
        // just fetched.
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3_stmt *statement)
    : m_statement(statement)
{
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

LookupStatement::Prepared SqliteStatement::prepare(const QSqlDatabase &database, const QString &text)
{
    // A successful result holding a null pointer means declined, which callers can tell from an
    // error.
    const auto declined = [] { return std::unique_ptr<LookupStatement>(); };
    sqlite3 *connection = connectionOf(database);
    if (!connection)
        return declined();
    sqlite3_stmt *handle = nullptr;
    const QChar *begin = text.constData();
    const void *tail = nullptr;
    const int prepared = sqlite3_prepare16_v3(connection, begin, int(text.size() * sizeof(QChar)),
                                              SQLITE_PREPARE_PERSISTENT, &handle, &tail);
    if (prepared != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(handle);
        return vcl::ResultError(why);
    }
    // Owned from here on, so each return below finalizes the handle, a null one included.
    std::unique_ptr<SqliteStatement> statement(new SqliteStatement(handle));
    // Anything that may write, and a text of more than one statement, stays with Qt's driver.
    const QChar *rest = static_cast<const QChar *>(tail);
    // After "SELECT 1; " the rest is one blank and the text is accepted; after "SELECT 1; SELECT
    // 2" it is not. Even a comment behind the semicolon counts as trailing.
    const bool trailing = rest && !QStringView(rest, begin + text.size() - rest).trimmed().isEmpty();
    if (!handle || !sqlite3_stmt_readonly(handle) || trailing)
        return declined();
    for (int i = 0; i < sqlite3_column_count(handle); ++i) {
        // Qt's driver names a column by what follows the last dot of its name.
        const QString name = QString::fromUtf8(sqlite3_column_name(handle, i));
        // "t.NAME" gives "NAME"; without a dot lastIndexOf is -1, so mid(0) keeps the whole name.
        statement->m_columns.append(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
    }
    return std::unique_ptr<LookupStatement>(std::move(statement));
}

// Each value as Qt's driver binds it: integers, reals and bytes as they are, times and stamps
// as ISO texts, everything else as its text.
vcl::Result<> SqliteStatement::bind(const QVector<QVariant> &values)
{
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        return vcl::ResultError(QStringLiteral("the statement takes %1 parameters, %2 given")
                                    .arg(sqlite3_bind_parameter_count(m_statement))
                                    .arg(values.size()));
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant &value = values.at(i);
        // SQLite numbers parameters from 1, the vector from 0.
        const int index = i + 1;
        int bound;
        // Tested before the type, because a null variant can still carry a type such as QString.
        if (isNullValue(value)) {
            bound = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
                bound = sqlite3_bind_blob(m_statement, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool: bound = sqlite3_bind_int(m_statement, index, value.toInt()); break;
            case QMetaType::Double: bound = sqlite3_bind_double(m_statement, index, value.toDouble()); break;
            // Unsigned values go in as 64-bit, as those above 2147483647 do not fit an int.
            case QMetaType::UInt:
            case QMetaType::LongLong: bound = sqlite3_bind_int64(m_statement, index, value.toLongLong()); break;
            case QMetaType::QDateTime:
                bound = bindText(m_statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
                break;
            case QMetaType::QTime:
                bound = bindText(m_statement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
                break;
            case QMetaType::QString:
                bound = bindText(m_statement, index, *static_cast<const QString *>(value.constData()));
                break;
            default: bound = bindText(m_statement, index, value.toString()); break;
            }
        }
        if (bound != SQLITE_OK)
            return vcl::ResultError(errorOf(m_statement));
    }
    return {};
}

vcl::Result<> SqliteStatement::read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink)
{
    // Reset at once after the last row: a statement left open would keep its read going and
    // hold the file's lock against writers.
    sqlite3_reset(m_statement);
    // A reset keeps the old bindings, so they are cleared separately; binding itself needs a
    // statement that has been reset.
    sqlite3_clear_bindings(m_statement);
    if (vcl::Result<> bound = bind(values); !bound)
        return bound;
    // Set before the first row, so a query without rows still reports its columns. A failed bind
    // leaves the caller's list untouched.
    columns = m_columns;
    const int count = int(m_columns.size());
    int stepped;
    while ((stepped = sqlite3_step(m_statement)) == SQLITE_ROW) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = valueOf(m_statement, i);
        // The statement is still open here, so the sink must not call read() on this same object.
        sink(std::move(row));
    }
    if (stepped == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return {};
    }
    // The message is copied before the reset. Rows already handed to the sink are not taken back.
    const QString why = errorOf(m_statement);
    sqlite3_reset(m_statement);
    return vcl::ResultError(why);
}

} // namespace kit
