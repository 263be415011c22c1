/*
 * Settles whether a text is a plain read by asking the engine, then the text itself.
 * isFirebirdSelect takes the attachment from Qt's driver, prepares the text in a short
 * transaction, reads back the statement type and compares it with what firstWord finds. Calls to
 * the engine go through a table of function pointers that client() fills once per process. The
 * statement and the transaction are released before the verdict, whichever step failed.
 */
#include "firebirdstatementkind_p.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>
#include <ibase.h>

namespace kit {

namespace {

// Passed with its sizeof as the length, since no terminator ends it; the version byte has to come
// first.
constexpr char kReadOnly[]
    = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

// The client library where Qt's Firebird driver has loaded it already.
struct Client
{
    decltype(&::isc_start_multiple) startMultiple = nullptr;
    decltype(&::isc_rollback_transaction) rollbackTransaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) allocateStatement = nullptr;
    decltype(&::isc_dsql_prepare) prepare = nullptr;
    decltype(&::isc_dsql_sql_info) sqlInfo = nullptr;
    decltype(&::isc_dsql_free_statement) freeStatement = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
    decltype(&::isc_vax_integer) vaxInteger = nullptr;
};

// Null when the library or one of its functions is not found. The static is filled on the first
// call, so a failed load is not tried again.
const Client *client()
{
    static const Client library = [] {
        Client functions;
        QLibrary file(QStringLiteral("fbclient"), 2);
        if (!file.load())
            return Client();
        const auto resolve = [&file](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            return function != nullptr;
        };
        const bool all = resolve(functions.startMultiple, "isc_start_multiple")
            && resolve(functions.rollbackTransaction, "isc_rollback_transaction")
            && resolve(functions.allocateStatement, "isc_dsql_allocate_statement")
            && resolve(functions.prepare, "isc_dsql_prepare") && resolve(functions.sqlInfo, "isc_dsql_sql_info")
            && resolve(functions.freeStatement, "isc_dsql_free_statement")
            && resolve(functions.interpret, "fb_interpret") && resolve(functions.vaxInteger, "isc_vax_integer");
        // All or nothing: one missing function empties the whole table, which lets the test of
        // vaxInteger below stand for every pointer.
        return all ? functions : Client();
    }();
    return library.vaxInteger ? &library : nullptr;
}

QString statusText(const Client &api, const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    // Each call moves vector on to the next message and returns 0 after the last, so the loop
    // works on a copy of the pointer.
    while (api.interpret(buffer, sizeof buffer, &vector))
        parts.append(QString::fromUtf8(buffer));
    return parts.isEmpty() ? QStringLiteral("unknown Firebird error") : parts.join(QStringLiteral(" - "));
}

// The first word of the text, past blanks and comments.
QString firstWord(const QString &text)
{
    // For "-- x", a line break and " select a" this gives "SELECT". An unclosed comment runs to
    // the end and gives an empty word, as does a text that opens with a parenthesis.
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.at(at).isSpace()) {
            ++at;
        } else if (text.mid(at, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            at = end < 0 ? text.size() : end + 1;
        } else if (text.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = at;
    while (end < text.size() && (text.at(end).isLetter() || text.at(end) == QLatin1Char('_')))
        ++end;
    return text.mid(at, end - at).toUpper();
}

// isc_start_multiple reads this through an untyped pointer, so the order and types of the fields
// must stay as they are.
struct TransactionPart
{
    isc_db_handle *database;
    long length;
    const char *parameters;
};

} // namespace

vcl::Result<> isFirebirdSelect(const QSqlDatabase &database, const QString &text)
{
    const Client *api = client();
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // The cast below is sound only for an unsigned int of the handle's size; without a driver the
    // variant is invalid and stops here.
    if (!api || handle.metaType().sizeOf() != int(sizeof(isc_db_handle)) || handle.typeId() != QMetaType::UInt)
        return vcl::ResultError(QStringLiteral("a biblioteca cliente do Firebird não diz o que a consulta faz"));
    isc_db_handle attachment = *static_cast<const isc_db_handle *>(handle.constData());
    ISC_STATUS_ARRAY status;
    isc_tr_handle transaction = 0;
    TransactionPart part{&attachment, long(sizeof kReadOnly), kReadOnly};
    if (api->startMultiple(status, &transaction, 1, &part))
        return vcl::ResultError(statusText(*api, status));
    isc_stmt_handle statement = 0;
    const QByteArray sql = text.toUtf8();
    int type = 0;
    // Length 0 tells the engine that the text ends at its null byte. When allocation fails,
    // prepare is skipped and status keeps the first error.
    bool prepared = !api->allocateStatement(status, &attachment, &statement)
        && !api->prepare(status, &transaction, &statement, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
    if (prepared) {
        const char items[] = {isc_info_sql_stmt_type};
        char info[16] = {};
        prepared = !api->sqlInfo(status, &statement, sizeof items, items, sizeof info, info);
        // The reply is the item byte, a two-byte length, then the value: a length of 4 means four
        // bytes from info + 3. Any other reply leaves type at 0, which is refused below.
        if (prepared && info[0] == isc_info_sql_stmt_type)
            type = int(api->vaxInteger(info + 3, short(api->vaxInteger(info + 1, 2))));
    }
    // Taken before the cleanup, whose calls report into a status array of their own so that they
    // cannot replace the reason.
    const QString why = prepared ? QString() : statusText(*api, status);
    ISC_STATUS_ARRAY ignored;
    if (statement)
        api->freeStatement(ignored, &statement, DSQL_drop);
    api->rollbackTransaction(ignored, &transaction);
    if (!prepared)
        return vcl::ResultError(why);
    // A block that hands out rows is typed a SELECT too, and may write before each row.
    const QString word = firstWord(text);
    if (type != isc_info_sql_stmt_select || (word != QLatin1String("SELECT") && word != QLatin1String("WITH")))
        return vcl::ResultError(QStringLiteral("o banco de dados não toma a consulta por uma leitura (SELECT)"));
    return {};
}

} // namespace kit
