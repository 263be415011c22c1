// The PostgreSQL side of PreparedClient: libpq with one prepared statement.
#include "preparedclient.h"

#include "server.h"

#include <libpq-fe.h>

namespace {

class PostgresqlClient : public PreparedClient
{
public:
    ~PostgresqlClient() override
    {
        // libpq hands back a connection object even when connecting fails, and that too must be
        // finished.
        if (m_connection)
            PQfinish(m_connection);
    }

    bool open(const Server &server, const QString &sql, QString *error)
    {
        // Named variables keep the bytes alive while the values array points into them.
        const QByteArray host = server.url.host().toUtf8(), port = QByteArray::number(server.url.port()),
                         user = server.url.user().toUtf8(), password = server.password.toUtf8(),
                         database = server.url.path().toUtf8();
        // Keys and values pair up by position and both end at the null. The final 0 in the call
        // makes libpq take dbname literally, not as a connection string.
        const char *keys[] = {"host", "port", "user", "password", "dbname", nullptr};
        const char *values[] = {host.constData(),     port.constData(),     user.constData(),
                                password.constData(), database.constData(), nullptr};
        m_connection = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_connection) != CONNECTION_OK)
            return fail(error);
        // The statement lives on the server under the name "company", which lookUp() must repeat.
        // Null parameter types leave the server to infer them.
        PGresult *prepared = PQprepare(m_connection, "company", sql.toUtf8().constData(), 2, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        return ok || fail(error);
    }

    bool lookUp(const QByteArray &code, const QByteArray &all, QStringList *names, QString *error) override
    {
        // Parameters travel as zero-terminated text, so an empty one arrives as an empty string,
        // not as NULL.
        const char *values[] = {code.constData(), all.constData()};
        PGresult *result = PQexecPrepared(m_connection, "company", 2, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
        if (ok) {
            for (int row = 0, rows = PQntuples(result); row < rows; ++row)
                names->append(QString::fromUtf8(PQgetvalue(result, row, 1), PQgetlength(result, row, 1)));
        }
        // Cleared on success and failure alike; fail() can still follow, since it takes its
        // message from the connection, not the result.
        PQclear(result);
        return ok || fail(error);
    }

private:
    bool fail(QString *error)
    {
        *error = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        return false;
    }

    PGconn *m_connection = nullptr;
};

} // namespace

// A failed open() has filled *error before the client is destroyed here.
std::unique_ptr<PreparedClient> openPostgresqlClient(const Server &server, const QString &sql, QString *error)
{
    auto client = std::make_unique<PostgresqlClient>();
    if (!client->open(server, sql, error))
        return nullptr;
    return client;
}
