// Lookups against the Firebird and PostgreSQL servers under load: 20 clients, each on its own
// connection as the reading user, run the company lookup (by code and list-all) and the history
// list, kept prepared and read as the kit's query reads them, for a bounded time and check
// every answer against the demo data. Then one lookup's latency through the kit's query against
// the same SQL through a minimal client of fbclient / libpq that keeps it prepared, in turn.
//
//   eval "$(scripts/test-servers start build/testtmp/servers)"
//   build/bin/bench_serverload [--clients 20] [--seconds 5]
//   scripts/test-servers stop build/testtmp/servers
#include "../common/benchtiming.h"
#include "preparedclient.h"
#include "server.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <kit/adoibquery.h>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <kit/lookupstatement_p.h>
#include <vcl/dataset.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace {

// The company query as the screen defines it, with its parameters by position.
const QString kCompanySql = QStringLiteral("SELECT\n  CDEMPRESA, NMEMPRESA\nFROM\n  EMPRESA\nWHERE\n"
                                           "  ((CDEMPRESA = ?) OR ('T'= ? ))\nORDER BY CDEMPRESA");
const QString kHistorySql = QStringLiteral("SELECT CDHISTPADR, DSHISTPADR\nFROM HISTPADR\nORDER BY CDHISTPADR");
const QStringList kCompanies = {QStringLiteral("Comércio Exemplo Ltda"), QStringLiteral("Indústria Modelo S.A."),
                                QStringLiteral("Serviços Alfa Ltda"), QStringLiteral("Agropecuária São João Ltda")};
constexpr int kHistories = 15;

bool openConnection(QSqlDatabase *db, const Server &server, const QString &name, QString *error)
{
    const bool firebird = server.url.kind() == DatabaseUrl::Kind::Firebird;
    *db = QSqlDatabase::addDatabase(firebird ? QStringLiteral("QIBASE") : QStringLiteral("QPSQL"), name);
    db->setHostName(server.url.host());
    if (server.url.port() >= 0)
        db->setPort(server.url.port());
    db->setUserName(server.url.user());
    db->setPassword(server.password);
    db->setDatabaseName(server.url.path());
    if (firebird)
        db->setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db->open()) {
        *error = db->lastError().text();
        return false;
    }
    return true;
}

// A statement kept prepared as the kit's query keeps one: read through the database's own
// library where the kit has a reader for it (Firebird), through Qt's driver elsewhere.
class KeptStatement
{
public:
    bool prepare(const QSqlDatabase &db, const QString &sql, QString *error)
    {
        kit::LookupStatement::Prepared prepared = kit::LookupStatement::prepare(db, sql);
        if (!prepared) {
            *error = prepared.error();
            return false;
        }
        m_reader = std::move(*prepared);
        if (m_reader)
            return true;
        m_query = std::make_unique<QSqlQuery>(db);
        m_query->setForwardOnly(true);
        if (m_query->prepare(sql))
            return true;
        *error = m_query->lastError().text();
        return false;
    }

    // The second column of every row; false with the reason in *error.
    bool run(const QVector<QVariant> &values, QStringList *names, QString *error)
    {
        if (m_reader) {
            QStringList columns;
            QVector<QVector<QVariant>> rows;
            if (const vcl::Result<> read = m_reader->read(values, columns, rows); !read) {
                *error = read.error();
                return false;
            }
            for (const QVector<QVariant> &row : std::as_const(rows))
                names->append(row.value(1).toString());
            return true;
        }
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query->bindValue(int(i), values.at(i));
        if (m_query->exec()) {
            while (m_query->next())
                names->append(m_query->value(1).toString());
        }
        if (!m_query->lastError().isValid())
            return true;
        *error = m_query->lastError().text();
        return false;
    }

private:
    std::unique_ptr<kit::LookupStatement> m_reader;
    std::unique_ptr<QSqlQuery> m_query;
};

// The lookups one client runs in turn, each statement prepared once.
class Lookups
{
public:
    bool prepare(const QSqlDatabase &db, QString *error)
    {
        return m_company.prepare(db, kCompanySql, error) && m_history.prepare(db, kHistorySql, error);
    }

    enum class Answer { Right, Wrong, Failed };
    Answer lookUp(int step, QString *error)
    {
        const int kind = step % 6;
        QStringList names;
        if (kind == 5) {
            if (!m_history.run({}, &names, error))
                return Answer::Failed;
            return names.size() == kHistories ? Answer::Right : Answer::Wrong;
        }
        const bool all = kind == 4;
        const QVector<QVariant> values = {all ? QString(QLatin1String("")) : QStringLiteral("0%1").arg(kind + 1),
                                          all ? QStringLiteral("T") : QString(QLatin1String(""))};
        if (!m_company.run(values, &names, error))
            return Answer::Failed;
        return (all ? names == kCompanies : names == QStringList{kCompanies.at(kind)}) ? Answer::Right : Answer::Wrong;
    }

private:
    KeptStatement m_company;
    KeptStatement m_history;
};

class Client : public QThread
{
public:
    Client(const Server &server, int number, qint64 deadlineMs)
        : m_server(server)
        , m_number(number)
        , m_deadlineMs(deadlineMs)
    {
    }
    int answers = 0;
    int wrong = 0;
    int errors = 0;
    QString firstError;

protected:
    void run() override
    {
        const QString name = QStringLiteral("load-%1").arg(m_number);
        {
            QSqlDatabase db;
            QString error;
            if (!openConnection(&db, m_server, name, &error)) {
                ++errors;
                firstError = error;
            } else {
                lookUpUntilTheDeadline(db);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    // Lookups until the deadline; the statements go before the connection closes.
    void lookUpUntilTheDeadline(QSqlDatabase &db)
    {
        Lookups lookups;
        QString error;
        if (!lookups.prepare(db, &error)) {
            ++errors;
            firstError = error;
            return;
        }
        QElapsedTimer timer;
        timer.start();
        for (int step = m_number; timer.elapsed() < m_deadlineMs; ++step) {
            switch (lookups.lookUp(step, &error)) {
            case Lookups::Answer::Right: break;
            case Lookups::Answer::Wrong: ++wrong; break;
            case Lookups::Answer::Failed:
                ++errors;
                if (firstError.isEmpty())
                    firstError = error;
                break;
            }
            ++answers;
        }
    }

    Server m_server;
    int m_number;
    qint64 m_deadlineMs;
};

void load(const Server &server, int clients, int seconds)
{
    std::vector<std::unique_ptr<Client>> threads;
    for (int i = 0; i < clients; ++i)
        threads.push_back(std::make_unique<Client>(server, i, seconds * 1000));
    QElapsedTimer timer;
    timer.start();
    for (auto &client : threads)
        client->start();
    int answers = 0, wrong = 0, errors = 0;
    QString firstError;
    for (auto &client : threads) {
        client->wait();
        answers += client->answers;
        wrong += client->wrong;
        errors += client->errors;
        if (firstError.isEmpty())
            firstError = client->firstError;
    }
    const double elapsed = timer.nsecsElapsed() / 1e9;
    std::printf("%-16s %d clients, %.1f s: %.0f answers/s, %d wrong answers, %d errors%s%s\n", qPrintable(server.name),
                clients, elapsed, answers / elapsed, wrong, errors, firstError.isEmpty() ? "" : ": ",
                qPrintable(firstError.simplified()));
}

// The kit's query on the shared connection, as the screen runs the company lookup.
class KitLookup
{
public:
    bool open(const Server &server)
    {
        try {
            m_module.open(server.url, server.password);
        } catch (const Exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(server.name), qPrintable(e.Message()));
            return false;
        }
        m_query.SetName(QStringLiteral("qryEmpresa"));
        m_query.SetSQL(kCompanySql.split(QLatin1Char('\n'))
                           .replaceInStrings(QStringLiteral("= ?) OR ('T'= ? )"),
                                             QStringLiteral("= :P_CDEMPRESA) OR ('T'= :P_TCDEMPRESA )")));
        m_query.Params()
            ->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptUnknown)
            ->SetAsString(QStringLiteral("04"));
        m_query.Params()
            ->CreateParam(TParam::ftString, QStringLiteral("P_TCDEMPRESA"), TParam::ptUnknown)
            ->SetAsString(QString());
        return true;
    }

    // Per-lookup time of count lookups, in ms; -1 when one failed or found the wrong row.
    double timeMs(int count)
    {
        bool right = true;
        const double ms = benchtiming::timeMs([&] {
            try {
                for (int i = 0; i < count; ++i) {
                    m_query.Close();
                    m_query.Open();
                }
                right = m_query.Query()->RecordCount() == 1
                    && m_query.Query()->currentValue(1).toString() == kCompanies.at(3);
            } catch (const Exception &e) {
                std::fprintf(stderr, "kit query: %s\n", qPrintable(e.Message()));
                right = false;
            }
        });
        return right ? ms / count : -1;
    }

private:
    TdtmDBGeral m_module;
    TADOIBQuery m_query;
};

// Per-lookup time of count lookups through the minimal client, in ms; -1 when one failed or
// found the wrong row.
double preparedClientMs(PreparedClient &client, int count)
{
    bool right = true;
    QString error;
    const double ms = benchtiming::timeMs([&] {
        for (int i = 0; i < count && right; ++i) {
            QStringList names;
            right = client.lookUp("04", "", &names, &error) && names == QStringList{kCompanies.at(3)};
        }
    });
    if (!right)
        std::fprintf(stderr, "minimal client: %s\n", error.isEmpty() ? "wrong answer" : qPrintable(error));
    return right ? ms / count : -1;
}

// One lookup through the kit's query against the same SQL through a minimal client of the
// server's own library that keeps its statement prepared, the two sides in turn after a
// warm-up round.
void latency(const Server &server, int lookups, int runs)
{
    KitLookup kit;
    if (!kit.open(server))
        return;
    const bool firebird = server.url.kind() == DatabaseUrl::Kind::Firebird;
    QString error;
    QString sql = kCompanySql;
    if (!firebird)
        sql.replace(QStringLiteral("= ?) OR ('T'= ? )"), QStringLiteral("= $1) OR ('T'= $2 )"));
    const std::unique_ptr<PreparedClient> client
        = firebird ? openFirebirdClient(server, sql, &error) : openPostgresqlClient(server, sql, &error);
    if (!client) {
        std::printf("%-16s one company lookup: the minimal client failed: %s\n", qPrintable(server.name),
                    qPrintable(error));
        return;
    }
    const benchtiming::Pair pair = benchtiming::alternate(
        1, runs, [&] { return kit.timeMs(lookups); }, [&] { return preparedClientMs(*client, lookups); });
    const char *baseline = firebird ? "fbclient" : "libpq";
    if (pair.ours.contains(-1) || pair.baseline.contains(-1)) {
        std::printf("%-16s one company lookup: failed (%s)\n", qPrintable(server.name),
                    pair.ours.contains(-1) ? "kit query" : baseline);
        return;
    }
    std::printf("%-16s one company lookup: kit query against %s kept prepared\n", qPrintable(server.name), baseline);
    benchtiming::printFigure(
        "serverload",
        firebird ? QStringLiteral("firebird_lookup_latency") : QStringLiteral("postgresql_lookup_latency"), pair, 1.5);
}

int option(const QStringList &arguments, const QString &name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int clients = option(arguments, QStringLiteral("--clients"), 20);
    const int seconds = option(arguments, QStringLiteral("--seconds"), 5);
    QList<Server> servers;
    for (const auto &[name, variable] : {std::pair{"firebird server", "CONTABIL_TEST_FIREBIRD_SERVER"},
                                         std::pair{"postgresql", "CONTABIL_TEST_POSTGRESQL"}}) {
        Server server{QLatin1String(name),
                      qEnvironmentVariable(variable),
                      qEnvironmentVariable(qPrintable(QLatin1String(variable) + QStringLiteral("_PASSWORD"))),
                      {}};
        if (server.address.isEmpty()) {
            std::printf("%-16s skipped: %s is not set (eval \"$(scripts/test-servers start DIR)\")\n", name, variable);
            continue;
        }
        const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(server.address);
        if (!url) {
            std::printf("%-16s skipped: %s\n", name, qPrintable(url.error()));
            continue;
        }
        server.url = *url;
        servers.append(server);
    }
    for (const Server &server : std::as_const(servers))
        load(server, clients, seconds);
    for (const Server &server : std::as_const(servers))
        latency(server, 200, seconds > 1 ? 9 : 5);
    return 0;
}
