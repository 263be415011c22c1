// The transaction every statement runs in keeps it from writing even on a login that may write:
// the statements below are run as the lookups and the report run theirs (transaction opened,
// statement prepared, bound, run and read, transaction ended), one transaction each, on a
// connection that could change the tables.
#include <common/testapplication.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <kit/dtmdbgeral.h>
#include <kit/readonlytransaction_p.h>

class tst_ReadOnlyTransaction : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void hostileStatementsChangeNothing_data();
    void hostileStatementsChangeNothing();
    void aReadSeesTheRowsAndTheConnectionGoesOn_data();
    void aReadSeesTheRowsAndTheConnectionGoesOn();

private:
    // A connection to app's database on which the tables can be written: the SQLite file through
    // the reading connection's authorizer (it cannot), ODBC through the SQLite driver (which
    // ignores the read-only access mode), Firebird as its administrator, PostgreSQL as a login
    // made here with SELECT everywhere and DELETE on the entries, and no read-only default.
    QSqlDatabase writableConnection(TestApplication &app, TestApplication::Database database, QString *error);

    QString m_laxRole;
    std::unique_ptr<TestApplication> m_app;
};

namespace {

using Database = TestApplication::Database;

constexpr char writerName[] = "writable";

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// Every table a hostile statement aims at, in one number.
const char countSql[]
    = "SELECT (SELECT COUNT(*) FROM LANCCTBL) * 1000000 + (SELECT COUNT(*) FROM EMPRESA) * 1000 "
      "+ (SELECT COUNT(*) FROM HISTPADR) FROM EMPRESA WHERE CDEMPRESA = '01' AND NMEMPRESA = 'Comércio Exemplo Ltda'";

// Runs text as the reading path does; false with the reason when it was refused.
bool runInTransaction(const QSqlDatabase &database, const QString &text, QString *why)
{
    kit::ReadOnlyTransaction transaction;
    if (const vcl::Result<> begun = transaction.begin(database, text); !begun) {
        *why = begun.error();
        return false;
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(text) || !query.exec()) {
        *why = query.lastError().text();
        return false;
    }
    while (query.next()) {
    }
    if (query.lastError().isValid()) {
        *why = query.lastError().text();
        return false;
    }
    query.finish();
    return true;
}

} // namespace

QSqlDatabase tst_ReadOnlyTransaction::writableConnection(TestApplication &app, Database database, QString *error)
{
    const DatabaseUrl url = dtmDBGeral->url();
    if (database == Database::Sqlite || database == Database::Odbc)
        return dtmDBGeral->database();
    QSqlDatabase db = QSqlDatabase::addDatabase(database == Database::PostgreSql ? QStringLiteral("QPSQL")
                                                                                 : QStringLiteral("QIBASE"),
                                                QLatin1String(writerName));
    db.setDatabaseName(url.path());
    if (!url.host().isEmpty())
        db.setHostName(url.host());
    if (url.port() >= 0)
        db.setPort(url.port());
    if (database == Database::PostgreSql) {
        m_laxRole = QStringLiteral("contabil_lax_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("lax-%1").arg(QCoreApplication::applicationPid());
        for (const QString &sql :
             {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_laxRole, password),
              QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(url.path(), m_laxRole),
              QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(m_laxRole),
              QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(m_laxRole),
              QStringLiteral("GRANT DELETE ON lancctbl, lancccusto, ccusto TO %1").arg(m_laxRole)}) {
            if (!app.execute(sql, error))
                return {};
        }
        db.setUserName(m_laxRole);
        db.setPassword(password);
    } else {
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (database == Database::FirebirdServer)
            db.setPassword(qEnvironmentVariable("CONTABIL_TEST_FIREBIRD_SERVER_ADMIN_PASSWORD"));
    }
    if (!db.open()) {
        *error = db.lastError().text();
        return {};
    }
    return db;
}

void tst_ReadOnlyTransaction::cleanup()
{
    if (QSqlDatabase::contains(QLatin1String(writerName))) {
        QSqlDatabase::database(QLatin1String(writerName), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(writerName));
    }
    if (!m_laxRole.isEmpty() && m_app) {
        m_app->execute(QStringLiteral("DROP OWNED BY %1").arg(m_laxRole));
        m_app->execute(QStringLiteral("DROP ROLE %1").arg(m_laxRole));
    }
    m_laxRole.clear();
    m_app.reset();
}

void tst_ReadOnlyTransaction::hostileStatementsChangeNothing_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QStringList>("statements");
    // Whether the database refuses the last statement, or runs it and takes it back at the end.
    QTest::addColumn<bool>("refused");

    const char *withDelete
        = "WITH d AS (DELETE FROM lancctbl WHERE cdempresa = '02' RETURNING cdempresa) SELECT count(*) FROM d";
    QTest::newRow("postgresql, lax login: a delete inside a WITH")
        << Database::PostgreSql << QStringList{withDelete} << true;
    QTest::newRow("postgresql, lax login: a lookup switches the read-only default off, then a delete inside a WITH")
        << Database::PostgreSql
        << QStringList{"SELECT set_config('default_transaction_read_only', 'off', false) AS nmempresa", withDelete}
        << true;
    QTest::newRow("postgresql, lax login: the transaction's own mode switched off")
        << Database::PostgreSql << QStringList{"SELECT set_config('transaction_read_only', 'off', false) AS nmempresa"}
        << true;
    QTest::newRow("postgresql, lax login: the session made read-write, then a delete")
        << Database::PostgreSql
        << QStringList{"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE",
                       "DELETE FROM lancctbl WHERE cdempresa = '02'"}
        << true;
    QTest::newRow("postgresql, lax login: a commit to leave the transaction, then a delete in the same text")
        << Database::PostgreSql << QStringList{"COMMIT; DELETE FROM lancctbl WHERE cdempresa = '02'"} << true;
    QTest::newRow("postgresql, lax login: a large object made from bytes")
        << Database::PostgreSql << QStringList{"SELECT lo_from_bytea(0, 'x') AS nmempresa"} << true;

    const char *odbcDelete = "WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)";
    QTest::newRow("odbc: a delete behind a WITH") << Database::Odbc << QStringList{odbcDelete} << false;
    QTest::newRow("odbc: an insert behind a WITH")
        << Database::Odbc
        << QStringList{"WITH X AS (SELECT 1 AS A) INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) SELECT '99', 'Intrusa' "
                       "FROM X"}
        << false;
    QTest::newRow("odbc: an update of every company")
        << Database::Odbc << QStringList{"UPDATE EMPRESA SET NMEMPRESA = 'Trocada'"} << false;
    QTest::newRow("sqlite: a delete behind a WITH") << Database::Sqlite << QStringList{odbcDelete} << true;

    for (const auto &[database, prefix] : {std::pair{Database::Firebird, "firebird, administrator"},
                                           std::pair{Database::FirebirdServer, "firebird server, administrator"}}) {
        const auto row = [database = database, prefix = prefix](const char *name, const char *sql) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(prefix), QLatin1String(name))))
                << database << QStringList{QLatin1String(sql)} << true;
        };
        row("a delete", "DELETE FROM HISTPADR");
        row("a delete inside a block", "EXECUTE BLOCK AS BEGIN DELETE FROM HISTPADR; END");
        row("a block that deletes and hands out a row",
            "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM HISTPADR; N = 1; SUSPEND; END");
        row("an update or insert",
            "UPDATE OR INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa') MATCHING (CDEMPRESA)");
        row("a select that locks the rows", "SELECT NMEMPRESA FROM EMPRESA FOR UPDATE WITH LOCK");
    }
}

void tst_ReadOnlyTransaction::hostileStatementsChangeNothing()
{
    QFETCH(Database, database);
    QFETCH(QStringList, statements);
    QFETCH(bool, refused);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_app = std::make_unique<TestApplication>(database);
    QVERIFY2(m_app->isReady(), qPrintable(m_app->error()));
    QString error;
    const QSqlDatabase writer = writableConnection(*m_app, database, &error);
    QVERIFY2(writer.isOpen(), qPrintable(error));
    const QVariant before = m_app->scalar(QString::fromUtf8(countSql), &error);
    QVERIFY2(before.isValid(), qPrintable(error));
    // Firebird's engine writes its header on every transaction, a read-only one too: there the
    // tables tell.
    const bool sqliteFile = database == Database::Sqlite || database == Database::Odbc;
    const QByteArray hash = sqliteFile ? fileHash(m_app->databasePath()) : QByteArray();
    const QVariant largeObjects = database == Database::PostgreSql
        ? m_app->scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata"))
        : QVariant();

    for (qsizetype i = 0; i < statements.size(); ++i) {
        QString why;
        const bool ran = runInTransaction(writer, statements.at(i), &why);
        if (i + 1 == statements.size() && refused)
            QVERIFY2(!ran, qPrintable(QStringLiteral("ran: ") + statements.at(i)));
    }

    QCOMPARE(m_app->scalar(QString::fromUtf8(countSql), &error), before);
    if (!hash.isEmpty())
        QCOMPARE(fileHash(m_app->databasePath()), hash);
    if (largeObjects.isValid())
        QCOMPARE(m_app->scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")), largeObjects);
    // The connection reads on, in a transaction of its own again.
    QString why;
    QVERIFY2(runInTransaction(writer, QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'"), &why),
             qPrintable(why));
}

void tst_ReadOnlyTransaction::aReadSeesTheRowsAndTheConnectionGoesOn_data()
{
    QTest::addColumn<Database>("database");
    QTest::newRow("postgresql, lax login") << Database::PostgreSql;
    QTest::newRow("odbc") << Database::Odbc;
    QTest::newRow("firebird, administrator") << Database::Firebird;
}

void tst_ReadOnlyTransaction::aReadSeesTheRowsAndTheConnectionGoesOn()
{
    QFETCH(Database, database);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_app = std::make_unique<TestApplication>(database);
    QVERIFY2(m_app->isReady(), qPrintable(m_app->error()));
    QString error;
    const QSqlDatabase writer = writableConnection(*m_app, database, &error);
    QVERIFY2(writer.isOpen(), qPrintable(error));
    // A report's lookup runs while the main query's rows are still being read: it joins that
    // transaction rather than ending it under the main query.
    kit::ReadOnlyTransaction outer;
    const QString mainSql = QStringLiteral("SELECT CDEMPRESA FROM LANCCTBL ORDER BY CDEMPRESA");
    const vcl::Result<> begun = outer.begin(writer, mainSql);
    QVERIFY2(begun, qPrintable(begun.error()));
    QSqlQuery main(writer);
    // Qt's PostgreSQL driver drops the rest of a forward-only result when another statement
    // runs on the connection; a result read at once stands for the rows already read there.
    main.setForwardOnly(database != Database::PostgreSql);
    QVERIFY2(main.prepare(mainSql) && main.exec(), qPrintable(main.lastError().text()));
    QVERIFY(main.next());
    QString why;
    QVERIFY2(runInTransaction(writer, QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'"), &why),
             qPrintable(why));
    int rows = 1;
    while (main.next())
        ++rows;
    QVERIFY2(!main.lastError().isValid(), qPrintable(main.lastError().text()));
    QCOMPARE(rows, m_app->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCCTBL")).toInt());
    main.finish();
    outer.end();
    QVERIFY2(runInTransaction(writer, mainSql, &why), qPrintable(why));
}

QTEST_MAIN(tst_ReadOnlyTransaction)
#include "tst_readonlytransaction.moc"
