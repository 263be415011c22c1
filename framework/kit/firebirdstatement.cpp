#include "firebirdstatement_p.h"

#include <QDate>
#include <QDateTime>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ibase.h>

namespace kit {

namespace {

// Read-only and read-committed: the engine starts such a transaction as already committed, so
// keeping it open holds back no garbage collection, and each statement run sees the latest
// commits. No wait: a read never queues behind a writer's lock.
constexpr char kReadingTransaction[]
    = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

constexpr short kOctets = 1; // the character set of binary text

// The days of the engine's calendar start on 17 November 1858.
const QDate kDayZero(1858, 11, 17);

// The client library, reached where Qt's Firebird driver has loaded it already: linking it in
// would make every user of the kit need it, and a run without it keeps working through Qt.
struct ClientLibrary
{
    decltype(&::isc_start_multiple) startMultiple = nullptr;
    decltype(&::isc_commit_transaction) commitTransaction = nullptr;
    decltype(&::isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&::isc_dsql_prepare) prepare = nullptr;
    decltype(&::isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&::isc_dsql_describe) describe = nullptr;
    decltype(&::isc_dsql_describe_bind) describeBind = nullptr;
    decltype(&::isc_dsql_execute) execute = nullptr;
    decltype(&::isc_dsql_fetch) fetch = nullptr;
    decltype(&::isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_vax_integer) vaxInteger = nullptr;

    bool isLoaded() const { return vaxInteger; }
};

// The library's functions, or none when it cannot be loaded.
const ClientLibrary &client()
{
    static const ClientLibrary library = [] {
        ClientLibrary functions;
        QLibrary file(QStringLiteral("fbclient"), 2);
        if (!file.load())
            return functions;
        const auto resolve = [&file](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            return function != nullptr;
        };
        const bool all = resolve(functions.startMultiple, "isc_start_multiple")
            && resolve(functions.commitTransaction, "isc_commit_transaction")
            && resolve(functions.rollbackTransaction, "isc_rollback_transaction")
            && resolve(functions.allocateStatement, "isc_dsql_allocate_statement")
            && resolve(functions.prepare, "isc_dsql_prepare") && resolve(functions.sqlInfo, "isc_dsql_sql_info")
            && resolve(functions.describe, "isc_dsql_describe")
            && resolve(functions.describeBind, "isc_dsql_describe_bind")
            && resolve(functions.execute, "isc_dsql_execute") && resolve(functions.fetch, "isc_dsql_fetch")
            && resolve(functions.freeStatement, "isc_dsql_free_statement")
            && resolve(functions.interpret, "fb_interpret") && resolve(functions.vaxInteger, "isc_vax_integer");
        return all ? functions : ClientLibrary();
    }();
    return library;
}

// One attachment's part in a transaction, as isc_start_multiple takes it.
struct TransactionPart
{
    isc_db_handle *database;
    long length;
    const char *parameters;
};

bool hasCode(const ISC_STATUS *status, ISC_STATUS code)
{
    // Pairs of an argument type and its value, up to isc_arg_end.
    for (const ISC_STATUS *at = status; *at != isc_arg_end; at += 2) {
        if (at[0] == isc_arg_gds && at[1] == code)
            return true;
    }
    return false;
}

QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (client().interpret(buffer, sizeof buffer, &vector))
        parts.append(QString::fromUtf8(buffer));
    return parts.isEmpty() ? QStringLiteral("unknown Firebird error") : parts.join(QStringLiteral(" - "));
}

struct SqldaDeleter
{
    void operator()(XSQLDA *sqlda) const { std::free(sqlda); }
};
using Sqlda = std::unique_ptr<XSQLDA, SqldaDeleter>;

Sqlda newSqlda(int count)
{
    const int n = count > 0 ? count : 1;
    Sqlda sqlda(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n))));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(n);
    return sqlda;
}

// The type of a typed null, as Qt's driver gives one for the column's type.
QMetaType typeOf(const XSQLVAR &var)
{
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING: return QMetaType::fromType<QString>();
    case SQL_SHORT:
    case SQL_LONG: return var.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64: return var.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QMetaType::fromType<double>();
    case SQL_TYPE_DATE: return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME: return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP: return QMetaType::fromType<QDateTime>();
    case SQL_BOOLEAN: return QMetaType::fromType<bool>();
    default: return {};
    }
}

bool isCarried(const XSQLVAR &var)
{
    const int type = var.sqltype & ~1;
    if ((type == SQL_TEXT || type == SQL_VARYING) && (var.sqlsubtype & 0xff) == kOctets)
        return false;
    return typeOf(var).isValid();
}

// As Qt's driver scales a numeric: times a power of ten (1.15 comes out a hair above it).
double scaled(qint64 value, short scale)
{
    return double(value) * std::pow(10.0, scale);
}

QTime timeOf(ISC_TIME time)
{
    // The engine counts tenths of a millisecond; Qt's driver keeps whole milliseconds.
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

QVariant valueOf(const XSQLVAR &var)
{
    if ((var.sqltype & 1) && *var.sqlind < 0)
        return QVariant(typeOf(var));
    const char *data = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_TEXT: return QString::fromUtf8(data, var.sqllen);
    case SQL_VARYING: {
        short length;
        std::memcpy(&length, data, sizeof length);
        return QString::fromUtf8(data + sizeof length, length);
    }
    case SQL_SHORT: {
        short value;
        std::memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? QVariant(scaled(value, var.sqlscale)) : QVariant(int(value));
    }
    case SQL_LONG: {
        ISC_LONG value;
        std::memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? QVariant(scaled(value, var.sqlscale)) : QVariant(int(value));
    }
    case SQL_INT64: {
        ISC_INT64 value;
        std::memcpy(&value, data, sizeof value);
        return var.sqlscale < 0 ? QVariant(scaled(value, var.sqlscale)) : QVariant(qlonglong(value));
    }
    case SQL_FLOAT: {
        float value;
        std::memcpy(&value, data, sizeof value);
        return double(value);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double value;
        std::memcpy(&value, data, sizeof value);
        return value;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE date;
        std::memcpy(&date, data, sizeof date);
        return kDayZero.addDays(date);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME time;
        std::memcpy(&time, data, sizeof time);
        return timeOf(time);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp;
        std::memcpy(&stamp, data, sizeof stamp);
        return QDateTime(kDayZero.addDays(stamp.timestamp_date), timeOf(stamp.timestamp_time));
    }
    case SQL_BOOLEAN: return *reinterpret_cast<const FB_BOOLEAN *>(data) != FB_FALSE;
    default: return {};
    }
}

// The attachment behind a connection of Qt's Firebird driver; 0 for any other connection.
isc_db_handle attachmentOf(const QSqlDatabase &database)
{
    if (!database.driver() || database.driverName() != QLatin1String("QIBASE") || !database.isOpen())
        return 0;
    const QVariant handle = database.driver()->handle();
    if (handle.metaType().sizeOf() != int(sizeof(isc_db_handle)) || handle.typeId() != QMetaType::UInt)
        return 0;
    return *static_cast<const isc_db_handle *>(handle.constData());
}

} // namespace

class FirebirdStatementPrivate
{
public:
    ~FirebirdStatementPrivate()
    {
        ISC_STATUS_ARRAY status;
        if (statement)
            client().freeStatement(status, &statement, DSQL_drop);
        if (transaction && client().commitTransaction(status, &transaction))
            client().rollbackTransaction(status, &transaction);
    }

    vcl::ResultError fail() const { return vcl::ResultError(statusText(status)); }

    // Room for each output column's value and null flag.
    void allocateOutput()
    {
        const auto slot = [](const XSQLVAR &var) {
            const qsizetype length = (var.sqltype & ~1) == SQL_VARYING ? var.sqllen + 2 : var.sqllen;
            return (length + 7) / 8 * 8; // every value on an 8-byte boundary
        };
        qsizetype size = 0;
        for (int i = 0; i < output->sqld; ++i)
            size += slot(output->sqlvar[i]);
        outputBuffer.resize(qMax<qsizetype>(size, 8));
        nulls.resize(output->sqld);
        char *at = outputBuffer.data();
        for (int i = 0; i < output->sqld; ++i) {
            XSQLVAR &var = output->sqlvar[i];
            var.sqldata = at;
            var.sqlind = &nulls[i];
            at += slot(var);
        }
    }

    vcl::Result<> bind(const QVector<QVariant> &values);
    // Execute and fetch every row; false with the reason in status.
    // The run's rows to sink, counted in *delivered.
    bool run(const LookupStatement::RowSink &sink, qsizetype *delivered);

    isc_db_handle attachment = 0;
    isc_tr_handle transaction = 0;
    isc_stmt_handle statement = 0;
    ISC_STATUS_ARRAY status{};
    Sqlda input;
    Sqlda output;
    QByteArray outputBuffer;
    QVector<short> nulls;
    // What the parameters of the current run point to.
    QVector<QByteArray> inputData;
    QVector<short> inputNulls;
    QStringList columns;
};

// Each value goes out in the type it has; the engine converts it to the parameter's own, as it
// does for Qt's driver (a text too long for its column is refused, never cut short).
vcl::Result<> FirebirdStatementPrivate::bind(const QVector<QVariant> &values)
{
    if (values.size() != input->sqld)
        return vcl::ResultError(
            QStringLiteral("the statement takes %1 parameters, %2 given").arg(input->sqld).arg(values.size()));
    inputData.resize(values.size());
    inputNulls.resize(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        XSQLVAR &var = input->sqlvar[i];
        QByteArray &data = inputData[i];
        const bool null = FirebirdStatement::isNull(value);
        inputNulls[i] = null ? -1 : 0;
        var.sqlind = &inputNulls[i];
        var.sqlscale = 0;
        var.sqlsubtype = 0;
        const auto put = [&](short type, const void *bytes, qsizetype size) {
            var.sqltype = short(type | 1);
            var.sqllen = short(size);
            data = QByteArray(static_cast<const char *>(bytes), size);
        };
        switch (null ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::Bool: {
            const FB_BOOLEAN flag = value.toBool() ? FB_TRUE : FB_FALSE;
            put(SQL_BOOLEAN, &flag, sizeof flag);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            const ISC_INT64 number = value.toLongLong();
            put(SQL_INT64, &number, sizeof number);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double number = value.toDouble();
            put(SQL_DOUBLE, &number, sizeof number);
            break;
        }
        case QMetaType::QDate: {
            const ISC_DATE date = ISC_DATE(kDayZero.daysTo(value.toDate()));
            put(SQL_TYPE_DATE, &date, sizeof date);
            break;
        }
        case QMetaType::QTime: {
            const ISC_TIME time = ISC_TIME(value.toTime().msecsSinceStartOfDay()) * 10;
            put(SQL_TYPE_TIME, &time, sizeof time);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime stamp = value.toDateTime();
            const ISC_TIMESTAMP parts{ISC_DATE(kDayZero.daysTo(stamp.date())),
                                      ISC_TIME(stamp.time().msecsSinceStartOfDay()) * 10};
            put(SQL_TIMESTAMP, &parts, sizeof parts);
            break;
        }
        default: {
            // Texts, and nulls (sent as a null text, which the engine takes for any type).
            const QByteArray text = null ? QByteArray() : value.toString().toUtf8();
            if (text.size() > 32765)
                return vcl::ResultError(QStringLiteral("parameter %1 is longer than the engine takes").arg(i + 1));
            const short length = short(text.size());
            data.resize(sizeof length + text.size());
            std::memcpy(data.data(), &length, sizeof length);
            std::memcpy(data.data() + sizeof length, text.constData(), text.size());
            var.sqltype = SQL_VARYING | 1;
            var.sqllen = qMax<short>(length, 1);
            var.sqlsubtype = 4; // UTF-8, the connection's character set
            break;
        }
        }
        var.sqldata = data.data();
    }
    return {};
}

FirebirdStatement::FirebirdStatement()
    : d(std::make_unique<FirebirdStatementPrivate>())
{
}

FirebirdStatement::~FirebirdStatement() = default;

LookupStatement::Prepared FirebirdStatement::prepare(const QSqlDatabase &database, const QString &text)
{
    const auto declined = [] { return std::unique_ptr<LookupStatement>(); };
    const isc_db_handle attachment = attachmentOf(database);
    const QByteArray sql = text.toUtf8();
    if (!attachment || sql.size() > 65535 || !client().isLoaded())
        return declined();
    std::unique_ptr<FirebirdStatement> statement(new FirebirdStatement);
    FirebirdStatementPrivate *d = statement->d.get();
    d->attachment = attachment;
    const auto refused = [&]() -> Prepared { return d->fail(); };
    TransactionPart part{&d->attachment, long(sizeof kReadingTransaction), kReadingTransaction};
    if (client().startMultiple(d->status, &d->transaction, 1, &part))
        return refused();
    if (client().allocateStatement(d->status, &d->attachment, &d->statement))
        return refused();
    d->output = newSqlda(16);
    if (client().prepare(d->status, &d->transaction, &d->statement, (unsigned short)sql.size(), sql.constData(),
                         SQL_DIALECT_V6, d->output.get()))
        return refused();

    const char items[] = {isc_info_sql_stmt_type};
    char info[16];
    if (client().sqlInfo(d->status, &d->statement, sizeof items, items, sizeof info, info))
        return refused();
    const int type = info[0] == isc_info_sql_stmt_type
        ? client().vaxInteger(info + 3, short(client().vaxInteger(info + 1, 2)))
        : 0;
    if (type != isc_info_sql_stmt_select)
        return declined();

    if (d->output->sqld > d->output->sqln) {
        d->output = newSqlda(d->output->sqld);
        if (client().describe(d->status, &d->statement, SQL_DIALECT_V6, d->output.get()))
            return refused();
    }
    for (int i = 0; i < d->output->sqld; ++i) {
        const XSQLVAR &var = d->output->sqlvar[i];
        if (!isCarried(var))
            return declined();
        d->columns.append(QString::fromUtf8(var.aliasname, var.aliasname_length));
    }
    d->allocateOutput();

    d->input = newSqlda(16);
    if (client().describeBind(d->status, &d->statement, SQL_DIALECT_V6, d->input.get()))
        return refused();
    if (d->input->sqld > d->input->sqln) {
        d->input = newSqlda(d->input->sqld);
        if (client().describeBind(d->status, &d->statement, SQL_DIALECT_V6, d->input.get()))
            return refused();
    }
    return std::unique_ptr<LookupStatement>(std::move(statement));
}

vcl::Result<> FirebirdStatement::read(const QVector<QVariant> &values, QStringList &columns, const RowSink &sink)
{
    if (vcl::Result<> bound = d->bind(values); !bound)
        return bound;
    columns = d->columns;
    qsizetype delivered = 0;
    if (d->run(sink, &delivered))
        return {};
    // The client library sends the close of the last run with the requests of this one; when
    // the connection broke since, the server answers the close with the breakage and the
    // execute with "cursor already open". Once more, with the cursor closed first, tells the
    // real reason (or reads the rows, where the close alone was amiss).
    if (delivered == 0 && hasCode(d->status, isc_dsql_cursor_open_err)) {
        ISC_STATUS_ARRAY ignored;
        client().freeStatement(ignored, &d->statement, DSQL_close);
        if (d->run(sink, &delivered))
            return {};
    }
    const vcl::ResultError why = d->fail();
    ISC_STATUS_ARRAY ignored;
    client().freeStatement(ignored, &d->statement, DSQL_close);
    return why;
}

bool FirebirdStatementPrivate::run(const LookupStatement::RowSink &sink, qsizetype *delivered)
{
    XSQLDA *parameters = input->sqld ? input.get() : nullptr;
    if (client().execute(status, &transaction, &statement, SQL_DIALECT_V6, parameters))
        return false;
    const int count = output->sqld;
    ISC_STATUS fetched;
    while ((fetched = client().fetch(status, &statement, SQL_DIALECT_V6, output.get())) == 0) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = valueOf(output->sqlvar[i]);
        sink(std::move(row));
        ++*delivered;
    }
    return fetched == 100 && !client().freeStatement(status, &statement, DSQL_close);
}

} // namespace kit
