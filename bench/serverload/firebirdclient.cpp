// The Firebird side of PreparedClient: the isc_dsql_* calls with one prepared statement.
#include "preparedclient.h"

#include "server.h"

#include <cstring>
#include <ibase.h>

namespace {

// Joins every message in the status vector with "; ", so two entries read as "first; second".
// fb_interpret moves the local pointer on with each call and returns 0 at the end, which stops the
// loop; the caller's vector stays untouched.
QString statusText(const ISC_STATUS *status)
{
    QString text;
    char line[512];
    const ISC_STATUS *at = status;
    while (fb_interpret(line, sizeof line, &at)) {
        if (!text.isEmpty())
            text += QLatin1String("; ");
        text += QString::fromUtf8(line);
    }
    return text;
}

// Zeroed, so fields the client doesn't set start at 0. sqln is the capacity, while Firebird
// reports the real count in sqld. The destructor releases it with std::free, matching calloc.
XSQLDA *newSqlda(int columns)
{
    auto *sqlda = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(columns)));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = short(columns);
    return sqlda;
}

class FirebirdClient : public PreparedClient
{
public:
    ~FirebirdClient() override
    {
        // Statement, transaction, then attachment: each depends on the next. A handle stays 0
        // until its call succeeds, so this also cleans up after an open() that stopped halfway.
        ISC_STATUS_ARRAY status;
        if (m_statement)
            isc_dsql_free_statement(status, &m_statement, DSQL_drop);
        if (m_transaction)
            isc_commit_transaction(status, &m_transaction);
        if (m_database)
            isc_detach_database(status, &m_database);
        std::free(m_input);
        std::free(m_output);
    }

    bool open(const Server &server, const QString &sql, QString *error)
    {
        // Host db, port 3050 and path a.fdb give "db/3050:a.fdb".
        const QByteArray path = (server.url.host() + QLatin1Char('/') + QString::number(server.url.port())
                                 + QLatin1Char(':') + server.url.path())
                                    .toUtf8();
        const QByteArray user = server.url.user().toUtf8(), password = server.password.toUtf8();
        QByteArray dpb;
        dpb += char(isc_dpb_version1);
        // Each item is a tag, a one-byte length and the bytes without a terminator: "UTF8" goes in
        // as its tag, 4 and four letters.
        const auto add = [&dpb](char tag, const QByteArray &value) {
            dpb += tag;
            dpb += char(value.size());
            dpb += value;
        };
        add(isc_dpb_user_name, user);
        add(isc_dpb_password, password);
        add(isc_dpb_lc_ctype, "UTF8");
        if (isc_attach_database(m_status, 0, path.constData(), &m_database, short(dpb.size()), dpb.constData()))
            return fail(error);
        // The transaction stays open across lookups. Read committed with record versions lets each
        // one read the latest committed rows, and nowait reports a conflict at once instead of
        // blocking.
        static const char tpb[]
            = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        if (isc_start_transaction(m_status, &m_transaction, 1, &m_database, short(sizeof tpb), tpb))
            return fail(error);
        if (isc_dsql_allocate_statement(m_status, &m_database, &m_statement))
            return fail(error);
        m_output = newSqlda(2);
        const QByteArray text = sql.toUtf8();
        if (isc_dsql_prepare(m_status, &m_transaction, &m_statement, 0, text.constData(), SQL_DIALECT_V6, m_output))
            return fail(error);
        m_input = newSqlda(2);
        if (isc_dsql_describe_bind(m_status, &m_statement, SQL_DIALECT_V6, m_input))
            return fail(error);
        // Checked before any sqlvar is used, because the loops here and in lookUp() assume exactly
        // two entries on both sides.
        if (m_output->sqld != 2 || m_input->sqld != 2) {
            *error = QStringLiteral("the company query should take 2 parameters and give 2 columns");
            return false;
        }
        // Replaces the described types with buffers inside this object, which therefore must stay
        // at one address while the statement lives.
        for (int i = 0; i < 2; ++i) {
            XSQLVAR &var = m_output->sqlvar[i];
            var.sqltype = SQL_VARYING | 1; // every column read as text, as a plain program does
            var.sqldata = m_columns[i];
            // The first two bytes of a varying value hold its length, which leaves 254 of the 256
            // for text.
            var.sqllen = short(sizeof m_columns[i] - 2);
            var.sqlind = &m_nulls[i];
        }
        return true;
    }

    // Appends to names without clearing it, so a failure during fetching can leave earlier rows
    // there.
    bool lookUp(const QByteArray &code, const QByteArray &all, QStringList *names, QString *error) override
    {
        const QByteArray *values[2] = {&code, &all};
        for (int i = 0; i < 2; ++i) {
            const short length = short(values[i]->size());
            std::memcpy(m_parameters[i], &length, sizeof length);
            std::memcpy(m_parameters[i] + 2, values[i]->constData(), length);
            XSQLVAR &var = m_input->sqlvar[i];
            var.sqltype = SQL_VARYING;
            var.sqlsubtype = 4; // UTF-8
            var.sqlscale = 0;
            var.sqldata = m_parameters[i];
            // The declared size is at least 1 even for empty text, whose own length prefix stays
            // 0. "04" has 2 in both places.
            var.sqllen = qMax<short>(length, 1);
            var.sqlind = nullptr;
        }
        if (isc_dsql_execute(m_status, &m_transaction, &m_statement, SQL_DIALECT_V6, m_input))
            return fail(error);
        ISC_STATUS fetched;
        // Zero means a row arrived; 100 means no more rows, and any other value is an error.
        while ((fetched = isc_dsql_fetch(m_status, &m_statement, SQL_DIALECT_V6, m_output)) == 0) {
            short length = 0;
            std::memcpy(&length, m_columns[1], sizeof length);
            names->append(QString::fromUtf8(m_columns[1] + 2, length));
        }
        // DSQL_close ends the cursor but keeps the statement prepared, so the next lookup can
        // execute it again. The destructor's DSQL_drop discards it altogether.
        if (fetched != 100 || isc_dsql_free_statement(m_status, &m_statement, DSQL_close))
            return fail(error);
        return true;
    }

private:
    bool fail(QString *error)
    {
        *error = statusText(m_status);
        return false;
    }

    // Shared by the calls of open() and lookUp(), so fail() has to read it before another call
    // overwrites it.
    ISC_STATUS_ARRAY m_status{};
    isc_db_handle m_database = 0;
    isc_tr_handle m_transaction = 0;
    isc_stmt_handle m_statement = 0;
    XSQLDA *m_input = nullptr;
    XSQLDA *m_output = nullptr;
    char m_columns[2][256];
    char m_parameters[2][64];
    short m_nulls[2] = {};
};

} // namespace

// On failure the client is destroyed on return, which releases whatever open() had acquired.
std::unique_ptr<PreparedClient> openFirebirdClient(const Server &server, const QString &sql, QString *error)
{
    auto client = std::make_unique<FirebirdClient>();
    if (!client->open(server, sql, error))
        return nullptr;
    return client;
}
