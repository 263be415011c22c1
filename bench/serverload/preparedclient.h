#pragma once

#include <QString>
#include <QStringList>
#include <memory>

struct Server;

// The yardstick of one lookup on a server: a minimal client of the server's own library that
// prepares the company query once and then, per lookup, binds the code, executes and fetches
// the names, as a hand-written program would (fbclient's isc_dsql_* calls in one read-only
// read-committed transaction kept open, as the kit keeps its own; libpq's PQprepare and
// PQexecPrepared).
class PreparedClient
{
public:
    virtual ~PreparedClient() = default;
    // The second column of every row for the two parameters; false with the reason in *error.
    virtual bool lookUp(const QByteArray &code, const QByteArray &all, QStringList *names, QString *error) = 0;
};

// Connected and prepared (sql with '?' for Firebird, '$1' for PostgreSQL); null with the
// reason in *error.
std::unique_ptr<PreparedClient> openFirebirdClient(const Server &server, const QString &sql, QString *error);
std::unique_ptr<PreparedClient> openPostgresqlClient(const Server &server, const QString &sql, QString *error);
