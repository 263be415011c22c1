/*
 * Finds out whether the login of an ODBC connection can write. odbcWriting() takes the native
 * handle from Qt's driver and asks for the data source's read-only flag; failing that,
 * fromPrivileges() walks the listed table rights until one that writes turns up. The functions
 * come from the driver manager library, resolved once per process. A step that cannot be carried
 * out ends in Unknown, with the reason in detail.
 */
#include "odbcprivileges_p.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <cstdint>

namespace kit {

namespace {

// The few ODBC calls used here, reached in the driver manager that Qt's ODBC driver has loaded
// (declared here: the kit needs no ODBC headers to build). 64-bit unixODBC: SQLLEN is 64 bits.
using SqlHandle = void *;
using SqlReturn = short;
using SqlLen = std::int64_t;
// Values fixed by the ODBC interface and handed to the driver manager as they are, not settings to
// tune.
constexpr short kHandleStatement = 3;
constexpr unsigned short kInfoDataSourceReadOnly = 25;
constexpr unsigned short kInfoUserName = 47;
constexpr short kCharType = 1;
constexpr short kNullTerminated = -3;
constexpr SqlReturn kNoData = 100;

bool succeeded(SqlReturn code)
{
    // 0 is plain success and 1 is success with a diagnostic, such as a value cut to fit its
    // buffer. The end of the rows, 100, is not a success, and that ends the fetch loop.
    return code == 0 || code == 1;
}

// The functions are found by name at run time, so the compiler cannot check these signatures
// against the library; they must match its C interface exactly.
struct DriverManager
{
    SqlReturn (*getInfo)(SqlHandle, unsigned short, void *, short, short *) = nullptr;
    SqlReturn (*allocHandle)(short, SqlHandle, SqlHandle *) = nullptr;
    SqlReturn (*freeHandle)(short, SqlHandle) = nullptr;
    SqlReturn (*tablePrivileges)(SqlHandle, unsigned char *, short, unsigned char *, short, unsigned char *, short)
        = nullptr;
    SqlReturn (*fetch)(SqlHandle) = nullptr;
    SqlReturn (*getData)(SqlHandle, unsigned short, short, void *, SqlLen, SqlLen *) = nullptr;
};

const DriverManager *driverManager()
{
    // Resolved at the first call only; a failed load is remembered too and not tried again while
    // the process runs.
    static const DriverManager manager = [] {
        DriverManager functions;
        QLibrary file(QStringLiteral("odbc"), 2);
        // Destroying the QLibrary object does not unload the library, so the pointers stay good
        // after this function returns.
        if (!file.load())
            return DriverManager();
        const auto resolve = [&file](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            return function != nullptr;
        };
        const bool all = resolve(functions.getInfo, "SQLGetInfo") && resolve(functions.allocHandle, "SQLAllocHandle")
            && resolve(functions.freeHandle, "SQLFreeHandle")
            && resolve(functions.tablePrivileges, "SQLTablePrivileges") && resolve(functions.fetch, "SQLFetch")
            && resolve(functions.getData, "SQLGetData");
        // All or nothing: with one function missing the whole table is dropped, and the null
        // getData below tells so.
        return all ? functions : DriverManager();
    }();
    return manager.getData ? &manager : nullptr;
}

QString infoText(const DriverManager &api, SqlHandle connection, unsigned short item)
{
    char buffer[256] = {};
    short length = 0;
    // A reply longer than the buffer arrives cut to 255 bytes and still counts as a success.
    if (!succeeded(api.getInfo(connection, item, buffer, short(sizeof buffer), &length)))
        return {};
    return QString::fromUtf8(buffer).trimmed();
}

QString column(const DriverManager &api, SqlHandle statement, unsigned short index)
{
    char buffer[512] = {};
    SqlLen length = 0;
    // A negative length is how ODBC reports a NULL column; it is read as an empty text.
    if (!succeeded(api.getData(statement, index, kCharType, buffer, SqlLen(sizeof buffer), &length)) || length < 0)
        return {};
    return QString::fromUtf8(buffer).trimmed();
}

// Rights that change nothing: reading, and naming a table in a constraint of one's own.
bool isReadingRight(const QString &privilege)
{
    return privilege.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
        || privilege.compare(QLatin1String("REFERENCES"), Qt::CaseInsensitive) == 0;
}

OdbcWriting fromPrivileges(const DriverManager &api, SqlHandle connection)
{
    // An empty name, when the driver gives none, turns off the grantee filter below.
    const QString user = infoText(api, connection, kInfoUserName);
    SqlHandle statement = nullptr;
    if (!succeeded(api.allocHandle(kHandleStatement, connection, &statement)))
        return {OdbcWriting::Verdict::Unknown, QStringLiteral("o controlador não deu onde perguntar pelos direitos")};
    // The pattern matches all tables. It is an array because the ODBC function takes a pointer to
    // non-const characters.
    unsigned char everyTable[] = "%";
    OdbcWriting result{OdbcWriting::Verdict::Unknown,
                       QStringLiteral("o controlador não lista os direitos nas tabelas")};
    if (succeeded(api.tablePrivileges(statement, nullptr, 0, nullptr, 0, everyTable, kNullTerminated))) {
        int listed = 0;
        SqlReturn fetched;
        while (succeeded(fetched = api.fetch(statement))) {
            // Result columns count from 1: 3 is the table, 5 the grantee and 6 the right.
            const QString grantee = column(api, statement, 5);
            // Rights of other logins do not matter; a driver that names nobody speaks of this one.
            if (!user.isEmpty() && !grantee.isEmpty() && grantee.compare(user, Qt::CaseInsensitive) != 0
                && grantee.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) != 0)
                continue;
            // Only rows that concern this login are counted, so a listing made up of other logins'
            // rights stays Unknown.
            ++listed;
            const QString privilege = column(api, statement, 6);
            // A right that is not known as a reading one counts as writing, so an unfamiliar name
            // leads to CanWrite and never to ReadOnly.
            if (!isReadingRight(privilege)) {
                result = {OdbcWriting::Verdict::CanWrite,
                          QStringLiteral("%1 na tabela %2").arg(privilege, column(api, statement, 3))};
                break;
            }
        }
        // ReadOnly needs a listing read to its very end with at least one row in it. Three SELECT
        // rows followed by kNoData give ReadOnly; a fetch error after two of them leaves Unknown.
        if (result.verdict == OdbcWriting::Verdict::Unknown && fetched == kNoData && listed > 0)
            result = {OdbcWriting::Verdict::ReadOnly, QString()};
    }
    // Each path after the allocation comes through here, the break above included.
    api.freeHandle(kHandleStatement, statement);
    return result;
}

} // namespace

OdbcWriting odbcWriting(const QSqlDatabase &database)
{
    const DriverManager *api = driverManager();
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // The variant's content is about to be read as a pointer, so its type must at least have the
    // size of one.
    if (!api || !handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SqlHandle)))
        return {OdbcWriting::Verdict::Unknown, QStringLiteral("o controlador ODBC não dá acesso à conexão")};
    // The variant holds the handle by value. The connection still belongs to Qt's driver and is
    // not freed here.
    SqlHandle connection = *static_cast<SqlHandle const *>(handle.constData());
    if (!connection)
        return {OdbcWriting::Verdict::Unknown, QStringLiteral("o controlador ODBC não dá acesso à conexão")};
    // Any other answer, an empty one included, proves nothing and leads on to the table rights.
    if (infoText(*api, connection, kInfoDataSourceReadOnly).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        return {OdbcWriting::Verdict::ReadOnly, QString()};
    return fromPrivileges(*api, connection);
}

} // namespace kit
