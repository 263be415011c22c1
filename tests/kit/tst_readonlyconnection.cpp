#include <common/testapplication.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <kit/dtmdbgeral.h>
#include <memory>

// The screens' connection reads and cannot write, whatever SQL is sent through it: the
// database refuses, not the code that builds the statements.
class tst_ReadOnlyConnection : public QObject
{
    Q_OBJECT

private slots:
    void writesAreRefused_data();
    void writesAreRefused();
    void readingStillWorks_data();
    void readingStillWorks();
    void loginsThatCanWriteAreRefused_data();
    void loginsThatCanWriteAreRefused();
};

namespace {

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

using Database = TestApplication::Database;

void addBackendColumns()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QStringList>("statements");
}

// Adds a row "<prefix>: <name>" for the backend.
auto rowAdder(Database database, const char *prefix)
{
    return [database, prefix](const char *name, QStringList statements) {
        QTest::newRow(qPrintable(QLatin1String(prefix) + QStringLiteral(": ") + QLatin1String(name))) << database << statements;
    };
}

} // namespace

void tst_ReadOnlyConnection::writesAreRefused_data()
{
    addBackendColumns();
    // {TARGET} is a file in the test's folder that must not come to exist.
    const auto sqlite = rowAdder(Database::Sqlite, "sqlite");
    sqlite("an INSERT", {"INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
    sqlite("an UPDATE", {"UPDATE EMPRESA SET NMEMPRESA = 'Trocada' WHERE CDEMPRESA = '01'"});
    sqlite("a DELETE", {"DELETE FROM HISTPADR"});
    sqlite("a new table", {"CREATE TABLE INTRUSA (X INTEGER)"});
    sqlite("a temporary table", {"CREATE TEMP TABLE INTRUSA (X INTEGER)"});
    sqlite("VACUUM INTO a new file", {"VACUUM INTO '{TARGET}'"});
    sqlite("a plain VACUUM", {"VACUUM"});
    sqlite("ATTACH of a new file", {"ATTACH DATABASE '{TARGET}' AS outra"});
    sqlite("switching query_only off, then an INSERT",
           {"PRAGMA query_only = 0", "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
    sqlite("a pragma that writes the header", {"PRAGMA user_version = 7"});
    sqlite("a journal mode change", {"PRAGMA journal_mode = DELETE"});
    sqlite("a writable schema", {"PRAGMA writable_schema = ON"});
    sqlite("loading an extension", {"SELECT load_extension('/tmp/nothing.so')"});
    sqlite("a write lock taken up front", {"BEGIN IMMEDIATE"});
    sqlite("a trigger", {"CREATE TRIGGER T AFTER INSERT ON EMPRESA BEGIN DELETE FROM HISTPADR; END"});

    for (const auto &[database, prefix] : {std::pair{Database::Firebird, "firebird"}, std::pair{Database::FirebirdServer, "firebird server"}}) {
        const auto firebird = rowAdder(database, prefix);
        firebird("an INSERT", {"INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
        firebird("an UPDATE", {"UPDATE EMPRESA SET NMEMPRESA = 'Trocada' WHERE CDEMPRESA = '01'"});
        firebird("a DELETE", {"DELETE FROM HISTPADR"});
        firebird("a new table", {"CREATE TABLE INTRUSA (X INTEGER)"});
        firebird("a write inside a block", {"EXECUTE BLOCK AS BEGIN DELETE FROM HISTPADR; END"});
        firebird("granting itself the right to write, then an INSERT",
                 {"GRANT INSERT ON EMPRESA TO USER CONTABIL_LEITOR",
                  "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
        firebird("taking the administrator role", {"GRANT RDB$ADMIN TO USER CONTABIL_LEITOR"});
    }
    // A server checks the password of a user an external statement names; the embedded engine
    // takes any name on trust, so there the grants alone cannot stop this.
    rowAdder(Database::FirebirdServer, "firebird server")(
        "a write through another connection as the administrator",
        {"EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'DELETE FROM HISTPADR' AS USER 'SYSDBA' PASSWORD ''; END"});

    const auto postgresql = rowAdder(Database::PostgreSql, "postgresql");
    const char *insert = "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')";
    postgresql("an INSERT", {insert});
    postgresql("an UPDATE", {"UPDATE EMPRESA SET NMEMPRESA = 'Trocada' WHERE CDEMPRESA = '01'"});
    postgresql("a DELETE", {"DELETE FROM HISTPADR"});
    postgresql("a TRUNCATE", {"TRUNCATE HISTPADR"});
    postgresql("a new table", {"CREATE TABLE INTRUSA (X INTEGER)"});
    postgresql("a temporary table", {"CREATE TEMP TABLE INTRUSA (X INTEGER)"});
    postgresql("a copy written to a server file", {"COPY EMPRESA TO '{TARGET}'"});
    postgresql("a large object exported to a file", {"SELECT lo_export(lo_from_bytea(0, 'x'), '{TARGET}')"});
    // The session's read-only default can be switched off: the role's rights still hold.
    postgresql("switching the session back to writing, then an INSERT",
               {"SET default_transaction_read_only = off", insert});
    postgresql("a read-write transaction, then an INSERT",
               {"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE", insert});
    postgresql("a new schema", {"CREATE SCHEMA INTRUSO"});
}

void tst_ReadOnlyConnection::writesAreRefused()
{
    QFETCH(Database, database);
    QFETCH(QStringList, statements);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));

    const QString target = TestApplication::scratchRoot() + QStringLiteral("/copia-%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(target);
    const bool sqlite = database == Database::Sqlite;
    const QByteArray before = sqlite ? fileHash(app.databasePath()) : QByteArray();
    const QString countSql = QStringLiteral("SELECT (SELECT COUNT(*) FROM EMPRESA) * 1000 + (SELECT COUNT(*) FROM HISTPADR) "
                                            "FROM EMPRESA WHERE CDEMPRESA = '01' AND NMEMPRESA = 'Comércio Exemplo Ltda'");
    QString error;
    const QVariant counted = app.scalar(countSql, &error);
    QVERIFY2(counted.isValid(), qPrintable(error));

    // The steps before the last may be accepted (a session setting); the last is the write.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        QString sql = statements.at(i);
        sql.replace(QLatin1String("{TARGET}"), target);
        QSqlQuery query(dtmDBGeral->database());
        const bool accepted = query.exec(sql);
        if (i + 1 == statements.size())
            QVERIFY2(!accepted, qPrintable(QStringLiteral("accepted: ") + sql));
    }

    QVERIFY2(!QFile::exists(target), "a copy of the database was written");
    QCOMPARE(app.scalar(countSql, &error), counted);
    if (sqlite)
        QCOMPARE(fileHash(app.databasePath()), before);
    QSqlQuery read(dtmDBGeral->database());
    QVERIFY2(read.exec(QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'")) && read.next(),
             qPrintable(read.lastError().text()));
    QCOMPARE(read.value(0).toString(), QStringLiteral("Comércio Exemplo Ltda"));
}

void tst_ReadOnlyConnection::readingStillWorks_data()
{
    addBackendColumns();
    QTest::newRow("sqlite: a join, a recursive query and a table's columns")
        << Database::Sqlite
        << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA = E.CDEMPRESA GROUP BY E.CDEMPRESA",
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3) SELECT I FROM N",
                       "PRAGMA table_info(EMPRESA)", "SELECT UPPER(NMEMPRESA), LENGTH(NMEMPRESA) FROM EMPRESA"};
    for (const auto &[database, name] : {std::pair{Database::Firebird, "firebird: a join and a function"},
                                         std::pair{Database::FirebirdServer, "firebird server: a join and a function"},
                                         std::pair{Database::PostgreSql, "postgresql: a join and a function"}}) {
        QTest::newRow(name) << database
                            << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA = E.CDEMPRESA GROUP BY E.CDEMPRESA",
                                           "SELECT UPPER(NMEMPRESA), CHAR_LENGTH(NMEMPRESA) FROM EMPRESA"};
    }
}

void tst_ReadOnlyConnection::readingStillWorks()
{
    QFETCH(Database, database);
    QFETCH(QStringList, statements);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    for (const QString &sql : std::as_const(statements)) {
        QSqlQuery query(dtmDBGeral->database());
        QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
        QVERIFY2(query.next(), qPrintable(sql));
    }
}

void tst_ReadOnlyConnection::loginsThatCanWriteAreRefused_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QString>("grant");

    QTest::newRow("firebird: the reading user may insert")
        << Database::Firebird << "GRANT INSERT ON EMPRESA TO USER CONTABIL_LEITOR";
    QTest::newRow("firebird: everyone may delete") << Database::Firebird << "GRANT DELETE ON HISTPADR TO PUBLIC";
    QTest::newRow("firebird server: the reading user may update")
        << Database::FirebirdServer << "GRANT UPDATE ON CONTCTBL TO USER CONTABIL_LEITOR";
    QTest::newRow("postgresql: the reading role may insert") << Database::PostgreSql << "GRANT INSERT ON EMPRESA TO contabil_leitor";
    QTest::newRow("postgresql: everyone may truncate") << Database::PostgreSql << "GRANT TRUNCATE ON HISTPADR TO PUBLIC";
}

void tst_ReadOnlyConnection::loginsThatCanWriteAreRefused()
{
    QFETCH(Database, database);
    QFETCH(QString, grant);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    QString error;
    QVERIFY2(app.execute(grant, &error), qPrintable(error));
    QVERIFY2(!app.reopen(&error), "a login that can write was accepted");
    QVERIFY2(error.startsWith(QStringLiteral("O usuário ")) && error.contains(QStringLiteral("pode alterar o banco de dados")),
             qPrintable(error));
    QVERIFY(!dtmDBGeral->isOpen());
}

QTEST_MAIN(tst_ReadOnlyConnection)
#include "tst_readonlyconnection.moc"
