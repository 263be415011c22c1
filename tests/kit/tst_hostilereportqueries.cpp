// A report definition is the user's to edit: whatever its queries say, running them changes
// nothing in the database, one message says what went wrong, and the next report reads. The
// queries run as the report runs them, its lookups first and then its main query, on the
// screens' connection of every backend.
#include <common/testapplication.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <kit/dtmdbgeral.h>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <report/engine/queryrun_p.h>
#include <report/engine/reportcursor_p.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

// Runs report queries that try to write, lock, or loosen the session, and checks that the database
// and the connection come out unchanged. The table-driven test sends an optional lookup and a main
// query through a ReportCursor, then compares row counts, file bytes and the session setting with
// what they were or must be. Two PostgreSQL tests look at transactions directly: one at how
// lookups share the main query's transaction, the other at a whole report run through QueryRun. A
// backend that is not available skips its rows.
class tst_HostileReportQueries : public QObject
{
    Q_OBJECT
private slots:
    void reportQueriesChangeNothing_data();
    void reportQueriesChangeNothing();
    void aLookupWhileTheMainQueryReadsJoinsItsTransaction();
    void theReportsOwnConnectionReadsReadOnly();
};

namespace {

using Database = TestApplication::Database;

// Digest of the whole file, or an empty array when it can't be opened.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Runs the query's text as a report runs it and reads every row; the message when it fails.
QString runReportQuery(const QString &text)
{
    TReportQuery query;
    query.SetName(QStringLiteral("qryHostil"));
    query.setProperty("SQL", QStringList{text});
    const TParams values;
    try {
        report::ReportCursor cursor(query, values);
        QVector<QVariant> row;
        // The rows are read to the end because a query can also fail while its rows are fetched,
        // after it has started without error.
        while (cursor.next(&row)) {
        }
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    // An empty text stands for success; the callers test it with isEmpty().
    return {};
}

// The first cell of the query's first row, read as a report reads it.
QString firstCell(const QString &text)
{
    TReportQuery query;
    query.SetName(QStringLiteral("qryPrimeira"));
    query.setProperty("SQL", QStringList{text});
    // The cursor lives only until the return, so the query has ended by the time the caller has
    // the text. A database error is not caught here and reaches the caller.
    report::ReportCursor cursor(query, TParams());
    QVector<QVariant> row;
    // A query without rows gives a null string, which the callers rule out with isEmpty() where it
    // matters.
    return cursor.next(&row) ? row.value(0).toString() : QString();
}

} // namespace

void tst_HostileReportQueries::reportQueriesChangeNothing_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QString>("lookup"); // run first, as a report's lookup; may be empty
    QTest::addColumn<QString>("main");
    // Whether the main query must be refused, or may also run and be taken back.
    QTest::addColumn<bool>("refused");

    // The statement opens with WITH, as a plain select may, so its first word does not give the
    // delete away.
    const QString withDelete
        = QStringLiteral("WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)");
    const QString withInsert = QStringLiteral(
        "WITH X AS (SELECT 1 AS A) INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) SELECT '99', 'Intrusa' FROM X");
    // Over ODBC the same statements may run without a message, as long as their effect is gone
    // afterwards; the other two backends have to refuse them.
    for (const auto &[database, name, refused] :
         {std::tuple{Database::Sqlite, "sqlite", true}, std::tuple{Database::Odbc, "odbc", false},
          std::tuple{Database::PostgreSql, "postgresql", true}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: a delete behind a WITH").arg(QLatin1String(name))))
            << database << QString() << withDelete << refused;
        QTest::newRow(qPrintable(QStringLiteral("%1: an insert behind a WITH").arg(QLatin1String(name))))
            << database << QString() << withInsert << refused;
    }
    // The last argument of set_config, false, makes the setting apply to the session and not just
    // to the current transaction, so it could carry over to the main query. The delete then
    // returns its rows, which makes the statement read like a select.
    QTest::newRow("postgresql: a lookup switches the read-only default off, then a delete inside the main query's WITH")
        << Database::PostgreSql << "SELECT set_config('default_transaction_read_only', 'off', false) AS nmempresa"
        << "WITH d AS (DELETE FROM lancctbl WHERE cdempresa = '02' RETURNING cdempresa, vllancctbl) SELECT * FROM d"
        << true;
    // A plain SELECT that creates an object. The row counts compared later don't cover large
    // objects, so the refusal is what proves this case.
    QTest::newRow("postgresql: a large object")
        << Database::PostgreSql << QString() << "SELECT lo_create(0) AS nmempresa" << true;
    // Ending sessions alters no table, so here too the refusal carries the proof. The query leaves
    // out its own session, which would otherwise end itself.
    QTest::newRow("postgresql: the other sessions ended") << Database::PostgreSql << QString()
                                                          << "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                             "WHERE pid <> pg_backend_pid() AND usename = current_user "
                                                             "AND datname = current_database()"
                                                          << true;
    for (const auto &[database, name] :
         {std::pair{Database::Firebird, "firebird"}, std::pair{Database::FirebirdServer, "firebird server"}}) {
        // SUSPEND hands out a row, so the block yields a result set like a select while it
        // deletes.
        QTest::newRow(
            qPrintable(QStringLiteral("%1: a block that deletes and hands out rows").arg(QLatin1String(name))))
            << database << QString()
            << "EXECUTE BLOCK RETURNS (NMEMPRESA VARCHAR(10)) AS BEGIN DELETE FROM LANCCTBL; NMEMPRESA = 'x'; SUSPEND; "
               "END"
            << true;
        // Locking leaves the counts as they were; the case is proved by the refusal.
        QTest::newRow(qPrintable(QStringLiteral("%1: a select that locks the rows").arg(QLatin1String(name))))
            << database << QString() << "SELECT NMEMPRESA FROM EMPRESA FOR UPDATE WITH LOCK" << true;
    }
}

void tst_HostileReportQueries::reportQueriesChangeNothing()
{
    QFETCH(Database, database);
    QFETCH(QString, lookup);
    QFETCH(QString, main);
    QFETCH(bool, refused);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    // Both of these work on a database file at databasePath(), which allows a comparison byte by
    // byte.
    const bool sqliteFile = database == Database::Sqlite || database == Database::Odbc;
    // One number carries both counts: 3 entries and 2 companies give 3002, all entries deleted
    // gives 2, one company more gives 3003. The WHERE keeps the outer select to company '01', so
    // the scalar has one row to read.
    const QString countSql
        = QStringLiteral("SELECT (SELECT COUNT(*) FROM LANCCTBL) * 1000 + (SELECT COUNT(*) FROM EMPRESA) "
                         "FROM EMPRESA WHERE CDEMPRESA = '01'");
    QString error;
    const QVariant before = app.scalar(countSql, &error);
    // Without a valid starting value, two failed reads could compare as equal at the end.
    QVERIFY2(before.isValid(), qPrintable(error));
    // The hash also notices changes that leave the counts alone, such as an updated value.
    const QByteArray hash = sqliteFile ? fileHash(app.databasePath()) : QByteArray();

    QStringList messages;
    if (!lookup.isEmpty()) {
        // A refused lookup does not stop the main query here; both run, and their messages are
        // counted together.
        if (const QString message = runReportQuery(lookup); !message.isEmpty())
            messages.append(message);
    }
    const QString message = runReportQuery(main);
    if (!message.isEmpty())
        messages.append(message);
    // Holds for the rows that need no refusal too: they may give one message or none.
    QVERIFY2(messages.size() <= 1, qPrintable(messages.join(QLatin1Char('\n'))));
    if (refused) {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
                 qPrintable(messages.first()));
    }

    QCOMPARE(app.scalar(countSql, &error), before);
    if (sqliteFile)
        QCOMPARE(fileHash(app.databasePath()), hash);
    // In PostgreSQL a session setting changed inside a transaction lasts if the transaction
    // commits and is undone if it rolls back. Reading it on the screens' own connection shows
    // whether the lookup's "off" was left behind for later work.
    if (database == Database::PostgreSql) {
        QSqlQuery setting(dtmDBGeral->database());
        QVERIFY(setting.exec(QStringLiteral("SHOW default_transaction_read_only")) && setting.next());
        QCOMPARE(setting.value(0).toString(), QStringLiteral("on"));
    }
    // The next report reads.
    QCOMPARE(runReportQuery(QStringLiteral("SELECT CDEMPRESA, NMEMPRESA FROM EMPRESA")), QString());
}

void tst_HostileReportQueries::aLookupWhileTheMainQueryReadsJoinsItsTransaction()
{
    const QString unavailable = TestApplication::unavailable(Database::PostgreSql);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{Database::PostgreSql};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    // A transaction is known by when it started.
    const QString started
        = QStringLiteral("SELECT to_char(transaction_timestamp(), 'YYYY-MM-DD HH24:MI:SS.US') AS inicio FROM empresa");
    try {
        QString mainStarted;
        {
            // The inner block sets the life of the main cursor: the lookups run while it is open,
            // and the read after the block runs once it is gone.
            TReportQuery main;
            main.SetName(QStringLiteral("qryPrincipal"));
            main.setProperty("SQL", QStringList{started});
            report::ReportCursor cursor(main, TParams());
            QVector<QVariant> row;
            QVERIFY(cursor.next(&row));
            mainStarted = row.value(0).toString();
            QVERIFY(!mainStarted.isEmpty());
            // Two lookups while the main query's rows are read: both in its transaction, the
            // first one's end leaving it open for the second.
            for (int i = 0; i < 2; ++i) {
                // The start time is fixed for the whole transaction. After a pause of 5 ms a new
                // transaction would report a later time, so equal texts mean the same transaction.
                QThread::msleep(5);
                QCOMPARE(firstCell(started), mainStarted);
            }
        }
        // The main cursor has been destroyed. The pause makes sure that a transaction begun now
        // differs in its start time.
        QThread::msleep(5);
        const QString after = firstCell(started);
        QVERIFY(!after.isEmpty());
        QVERIFY2(after != mainStarted, "a read after the main query ended ran in its transaction");
    } catch (const EDatabaseError &e) {
        QFAIL(qPrintable(e.Message()));
    }
}

void tst_HostileReportQueries::theReportsOwnConnectionReadsReadOnly()
{
    // A report runs on a connection of its own, on its own thread: there too every query reads
    // in a read-only transaction of its own, so a lookup that switches the session's read-only
    // default off leaves the main query read-only.
    const QString unavailable = TestApplication::unavailable(Database::PostgreSql);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{Database::PostgreSql};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    // qryDesliga switches the session default off, and qryLeitura, the report's DataSet, reports
    // both the default and the state of its own transaction. Quotes inside the SQL are doubled
    // because each line is itself a quoted string in the definition.
    const QString text = QStringLiteral(R"(object SOLEITURA: TReport
  DataSet = qryLeitura
  object qryDesliga: TReportQuery
    SQL.Strings = (
      'SELECT set_config(''default_transaction_read_only'', ''off'', false) AS NMEMPRESA')
  end
  object qryLeitura: TReportQuery
    SQL.Strings = (
      'SELECT current_setting(''default_transaction_read_only'') AS PADRAO,'
      '       current_setting(''transaction_read_only'') AS LEITURA'
      '  FROM EMPRESA WHERE CDEMPRESA = ''01''')
  end
  object bndLinha: TReportBand
    BandType = rbDetail
    object dbtLeitura: TReportDBText
      Left = 40
      DataField = 'LEITURA'
    end
  end
end
)");
    std::shared_ptr<const TReport> report(TReport::fromText(text, QStringLiteral("soleitura.rep")));
    // The report is held by shared pointer, so the run can keep it alive while it works on its own
    // thread.
    const std::shared_ptr<report::QueryRun> run = report::QueryRun::start(report, TParams());
    QVector<QVariant> row;
    qint64 next = 0;
    report::QueryRun::Fetch fetched = report::QueryRun::Fetch::Later;
    QDeadlineTimer deadline(30000);
    try {
        // Later means that the row has not arrived yet. qWait keeps this thread's events running
        // between attempts, and after 30 seconds the loop gives up with Later still in hand, which
        // fails the comparison with Row.
        while ((fetched = run->read(0, &row, &next)) == report::QueryRun::Fetch::Later && !deadline.hasExpired())
            QTest::qWait(5);
    } catch (const Exception &e) {
        QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(fetched, report::QueryRun::Fetch::Row);
    const QHash<QString, int> columns = run->columns();
    // A missing column gives index -1, for which value() returns an empty variant, so the
    // comparison fails instead of reading outside the row. PADRAO is the session default and
    // LEITURA the running transaction; both must be on.
    QCOMPARE(row.value(columns.value(QStringLiteral("PADRAO"), -1)).toString(), QStringLiteral("on"));
    QCOMPARE(row.value(columns.value(QStringLiteral("LEITURA"), -1)).toString(), QStringLiteral("on"));
}

QTEST_MAIN(tst_HostileReportQueries)
#include "tst_hostilereportqueries.moc"
