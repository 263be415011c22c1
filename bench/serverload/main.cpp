// Lookups against the Firebird and PostgreSQL servers under load: 20 clients, each on its own
// connection as the reading user, run the company lookup (by code and list-all) and the history
// list for a bounded time and check every answer against the demo data. Then one lookup's
// latency through the kit's query against the same SQL through psql / isql-fb.
//
//   eval "$(scripts/test-servers start build/testtmp/servers)"
//   build/bin/bench_serverload [--clients 20] [--seconds 5]
//   scripts/test-servers stop build/testtmp/servers
#include "../common/benchtiming.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>
#include <kit/adoibquery.h>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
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

struct Server
{
    QString name;
    QString address;
    QString password;
    DatabaseUrl url;
};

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

// One answer: true when the rows are the expected ones.
bool lookUp(QSqlQuery &query, int step)
{
    const int kind = step % 6;
    if (kind == 5) {
        if (!query.exec(kHistorySql))
            return false;
        int rows = 0;
        while (query.next())
            ++rows;
        return rows == kHistories;
    }
    const bool all = kind == 4;
    if (!query.prepare(kCompanySql))
        return false;
    query.addBindValue(all ? QString(QLatin1String("")) : QStringLiteral("0%1").arg(kind + 1));
    query.addBindValue(all ? QStringLiteral("T") : QString(QLatin1String("")));
    if (!query.exec())
        return false;
    QStringList names;
    while (query.next())
        names.append(query.value(1).toString());
    return all ? names == kCompanies : names == QStringList{kCompanies.at(kind)};
}

class Client : public QThread
{
public:
    Client(const Server &server, int number, qint64 deadlineMs)
        : m_server(server), m_number(number), m_deadlineMs(deadlineMs)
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
    // Lookups until the deadline; the query goes before the connection closes.
    void lookUpUntilTheDeadline(QSqlDatabase &db)
    {
        QSqlQuery query(db);
        QElapsedTimer timer;
        timer.start();
        for (int step = m_number; timer.elapsed() < m_deadlineMs; ++step) {
            if (!lookUp(query, step)) {
                if (query.lastError().isValid()) {
                    ++errors;
                    if (firstError.isEmpty())
                        firstError = query.lastError().text();
                } else {
                    ++wrong;
                }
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
    std::printf("%-16s %d clients, %.1f s: %.0f answers/s, %d wrong answers, %d errors%s%s\n", qPrintable(server.name), clients,
                elapsed, answers / elapsed, wrong, errors, firstError.isEmpty() ? "" : ": ",
                qPrintable(firstError.simplified()));
}

// Per-lookup time of the kit's query on the shared connection, in ms (median of rounds).
double kitLatencyMs(const Server &server, int lookups)
{
    TdtmDBGeral module;
    try {
        module.open(server.url, server.password);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(server.name), qPrintable(e.Message()));
        return -1;
    }
    TADOIBQuery query;
    query.SetName(QStringLiteral("qryEmpresa"));
    query.SetSQL(kCompanySql.split(QLatin1Char('\n')).replaceInStrings(QStringLiteral("= ?) OR ('T'= ? )"),
                                                                      QStringLiteral("= :P_CDEMPRESA) OR ('T'= :P_TCDEMPRESA )")));
    query.Params()->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptUnknown)->SetAsString(QStringLiteral("04"));
    query.Params()->CreateParam(TParam::ftString, QStringLiteral("P_TCDEMPRESA"), TParam::ptUnknown)->SetAsString(QString());
    QVector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        rounds.append(benchtiming::timeMs([&] {
                          for (int i = 0; i < lookups; ++i) {
                              query.Close();
                              query.Open();
                          }
                      })
                      / lookups);
    }
    return benchtiming::median(rounds);
}

// The client's run of count lookups in one session, in ms; -1 when it failed.
double clientRunMs(const Server &server, int count)
{
    const bool firebird = server.url.kind() == DatabaseUrl::Kind::Firebird;
    QTemporaryFile script;
    if (!script.open())
        return -1;
    QByteArray text;
    if (firebird) {
        text += "SET NAMES UTF8;\nCONNECT '" + (server.url.host() + QLatin1Char('/') + QString::number(server.url.port())
                                                + QLatin1Char(':') + server.url.path()).toUtf8() + "';\n";
    }
    for (int i = 0; i < count; ++i)
        text += "SELECT CDEMPRESA, NMEMPRESA FROM EMPRESA WHERE ((CDEMPRESA = '04') OR ('T'= '' )) ORDER BY CDEMPRESA;\n";
    script.write(text);
    script.flush();
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (firebird) {
        environment.insert(QStringLiteral("ISC_USER"), server.url.user());
        environment.insert(QStringLiteral("ISC_PASSWORD"), server.password);
        client.setProgram(QStringLiteral("isql-fb"));
        client.setArguments({QStringLiteral("-q"), QStringLiteral("-i"), script.fileName()});
    } else {
        environment.insert(QStringLiteral("PGPASSWORD"), server.password);
        client.setProgram(QStringLiteral("psql"));
        client.setArguments({QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                             QStringLiteral("-h"), server.url.host(), QStringLiteral("-p"), QString::number(server.url.port()),
                             QStringLiteral("-U"), server.url.user(), QStringLiteral("-d"), server.url.path(),
                             QStringLiteral("-f"), script.fileName()});
    }
    client.setProcessEnvironment(environment);
    client.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    client.start();
    if (!client.waitForFinished(120000) || client.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// Per-lookup time through the client: the difference of a long and a short run, so the start
// of the program and its connection do not count.
double clientLatencyMs(const Server &server, int lookups)
{
    QVector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        const double longRun = clientRunMs(server, lookups + 1);
        const double shortRun = clientRunMs(server, 1);
        if (longRun < 0 || shortRun < 0)
            return -1;
        rounds.append((longRun - shortRun) / lookups);
    }
    return benchtiming::median(rounds);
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
        Server server{QLatin1String(name), qEnvironmentVariable(variable),
                      qEnvironmentVariable(qPrintable(QLatin1String(variable) + QStringLiteral("_PASSWORD"))), {}};
        if (server.address.isEmpty()) {
            std::printf("%-16s skipped: %s is not set (eval \"$(scripts/test-servers start DIR)\")\n", name, variable);
            continue;
        }
        QString error;
        const std::optional<DatabaseUrl> url = DatabaseUrl::parse(server.address, &error);
        if (!url) {
            std::printf("%-16s skipped: %s\n", name, qPrintable(error));
            continue;
        }
        server.url = *url;
        servers.append(server);
    }
    for (const Server &server : std::as_const(servers))
        load(server, clients, seconds);
    constexpr int lookups = 200;
    for (const Server &server : std::as_const(servers)) {
        const double kit = kitLatencyMs(server, lookups);
        const double client = clientLatencyMs(server, lookups);
        std::printf("%-16s one company lookup: kit query %.3f ms, %s %.3f ms, ratio %.2f (goal: at most 2)\n",
                    qPrintable(server.name), kit, server.url.kind() == DatabaseUrl::Kind::Firebird ? "isql-fb" : "psql", client,
                    client > 0 ? kit / client : 0.0);
    }
    return 0;
}
