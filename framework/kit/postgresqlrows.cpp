#include "postgresqlrows_p.h"

#include "sqlscanner.h"

#include <QDate>
#include <QDateTime>
#include <QLibrary>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace kit {

namespace {

// libpq's handles and the few of its calls this reader makes, declared here: the library is
// reached where Qt's driver loaded it, with no headers or link of its own.
struct PGconn;
struct PGresult;
using Oid = unsigned int;
constexpr int kCommandOk = 1;     // PGRES_COMMAND_OK
constexpr int kTuplesOk = 2;      // PGRES_TUPLES_OK
constexpr int kSingleTuple = 9;   // PGRES_SINGLE_TUPLE
constexpr int kInTransaction = 2; // PQTRANS_INTRANS

struct ClientLibrary
{
    PGresult *(*prepare)(PGconn *, const char *, const char *, int, const Oid *) = nullptr;
    PGresult *(*describePrepared)(PGconn *, const char *) = nullptr;
    int (*sendQueryPrepared)(PGconn *, const char *, int, const char *const *, const int *, const int *, int) = nullptr;
    int (*setSingleRowMode)(PGconn *) = nullptr;
    PGresult *(*getResult)(PGconn *) = nullptr;
    int (*consumeInput)(PGconn *) = nullptr;
    int (*isBusy)(PGconn *) = nullptr;
    void *(*getCancel)(PGconn *) = nullptr;
    int (*cancel)(void *, char *, int) = nullptr;
    void (*freeCancel)(void *) = nullptr;
    int (*resultStatus)(const PGresult *) = nullptr;
    char *(*resultErrorMessage)(const PGresult *) = nullptr;
    char *(*errorMessage)(const PGconn *) = nullptr;
    int (*transactionStatus)(const PGconn *) = nullptr;
    int (*nfields)(const PGresult *) = nullptr;
    char *(*fname)(const PGresult *, int) = nullptr;
    Oid (*ftype)(const PGresult *, int) = nullptr;
    char *(*getvalue)(const PGresult *, int, int) = nullptr;
    int (*getlength)(const PGresult *, int, int) = nullptr;
    int (*getisnull)(const PGresult *, int, int) = nullptr;
    void (*clear)(PGresult *) = nullptr;

    bool isLoaded() const { return clear; }
};

const ClientLibrary &client()
{
    static const ClientLibrary library = [] {
        ClientLibrary functions;
        QLibrary file(QStringLiteral("pq"), 5);
        if (!file.load())
            return functions;
        const auto resolve = [&file](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            return function != nullptr;
        };
        const bool all = resolve(functions.prepare, "PQprepare")
            && resolve(functions.describePrepared, "PQdescribePrepared")
            && resolve(functions.sendQueryPrepared, "PQsendQueryPrepared")
            && resolve(functions.setSingleRowMode, "PQsetSingleRowMode") && resolve(functions.getResult, "PQgetResult")
            && resolve(functions.consumeInput, "PQconsumeInput") && resolve(functions.isBusy, "PQisBusy")
            && resolve(functions.getCancel, "PQgetCancel") && resolve(functions.cancel, "PQcancel")
            && resolve(functions.freeCancel, "PQfreeCancel") && resolve(functions.resultStatus, "PQresultStatus")
            && resolve(functions.resultErrorMessage, "PQresultErrorMessage")
            && resolve(functions.errorMessage, "PQerrorMessage")
            && resolve(functions.transactionStatus, "PQtransactionStatus") && resolve(functions.nfields, "PQnfields")
            && resolve(functions.fname, "PQfname") && resolve(functions.ftype, "PQftype")
            && resolve(functions.getvalue, "PQgetvalue") && resolve(functions.getlength, "PQgetlength")
            && resolve(functions.getisnull, "PQgetisnull") && resolve(functions.clear, "PQclear");
        return all ? functions : ClientLibrary();
    }();
    return library;
}

// The column types this reader carries, by their fixed oids, and the type Qt's driver gives each.
enum class Column { Bool, Int, LongLong, Double, Text, Date, Time, DateTime };

bool columnOf(Oid type, Column *column)
{
    switch (type) {
    case 16: *column = Column::Bool; return true;       // bool
    case 20: *column = Column::LongLong; return true;   // int8
    case 21:                                            // int2
    case 23:                                            // int4
    case 26: *column = Column::Int; return true;        // oid
    case 700:                                           // float4
    case 701:                                           // float8
    case 1700: *column = Column::Double; return true;   // numeric
    case 18:                                            // char
    case 19:                                            // name
    case 25:                                            // text
    case 1042:                                          // bpchar
    case 1043: *column = Column::Text; return true;     // varchar
    case 1082: *column = Column::Date; return true;     // date
    case 1083: *column = Column::Time; return true;     // time
    case 1114:                                          // timestamp
    case 1184: *column = Column::DateTime; return true; // timestamptz
    default: return false;
    }
}

QMetaType metaTypeOf(Column column)
{
    switch (column) {
    case Column::Bool: return QMetaType::fromType<bool>();
    case Column::Int: return QMetaType::fromType<int>();
    case Column::LongLong: return QMetaType::fromType<qlonglong>();
    case Column::Double: return QMetaType::fromType<double>();
    case Column::Text: return QMetaType::fromType<QString>();
    case Column::Date: return QMetaType::fromType<QDate>();
    case Column::Time: return QMetaType::fromType<QTime>();
    case Column::DateTime: return QMetaType::fromType<QDateTime>();
    }
    return {};
}

// Digits at text[from, from + count) as a number; false where one is no digit.
bool digitsAt(const char *text, int from, int count, int *number)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    *number = value;
    return true;
}

QVariant dateOf(const char *text, int length)
{
    // The server's ISO style, yyyy-mm-dd; anything else (a year past 9999, BC, infinity) as
    // Qt's driver reads it.
    int year, month, day;
    if (length == 10 && text[4] == '-' && text[7] == '-' && digitsAt(text, 0, 4, &year) && digitsAt(text, 5, 2, &month)
        && digitsAt(text, 8, 2, &day))
        return QDate(year, month, day);
    return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
}

QVariant doubleOf(const char *text, int length)
{
    double value = 0;
    const std::from_chars_result read = std::from_chars(text, text + length, value);
    if (read.ec == std::errc() && read.ptr == text + length)
        return value;
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    if (read.ec == std::errc::result_out_of_range)
        return value;
    return QVariant();
}

QVariant dateTimeOf(const char *text, int length)
{
    // The server's ISO style to the millisecond, yyyy-mm-dd hh:mm:ss[.fff], is local time;
    // anything else (a zone, finer fractions, BC) as Qt's driver reads it: an hour-only zone
    // completed, the result in local time.
    int year, month, day, hour, minute, second, fraction = 0;
    const int digits = length - 20;
    if (length >= 19 && length != 20 && digits <= 3 && text[4] == '-' && text[7] == '-' && text[10] == ' '
        && text[13] == ':' && text[16] == ':' && digitsAt(text, 0, 4, &year) && digitsAt(text, 5, 2, &month)
        && digitsAt(text, 8, 2, &day) && digitsAt(text, 11, 2, &hour) && digitsAt(text, 14, 2, &minute)
        && digitsAt(text, 17, 2, &second)
        && (length == 19 || (text[19] == '.' && digitsAt(text, 20, digits, &fraction)))) {
        for (int i = digits; i < 3; ++i)
            fraction *= 10;
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second, fraction));
    }
    QString stamp = QString::fromLatin1(text, length);
    if (stamp.size() > 3
        && (stamp.at(stamp.size() - 3) == QLatin1Char('+') || stamp.at(stamp.size() - 3) == QLatin1Char('-')))
        stamp += QLatin1String(":00");
    return QDateTime::fromString(stamp, Qt::ISODate).toLocalTime();
}

QVariant valueOf(Column column, const char *text, int length)
{
    switch (column) {
    case Column::Text: return QString::fromUtf8(text, length);
    case Column::Int: {
        int value = 0;
        std::from_chars(text, text + length, value);
        return value;
    }
    case Column::LongLong: {
        // Qt's driver hands a positive one over unsigned.
        if (text[0] == '-') {
            qlonglong value = 0;
            std::from_chars(text, text + length, value);
            return value;
        }
        qulonglong value = 0;
        std::from_chars(text, text + length, value);
        return value;
    }
    case Column::Double: return doubleOf(text, length);
    case Column::Date: return dateOf(text, length);
    case Column::Bool: return text[0] == 't';
    case Column::Time: return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case Column::DateTime: return dateTimeOf(text, length);
    }
    return {};
}

// A parameter as the text Qt's driver writes for it; false in *null for SQL's NULL, and false
// where the reader does not carry the value (bytes).
bool parameterText(const QVariant &value, QByteArray *text, bool *null)
{
    *null = false;
    const bool isNull = value.isNull()
        || (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull());
    if (isNull) {
        *null = true;
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray: return false;
    case QMetaType::QDateTime: {
        // With the local offset, as Qt's driver writes a TIMESTAMP WITH TIME ZONE.
        const QDateTime stamp = value.toDateTime();
        *null = !stamp.isValid();
        *text = stamp.toOffsetFromUtc(stamp.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8();
        return true;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        *null = !date.isValid();
        *text = date.toString(Qt::ISODate).toUtf8();
        return true;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        *null = !time.isValid();
        *text = QLocale::c().toString(time, u"hh:mm:ss.zzz").toUtf8();
        return true;
    }
    case QMetaType::Bool: *text = value.toBool() ? "true" : "false"; return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            *text = "NaN";
        else if (std::isinf(number))
            *text = number < 0 ? "-Infinity" : "Infinity";
        else
            *text = QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    default: *text = value.toString().toUtf8(); return true;
    }
}

// The positional '?' markers as PostgreSQL's $1, $2, … (a '?' inside a text, a quoted name or
// a comment stays as it is).
vcl::Result<QByteArray> numbered(const QString &text)
{
    const auto tokens = scanSql(text, SqlDialect::PostgreSql);
    if (!tokens)
        return vcl::ResultError(tokens.error());
    QString out;
    out.reserve(text.size() + 16);
    int number = 0;
    for (const SqlToken &token : *tokens) {
        const QStringView part = token.in(text);
        if (token.kind == SqlToken::Kind::Symbol && part == QLatin1String("?"))
            out += QLatin1Char('$') + QString::number(++number);
        else
            out += part;
    }
    return out.toUtf8();
}

PGconn *connectionOf(const QSqlDatabase &database)
{
    if (!database.driver() || !database.isOpen())
        return nullptr;
    // Qt's driver hands its PGconn* over under the name of libpq's struct behind it.
    const QVariant handle = database.driver()->handle();
    const bool pointer
        = handle.metaType().flags().testFlag(QMetaType::IsPointer) && handle.metaType().sizeOf() == int(sizeof(void *));
    if (!handle.isValid() || (!pointer && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace

class PostgreSqlRowsPrivate
{
public:
    ~PostgreSqlRowsPrivate()
    {
        if (running)
            stop();
    }

    // The database's text for a failed result (and the result cleared).
    QString failure(PGresult *result) const
    {
        QString why = result ? QString::fromUtf8(client().resultErrorMessage(result)).trimmed() : QString();
        if (result)
            client().clear(result);
        if (why.isEmpty())
            why = QString::fromUtf8(client().errorMessage(connection)).trimmed();
        return why.isEmpty() ? QStringLiteral("PostgreSQL did not answer") : why;
    }

    // Reads what the statement still sends, up to its end: the connection is idle again after.
    void drain()
    {
        while (PGresult *result = client().getResult(connection))
            client().clear(result);
        running = false;
    }

    // A statement left before its last row: what has come is read away, and a statement still
    // sending is cancelled first (a lookup's one row leaves only the end to read).
    void stop()
    {
        client().consumeInput(connection);
        while (!client().isBusy(connection)) {
            PGresult *result = client().getResult(connection);
            if (!result) {
                running = false;
                return;
            }
            client().clear(result);
        }
        if (void *request = client().getCancel(connection)) {
            char error[256] = {};
            client().cancel(request, error, int(sizeof error));
            client().freeCancel(request);
        }
        drain();
    }

    PGconn *connection = nullptr;
    QStringList columns;
    QVector<Column> kinds;
    // The statement runs: its rows, or its end, are still to be read.
    bool running = false;
};

PostgreSqlRows::PostgreSqlRows()
    : d(std::make_unique<PostgreSqlRowsPrivate>())
{
}

PostgreSqlRows::~PostgreSqlRows() = default;

RowReader::Opened PostgreSqlRows::open(const QSqlDatabase &database, const QString &text,
                                       const QVector<QVariant> &values)
{
    const auto declined = [] { return std::unique_ptr<RowReader>(); };
    PGconn *connection = connectionOf(database);
    // Only inside the caller's read-only transaction.
    if (!connection || !client().isLoaded() || client().transactionStatus(connection) != kInTransaction)
        return declined();
    QVector<QByteArray> texts(values.size());
    QVector<const char *> pointers(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        bool null = false;
        if (!parameterText(values.at(i), &texts[i], &null))
            return declined();
        pointers[i] = null ? nullptr : texts.at(i).constData();
    }
    const vcl::Result<QByteArray> statement = numbered(text);
    if (!statement)
        return vcl::ResultError(statement.error());

    std::unique_ptr<PostgreSqlRows> rows(new PostgreSqlRows);
    PostgreSqlRowsPrivate *d = rows->d.get();
    d->connection = connection;
    // The unnamed statement: planned for the values it runs with, as a statement Qt's driver
    // prepares is on its first runs, and its columns known before it runs.
    PGresult *result = client().prepare(connection, "", statement->constData(), int(values.size()), nullptr);
    if (!result || client().resultStatus(result) != kCommandOk)
        return vcl::ResultError(d->failure(result));
    client().clear(result);
    result = client().describePrepared(connection, "");
    if (!result || client().resultStatus(result) != kCommandOk)
        return vcl::ResultError(d->failure(result));
    const int count = client().nfields(result);
    bool carried = true;
    for (int i = 0; i < count && carried; ++i) {
        Column kind = Column::Text;
        carried = columnOf(client().ftype(result, i), &kind);
        d->kinds.append(kind);
        d->columns.append(QString::fromUtf8(client().fname(result, i)));
    }
    client().clear(result);
    if (!carried)
        return declined();

    // Row by row as the server sends them: the plan is the one the server picks for the whole
    // result (parallel workers included), and memory stays flat.
    if (!client().sendQueryPrepared(connection, "", int(values.size()), pointers.constData(), nullptr, nullptr, 0))
        return vcl::ResultError(d->failure(nullptr));
    d->running = true;
    if (!client().setSingleRowMode(connection)) {
        const QString why = d->failure(nullptr);
        d->drain();
        return vcl::ResultError(why);
    }
    return std::unique_ptr<RowReader>(std::move(rows));
}

const QStringList &PostgreSqlRows::columns() const
{
    return d->columns;
}

vcl::Result<bool> PostgreSqlRows::next(QVector<QVariant> *row)
{
    if (!d->running)
        return false;
    PGresult *result = client().getResult(d->connection);
    const int status = result ? client().resultStatus(result) : -1;
    if (status != kSingleTuple) {
        // The end (the last, empty result), or the statement failed.
        const QString why = status == kTuplesOk ? QString() : d->failure(result);
        if (status == kTuplesOk)
            client().clear(result);
        d->drain();
        if (!why.isEmpty())
            return vcl::ResultError(why);
        return false;
    }
    const int count = int(d->kinds.size());
    row->resize(count);
    QVariant *cells = row->data();
    for (int i = 0; i < count; ++i) {
        const Column kind = d->kinds.at(i);
        if (client().getisnull(result, 0, i))
            cells[i] = QVariant(metaTypeOf(kind));
        else
            cells[i] = valueOf(kind, client().getvalue(result, 0, i), client().getlength(result, 0, i));
    }
    client().clear(result);
    return true;
}

} // namespace kit
