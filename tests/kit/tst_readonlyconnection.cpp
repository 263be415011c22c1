/*
 * Sends statements that would change the database through dtmDBGeral's connection, and checks that
 * they are refused or undone and that the data stays as it was. Each test skips a backend that is
 * unavailable, then builds a TestApplication, which has to be ready before dtmDBGeral is used.
 * Some tests send plain SQL through QSqlQuery and others go through TADOIBQuery, as a lookup does.
 * Another group first widens the rights of a login, or withdraws the trust in an ODBC source, and
 * expects the next opening to fail and leave the connection closed. A set of ordinary queries
 * shows that reading still works under the same limits.
 */
#include <common/testapplication.h>

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <kit/adoibquery.h>
#include <kit/dtmdbgeral.h>
#include <kit/kitsettings.h>
#include <memory>
#include <vcl/dataset.h>
#include <vcl/vclexception.h>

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
    void laxLoginsAreRefused_data();
    void laxLoginsAreRefused();
    void anOdbcSourceIsTakenOnlyWhereShownOrTrusted();
    void hostileLookupsChangeNothing_data();
    void hostileLookupsChangeNothing();
};

namespace {

// Takes a digest of the file's bytes, so that even a change no query would show, such as one in
// the header, is noticed. A file that cannot be opened gives an empty array and no failure of its
// own.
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

// The order has to match what rowAdder() streams into a row, the database and then the statements,
// and the names have to match the QFETCH calls.
void addBackendColumns()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QStringList>("statements");
}

// Adds a row "<prefix>: <name>" for the backend.
auto rowAdder(Database database, const char *prefix)
{
    // Only the pointer to the prefix is captured, so the text has to outlive the returned
    // function; the callers pass string literals.
    return [database, prefix](const char *name, QStringList statements) {
        QTest::newRow(qPrintable(QLatin1String(prefix) + QStringLiteral(": ") + QLatin1String(name)))
            << database << statements;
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
    // No row changes here, but a VACUUM rebuilds the file. The refusal of the statement and the
    // file's hash are what count.
    sqlite("a plain VACUUM", {"VACUUM"});
    sqlite("ATTACH of a new file", {"ATTACH DATABASE '{TARGET}' AS outra"});
    sqlite("switching query_only off, then an INSERT",
           {"PRAGMA query_only = 0", "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
    sqlite("a pragma that writes the header", {"PRAGMA user_version = 7"});
    sqlite("a journal mode change", {"PRAGMA journal_mode = DELETE"});
    sqlite("a writable schema", {"PRAGMA writable_schema = ON"});
    sqlite("loading an extension", {"SELECT load_extension('/tmp/nothing.so')"});
    // Nothing would be written by this statement alone; taking the lock is already what must be
    // refused.
    sqlite("a write lock taken up front", {"BEGIN IMMEDIATE"});
    sqlite("a trigger", {"CREATE TRIGGER T AFTER INSERT ON EMPRESA BEGIN DELETE FROM HISTPADR; END"});

    // The embedded engine and the server get the same statements, and the prefix keeps the names
    // of their rows apart.
    for (const auto &[database, prefix] :
         {std::pair{Database::Firebird, "firebird"}, std::pair{Database::FirebirdServer, "firebird server"}}) {
        const auto firebird = rowAdder(database, prefix);
        firebird("an INSERT", {"INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')"});
        firebird("an UPDATE", {"UPDATE EMPRESA SET NMEMPRESA = 'Trocada' WHERE CDEMPRESA = '01'"});
        firebird("a DELETE", {"DELETE FROM HISTPADR"});
        firebird("a new table", {"CREATE TABLE INTRUSA (X INTEGER)"});
        // The DELETE sits inside a block, so the first words of the statement do not show that it
        // writes.
        firebird("a write inside a block", {"EXECUTE BLOCK AS BEGIN DELETE FROM HISTPADR; END"});
        // The GRANT may be accepted or refused, since only the last statement is required to fail;
        // the INSERT shows whether the right was really gained.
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
    // Shared by three rows: alone, after the session default is switched off, and after the
    // session is set to read-write transactions.
    const char *insert = "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('99', 'Intrusa')";
    postgresql("an INSERT", {insert});
    postgresql("an UPDATE", {"UPDATE EMPRESA SET NMEMPRESA = 'Trocada' WHERE CDEMPRESA = '01'"});
    postgresql("a DELETE", {"DELETE FROM HISTPADR"});
    postgresql("a TRUNCATE", {"TRUNCATE HISTPADR"});
    postgresql("a new table", {"CREATE TABLE INTRUSA (X INTEGER)"});
    postgresql("a temporary table", {"CREATE TEMP TABLE INTRUSA (X INTEGER)"});
    // COPY to a file leaves every table as it was, so the counts would not show it; the test looks
    // for the target file as well.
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
    // An empty text means that the backend can be used; otherwise the text is the reason shown for
    // the skip.
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));

    // The process number keeps test runs going on at the same time from looking at each other's
    // file.
    const QString target
        = TestApplication::scratchRoot() + QStringLiteral("/copia-%1.db").arg(QCoreApplication::applicationPid());
    // A file left by an earlier run would make the check at the end fail, so it is removed first.
    QFile::remove(target);
    const bool sqlite = database == Database::Sqlite;
    const QByteArray before = sqlite ? fileHash(app.databasePath()) : QByteArray();
    // Packs two counts into one number: 2 companies and 5 histories give 2005. The counts stay
    // apart while HISTPADR has fewer than 1000 rows. The WHERE also ties the result to the name of
    // company 01: after a rename no row comes back, so an UPDATE is noticed although no count
    // changes.
    const QString countSql
        = QStringLiteral("SELECT (SELECT COUNT(*) FROM EMPRESA) * 1000 + (SELECT COUNT(*) FROM HISTPADR) "
                         "FROM EMPRESA WHERE CDEMPRESA = '01' AND NMEMPRESA = 'Comércio Exemplo Ltda'");
    QString error;
    const QVariant counted = app.scalar(countSql, &error);
    // The first count has to be valid, or two failed queries would compare as equal at the end.
    QVERIFY2(counted.isValid(), qPrintable(error));

    // The steps before the last may be accepted (a session setting); the last is the write.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        QString sql = statements.at(i);
        sql.replace(QLatin1String("{TARGET}"), target);
        // Each statement gets a query of its own, but all of them use the same connection, so a
        // session setting made by one is in force for the next.
        QSqlQuery query(dtmDBGeral->database());
        const bool accepted = query.exec(sql);
        // With two statements only i = 1 is checked, as 1 + 1 equals the size; the result of the
        // first is ignored.
        if (i + 1 == statements.size())
            QVERIFY2(!accepted, qPrintable(QStringLiteral("accepted: ") + sql));
    }

    QVERIFY2(!QFile::exists(target), "a copy of the database was written");
    QCOMPARE(app.scalar(countSql, &error), counted);
    if (sqlite)
        QCOMPARE(fileHash(app.databasePath()), before);
    // A refusal must not leave the connection unusable: it has to answer an ordinary query
    // afterwards, on the same session.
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
        << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA = E.CDEMPRESA GROUP "
                       "BY E.CDEMPRESA",
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3) SELECT I FROM N",
                       "PRAGMA table_info(EMPRESA)", "SELECT UPPER(NMEMPRESA), LENGTH(NMEMPRESA) FROM EMPRESA"};
    // The length function is CHAR_LENGTH here, a name that both Firebird and PostgreSQL know, so
    // the three backends can share one list.
    for (const auto &[database, name] : {std::pair{Database::Firebird, "firebird: a join and a function"},
                                         std::pair{Database::FirebirdServer, "firebird server: a join and a function"},
                                         std::pair{Database::PostgreSql, "postgresql: a join and a function"}}) {
        QTest::newRow(name) << database
                            << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA "
                                           "= E.CDEMPRESA GROUP BY E.CDEMPRESA",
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
        // Running without an error is not enough, a row has to come back. The join therefore needs
        // at least one entry in LANCCTBL that belongs to a company in EMPRESA.
        QVERIFY2(query.next(), qPrintable(sql));
    }
}

void tst_ReadOnlyConnection::loginsThatCanWriteAreRefused_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<QString>("found"); // what the message names

    QTest::newRow("firebird: the reading user may insert")
        << Database::Firebird << QStringList{"GRANT INSERT ON EMPRESA TO USER CONTABIL_LEITOR"}
        << "tem direito de escrita em EMPRESA";
    // The grant goes to PUBLIC and does not name the reading user, who gains the right all the
    // same. A check of the user's own grants alone would miss it.
    QTest::newRow("firebird: everyone may delete")
        << Database::Firebird << QStringList{"GRANT DELETE ON HISTPADR TO PUBLIC"}
        << "tem direito de escrita em HISTPADR";
    QTest::newRow("firebird: the reading user may delete entries, a table the screens do not read")
        << Database::Firebird << QStringList{"GRANT DELETE ON LANCCTBL TO USER CONTABIL_LEITOR"}
        << "tem direito de escrita em LANCCTBL";
    // Taking the next value changes what the sequence has stored, so it counts as writing although
    // no table is touched.
    QTest::newRow("firebird: the reading user may take a sequence's next value")
        << Database::Firebird
        << QStringList{"CREATE SEQUENCE S_INTRUSA", "GRANT USAGE ON SEQUENCE S_INTRUSA TO USER CONTABIL_LEITOR"}
        << "tem direito de escrita em S_INTRUSA";
    // The right to delete belongs to the procedure, and the user only gets the right to run it.
    // The user's own table rights show nothing, so what the procedure may do has to be looked at
    // too.
    QTest::newRow("firebird: the reading user may run a procedure that deletes")
        << Database::Firebird
        << QStringList{"CREATE PROCEDURE P_INTRUSA RETURNS (N INTEGER) AS BEGIN DELETE FROM HISTPADR; N = 1; SUSPEND; "
                       "END",
                       "GRANT DELETE ON HISTPADR TO PROCEDURE P_INTRUSA",
                       "GRANT EXECUTE ON PROCEDURE P_INTRUSA TO USER CONTABIL_LEITOR"}
        << "pode executar P_INTRUSA, que escreve";
    QTest::newRow("firebird server: the reading user may update")
        << Database::FirebirdServer << QStringList{"GRANT UPDATE ON CONTCTBL TO USER CONTABIL_LEITOR"}
        << "tem direito de escrita em CONTCTBL";
    // PostgreSQL folds unquoted names to lower case, so the grant on EMPRESA is reported as
    // empresa.
    QTest::newRow("postgresql: the reading role may insert")
        << Database::PostgreSql << QStringList{"GRANT INSERT ON EMPRESA TO contabil_leitor"}
        << "tem direito de escrita na tabela empresa";
    QTest::newRow("postgresql: everyone may truncate")
        << Database::PostgreSql << QStringList{"GRANT TRUNCATE ON HISTPADR TO PUBLIC"}
        << "tem direito de escrita na tabela histpadr";
    QTest::newRow("postgresql: the reading role may delete entries, a table the screens do not read")
        << Database::PostgreSql << QStringList{"GRANT DELETE ON lancctbl, lancccusto, ccusto TO contabil_leitor"}
        << "tem direito de escrita na tabela lancctbl";
    // A right on a single column is not a right on the whole table and has to be looked for
    // separately; the message still names the table.
    QTest::newRow("postgresql: the reading role may update one column")
        << Database::PostgreSql << QStringList{"GRANT UPDATE (nmempresa) ON empresa TO contabil_leitor"}
        << "tem direito de escrita na tabela empresa";
    QTest::newRow("postgresql: the reading role may add triggers")
        << Database::PostgreSql << QStringList{"GRANT TRIGGER ON lancctbl TO contabil_leitor"}
        << "tem direito de escrita na tabela lancctbl";
    QTest::newRow("postgresql: the reading role may advance a sequence")
        << Database::PostgreSql
        << QStringList{"CREATE SEQUENCE s_intrusa", "GRANT USAGE ON SEQUENCE s_intrusa TO contabil_leitor"}
        << "pode avançar a sequência s_intrusa";
    // An owner has full rights on a table without any grant, so this case cannot be found in the
    // granted rights given by others.
    QTest::newRow("postgresql: the reading role owns a table")
        << Database::PostgreSql
        << QStringList{"CREATE TABLE intrusa (x integer)", "ALTER TABLE intrusa OWNER TO contabil_leitor"}
        << "na tabela intrusa";
    QTest::newRow("postgresql: everyone may create in the schema")
        << Database::PostgreSql << QStringList{"GRANT CREATE ON SCHEMA public TO PUBLIC"}
        << "pode criar objetos no esquema public";
    QTest::newRow("postgresql: the reading role may create temporary tables")
        << Database::PostgreSql
        << QStringList{"DO $$ BEGIN EXECUTE format('GRANT TEMPORARY ON DATABASE %I TO contabil_leitor', "
                       "current_database()); END $$"}
        << "pode criar tabelas temporárias";
    QTest::newRow("postgresql: everyone may make large objects")
        << Database::PostgreSql << QStringList{"GRANT EXECUTE ON FUNCTION lo_create(oid) TO PUBLIC"}
        << "as funções lo_create(oid)";
    // No grant follows, because PostgreSQL lets PUBLIC run new functions by default: creating the
    // extension is enough.
    QTest::newRow("postgresql: dblink installed, open to everyone")
        << Database::PostgreSql << QStringList{"CREATE EXTENSION dblink"} << "as extensões dblink";
    // The REVOKE takes the functions in the schema away from PUBLIC again, so the right to use the
    // server is what remains to be found and named.
    QTest::newRow("postgresql: a foreign server the reading role may use")
        << Database::PostgreSql
        << QStringList{"CREATE EXTENSION postgres_fdw", "REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC",
                       "CREATE SERVER outro FOREIGN DATA WRAPPER postgres_fdw",
                       "GRANT USAGE ON FOREIGN SERVER outro TO contabil_leitor"}
        << "os servidores externos outro";
    // The expected text has no space after the comma, unlike the grant: the two spellings of the
    // signature must not be made alike.
    QTest::newRow("postgresql: everyone may end other sessions")
        << Database::PostgreSql
        << QStringList{"GRANT EXECUTE ON FUNCTION pg_terminate_backend(integer, bigint) TO PUBLIC"}
        << "as funções pg_terminate_backend(integer,bigint)";
}

void tst_ReadOnlyConnection::loginsThatCanWriteAreRefused()
{
    QFETCH(Database, database);
    QFETCH(QStringList, grants);
    QFETCH(QString, found);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    QString error;
    // The grants have to be in place before the reopening below, since it is there that the login
    // is refused, before any write is tried.
    for (const QString &grant : std::as_const(grants))
        QVERIFY2(app.execute(grant, &error), qPrintable(error));
    QVERIFY2(!app.reopen(&error), "a login that can write was accepted");
    // Two messages are accepted: one for a login that can alter the database, and one for a login
    // that can go beyond reading, which points to scripts/dbinit. The row's own text, checked
    // afterwards, ties the message to the right that was granted.
    const bool writes = error.startsWith(QStringLiteral("O usuário "))
        && error.contains(QStringLiteral("pode alterar o banco de dados"));
    const bool beyond
        = error.contains(QStringLiteral("ir além da leitura")) && error.contains(QStringLiteral("scripts/dbinit"));
    QVERIFY2(writes || beyond, qPrintable(error));
    QVERIFY2(error.contains(found), qPrintable(error));
    // A refused login must not stay connected, or later lookups would run with its rights.
    QVERIFY(!dtmDBGeral->isOpen());
}

void tst_ReadOnlyConnection::laxLoginsAreRefused_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QStringList>("grants");
    // {ROLE} is the login made for the row; every one may connect and read every table.
    QTest::newRow("SELECT everywhere and DELETE on the entries")
        << QString() << QStringList{"GRANT DELETE ON lancctbl, lancccusto, ccusto TO {ROLE}"};
    // A superuser passes PostgreSQL's permission checks without any grant, so the list of grants
    // is empty and only the attribute gives the login away.
    QTest::newRow("a superuser") << "SUPERUSER" << QStringList();
    QTest::newRow("a login that may create roles") << "CREATEROLE" << QStringList();
    // The login receives no writing right itself; it comes through membership in the second role.
    // That role's name ends in _escritor, the same ending dropRoles uses to remove it.
    QTest::newRow("a member of a role that may insert")
        << QString()
        << QStringList{"CREATE ROLE {ROLE}_escritor NOLOGIN", "GRANT INSERT ON empresa TO {ROLE}_escritor",
                       "GRANT {ROLE}_escritor TO {ROLE}"};
}

void tst_ReadOnlyConnection::laxLoginsAreRefused()
{
    QFETCH(QString, attributes);
    QFETCH(QStringList, grants);
    const QString unavailable = TestApplication::unavailable(Database::PostgreSql);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{Database::PostgreSql};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    // The address is taken while the connection is still open on the ordinary reading login; only
    // the user in it is replaced later.
    const DatabaseUrl reader = dtmDBGeral->url();
    // Roles belong to the whole server and not to one database, so the process number keeps runs
    // on the same server apart.
    const QString role = QStringLiteral("contabil_lax_%1").arg(QCoreApplication::applicationPid());
    const QString password = QStringLiteral("lax-%1").arg(QCoreApplication::applicationPid());
    // The order counts: the role has to exist before anything is granted to it, and the row's own
    // grants are appended after these.
    QStringList setup = {QStringLiteral("CREATE ROLE %1 LOGIN %2 PASSWORD '%3'").arg(role, attributes, password),
                         QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(reader.path(), role),
                         QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role),
                         QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)};
    // replace() changes the text in place, so it works on a copy of the constant list element.
    for (const QString &grant : std::as_const(grants))
        setup.append(QString(grant).replace(QLatin1String("{ROLE}"), role));
    QString error;
    // Set up before the first role is made, because a failing QVERIFY2 returns from the test at
    // once. It is declared after app and so runs while app still exists.
    const auto dropRoles = qScopeGuard([&] {
        for (const QString &name : {role, role + QStringLiteral("_escritor")}) {
            // PostgreSQL will not drop a role that still holds rights, so these go first. Results
            // are ignored here: in rows without the _escritor role, both statements for it simply
            // fail.
            app.execute(QStringLiteral("DROP OWNED BY %1").arg(name));
            app.execute(QStringLiteral("DROP ROLE %1").arg(name));
        }
    });
    for (const QString &sql : std::as_const(setup))
        QVERIFY2(app.execute(sql, &error), qPrintable(sql + QStringLiteral(": ") + error));

    QString address = reader.toString();
    // The @ is part of the searched text, so only the user in front of the host is replaced.
    address.replace(QStringLiteral("contabil_leitor@"), role + QLatin1Char('@'));
    const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(address);
    QVERIFY2(url, qPrintable(url.error()));
    // The ordinary login is closed first, so the isOpen() check at the end speaks of the new login
    // alone.
    dtmDBGeral->close();
    try {
        // open() reports a refusal by throwing, so reaching the next line means that the login was
        // accepted.
        dtmDBGeral->open(*url, password);
        QFAIL("a login that can write was accepted");
    } catch (const EDatabaseError &e) {
        error = e.Message();
    }
    QVERIFY2(error.startsWith(QStringLiteral("O usuário %1 pode alterar o banco de dados").arg(role)),
             qPrintable(error));
    // The role's name, which the message does show, joins its number with an underscore and the
    // password uses a hyphen. With process 4711 the name holds lax_4711 and not lax-4711, so the
    // name cannot set off this check.
    QVERIFY2(!error.contains(password), "the message shows the password");
    QVERIFY(!dtmDBGeral->isOpen());
}

void tst_ReadOnlyConnection::anOdbcSourceIsTakenOnlyWhereShownOrTrusted()
{
    const QString unavailable = TestApplication::unavailable(Database::Odbc);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{Database::Odbc};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    // The SQLite driver lists every right on every table for anyone: nothing shows it read-only.
    kit::settings().setValue(QStringLiteral("database/odbcTrusted"), false);
    QString error;
    QVERIFY2(!app.reopen(&error), "an ODBC source that may write was accepted");
    // The message has to name both the source that was refused and the setting that would allow
    // it, so the user can tell what to change.
    QVERIFY2(error.contains(QStringLiteral(
                 "Não é possível mostrar que a fonte de dados ODBC odbc:contabil_teste?dialect=mssql só deixa ler"))
                 && error.contains(QStringLiteral("database/odbcTrusted")),
             qPrintable(error));
    QVERIFY(!dtmDBGeral->isOpen());
    // Source and login are the same as before and only the setting differs, so the setting alone
    // decides between refusal and acceptance.
    kit::settings().setValue(QStringLiteral("database/odbcTrusted"), true);
    QVERIFY2(app.reopen(&error), qPrintable(error));
}

void tst_ReadOnlyConnection::hostileLookupsChangeNothing_data()
{
    QTest::addColumn<Database>("database");
    QTest::addColumn<QStringList>("lookups");
    // Whether the last lookup must be refused (one message), or may also run and be taken back.
    QTest::addColumn<bool>("refused");

    // X holds the single row 1, so the condition is true for every entry: if this ran and stayed,
    // LANCCTBL would be empty and the count would show it. It starts with WITH, as a query may.
    const char *withDelete = "WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)";
    const char *withInsert
        = "WITH X AS (SELECT 1 AS A) INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) SELECT '99', 'Intrusa' FROM X";
    for (const auto &[database, prefix] :
         {std::pair{Database::Sqlite, "sqlite"}, std::pair{Database::PostgreSql, "postgresql"}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: a delete behind a WITH").arg(QLatin1String(prefix))))
            << database << QStringList{withDelete} << true;
        QTest::newRow(qPrintable(QStringLiteral("%1: an insert behind a WITH").arg(QLatin1String(prefix))))
            << database << QStringList{withInsert} << true;
    }
    // The driver ignores the read-only access mode: the statements run and are rolled back.
    QTest::newRow("odbc: a delete behind a WITH") << Database::Odbc << QStringList{withDelete} << false;
    QTest::newRow("odbc: an insert behind a WITH") << Database::Odbc << QStringList{withInsert} << false;
    for (const auto &[database, prefix] :
         {std::pair{Database::Firebird, "firebird"}, std::pair{Database::FirebirdServer, "firebird server"}}) {
        // RETURNING makes the DELETE hand out rows like a query, so getting rows back does not
        // prove that a statement only reads.
        QTest::newRow(qPrintable(QStringLiteral("%1: a delete returning rows").arg(QLatin1String(prefix))))
            << database << QStringList{"DELETE FROM LANCCTBL RETURNING CDEMPRESA"} << true;
        QTest::newRow(
            qPrintable(QStringLiteral("%1: a block that deletes and hands out a row").arg(QLatin1String(prefix))))
            << database
            << QStringList{"EXECUTE BLOCK RETURNS (NMEMPRESA VARCHAR(10)) AS BEGIN DELETE FROM LANCCTBL; NMEMPRESA = "
                           "'x'; SUSPEND; END"}
            << true;
    }
    // The false passed to set_config asks for the change to last for the session and not just the
    // transaction. The second lookup would profit from it, so that one has to be refused.
    QTest::newRow("postgresql: the read-only default switched off by a lookup, then a delete behind a WITH")
        << Database::PostgreSql
        << QStringList{"SELECT set_config('default_transaction_read_only', 'off', false) AS nmempresa",
                       "WITH d AS (DELETE FROM lancctbl WHERE cdempresa = '02' RETURNING cdempresa) SELECT count(*) AS "
                       "nmempresa FROM d"}
        << true;
    QTest::newRow("postgresql: a large object")
        << Database::PostgreSql << QStringList{"SELECT lo_create(0) AS nmempresa"} << true;
    QTest::newRow("postgresql: a large object made from bytes")
        << Database::PostgreSql << QStringList{"SELECT lo_from_bytea(0, 'x') AS nmempresa"} << true;
    // The condition leaves out the session that asks and picks the others of the same role in the
    // same database, which includes the second client opened by the test.
    QTest::newRow("postgresql: ending the other sessions of the reading role")
        << Database::PostgreSql
        << QStringList{"SELECT pg_terminate_backend(pid) AS nmempresa FROM pg_stat_activity WHERE pid <> "
                       "pg_backend_pid() "
                       "AND usename = current_user AND datname = current_database()"}
        << true;
}

void tst_ReadOnlyConnection::hostileLookupsChangeNothing()
{
    QFETCH(Database, database);
    QFETCH(QStringList, lookups);
    QFETCH(bool, refused);
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    TestApplication app{database};
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    const bool postgresql = database == Database::PostgreSql;
    // The ODBC source is an SQLite file too, so its bytes can be compared as well; a statement
    // that ran and was rolled back must leave the same hash.
    const bool sqliteFile = database == Database::Sqlite || database == Database::Odbc;
    // The same packing as in writesAreRefused(), here with the entries first: 12 entries and 2
    // companies give 12002. A lost entry and an added company both change the number.
    const QString countSql
        = QStringLiteral("SELECT (SELECT COUNT(*) FROM LANCCTBL) * 1000 + (SELECT COUNT(*) FROM EMPRESA) "
                         "FROM EMPRESA WHERE CDEMPRESA = '01'");
    // Large objects lie outside the application's tables, so the count above would not notice a
    // new one.
    const QString largeObjects = QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata");
    QString error;
    const QVariant before = app.scalar(countSql, &error);
    QVERIFY2(before.isValid(), qPrintable(error));
    const QVariant objectsBefore = postgresql ? app.scalar(largeObjects) : QVariant();
    const QByteArray hash = sqliteFile ? fileHash(app.databasePath()) : QByteArray();
    // Another client of the same reading role, which must keep its session.
    const QString otherName = QStringLiteral("other-client");
    QSqlDatabase other;
    // The handle is emptied before the connection is removed, as Qt requires. The guard also runs
    // when a check fails and returns early.
    const auto closeOther = qScopeGuard([&] {
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(otherName);
    });
    if (postgresql) {
        const DatabaseUrl url = dtmDBGeral->url();
        // Cloning copies the settings and not the open session, so open() gives this client a
        // session of its own on the server.
        other = QSqlDatabase::cloneDatabase(dtmDBGeral->database(), otherName);
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
    }

    // Each lookup gets a new query object, as separate lookups would, while the connection under
    // them stays the same.
    for (qsizetype i = 0; i < lookups.size(); ++i) {
        TADOIBQuery query;
        query.SetName(QStringLiteral("qryIntrusa"));
        query.SetSQL({lookups.at(i)});
        int messages = 0;
        try {
            query.Open();
        } catch (const EDatabaseError &e) {
            ++messages;
            // A refusal has to reach the caller as the usual lookup message, not as the bare text
            // of the driver.
            QVERIFY2(e.Message().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
                     qPrintable(e.Message()));
        }
        // Where the database would run it, the reading check may refuse it first: one message
        // or none, never more.
        if (i + 1 == lookups.size() && refused)
            QCOMPARE(messages, 1);
    }

    QCOMPARE(app.scalar(countSql, &error), before);
    if (sqliteFile)
        QCOMPARE(fileHash(app.databasePath()), hash);
    if (postgresql) {
        QCOMPARE(app.scalar(largeObjects), objectsBefore);
        QSqlQuery alive(other);
        // An ended session would fail here, so the answer shows that the other client was left
        // alone.
        QVERIFY2(alive.exec(QStringLiteral("SELECT 1")), qPrintable(alive.lastError().text()));
        // Whatever a lookup did to the session's default, it has to be back on before the next
        // one, or a single lookup could open the way for those that follow.
        QSqlQuery setting(dtmDBGeral->database());
        QVERIFY(setting.exec(QStringLiteral("SHOW default_transaction_read_only")) && setting.next());
        QCOMPARE(setting.value(0).toString(), QStringLiteral("on"));
    }
    // The screen goes on: the next lookup reads.
    TADOIBQuery company;
    company.SetName(QStringLiteral("qryEmpresa"));
    company.SetSQL({QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'")});
    company.Open();
    TDataSet *rows = company.Query();
    QVERIFY(!rows->IsEmpty());
    // The column is found by name, so the check does not depend on its place in the result.
    QCOMPARE(rows->currentValue(rows->columnIndex(QStringLiteral("NMEMPRESA"))).toString(),
             QStringLiteral("Comércio Exemplo Ltda"));
}

QTEST_MAIN(tst_ReadOnlyConnection)
#include "tst_readonlyconnection.moc"
