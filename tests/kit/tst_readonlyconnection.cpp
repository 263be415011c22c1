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

void addBackendColumns()
{
    QTest::addColumn<bool>("firebird");
    QTest::addColumn<QStringList>("statements");
}

} // namespace

void tst_ReadOnlyConnection::writesAreRefused_data()
{
    addBackendColumns();
    // {TARGET} is a file in the test's folder that must not come to exist.
    const auto sqlite = [](const char *name, QStringList statements) {
        QTest::newRow(qPrintable(QStringLiteral("sqlite: ") + QLatin1String(name))) << false << statements;
    };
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

    const auto firebird = [](const char *name, QStringList statements) {
        QTest::newRow(qPrintable(QStringLiteral("firebird: ") + QLatin1String(name))) << true << statements;
    };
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

void tst_ReadOnlyConnection::writesAreRefused()
{
    QFETCH(bool, firebird);
    QFETCH(QStringList, statements);
    if (firebird && !TestApplication::hasFirebird())
        QSKIP("Firebird (QIBASE driver and isql-fb) is not installed");
    TestApplication app(firebird ? TestApplication::Database::Firebird : TestApplication::Database::Sqlite);
    QVERIFY2(app.isReady(), qPrintable(app.error()));

    const QString target = QFileInfo(app.databasePath()).absolutePath() + QStringLiteral("/copia.db");
    const QByteArray before = firebird ? QByteArray() : fileHash(app.databasePath());
    const QString countSql = QStringLiteral("SELECT (SELECT COUNT(*) FROM EMPRESA) * 1000 + (SELECT COUNT(*) FROM HISTPADR) "
                                            "FROM EMPRESA WHERE CDEMPRESA = '01' AND NMEMPRESA = 'Comércio Exemplo Ltda'");
    QString error;
    const QVariant counted = app.scalar(countSql, &error);
    QVERIFY2(counted.isValid(), qPrintable(error));

    for (QString sql : std::as_const(statements)) {
        sql.replace(QLatin1String("{TARGET}"), target);
        QSqlQuery query(dtmDBGeral->database());
        QVERIFY2(!query.exec(sql), qPrintable(QStringLiteral("accepted: ") + sql));
    }

    QVERIFY2(!QFile::exists(target), "a copy of the database was written");
    QCOMPARE(app.scalar(countSql, &error), counted);
    if (!firebird)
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
        << false
        << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA = E.CDEMPRESA GROUP BY E.CDEMPRESA",
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3) SELECT I FROM N",
                       "PRAGMA table_info(EMPRESA)", "SELECT UPPER(NMEMPRESA), LENGTH(NMEMPRESA) FROM EMPRESA"};
    QTest::newRow("firebird: a join and a function")
        << true
        << QStringList{"SELECT E.CDEMPRESA, COUNT(*) FROM EMPRESA E JOIN LANCCTBL L ON L.CDEMPRESA = E.CDEMPRESA GROUP BY E.CDEMPRESA",
                       "SELECT UPPER(NMEMPRESA), CHAR_LENGTH(NMEMPRESA) FROM EMPRESA"};
}

void tst_ReadOnlyConnection::readingStillWorks()
{
    QFETCH(bool, firebird);
    QFETCH(QStringList, statements);
    if (firebird && !TestApplication::hasFirebird())
        QSKIP("Firebird (QIBASE driver and isql-fb) is not installed");
    TestApplication app(firebird ? TestApplication::Database::Firebird : TestApplication::Database::Sqlite);
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    for (const QString &sql : std::as_const(statements)) {
        QSqlQuery query(dtmDBGeral->database());
        QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
        QVERIFY2(query.next(), qPrintable(sql));
    }
}

QTEST_MAIN(tst_ReadOnlyConnection)
#include "tst_readonlyconnection.moc"
