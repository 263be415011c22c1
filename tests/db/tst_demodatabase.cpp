/*
 * Tests the code that creates the demo database, on SQLite and, where isql-fb is installed, on
 * embedded Firebird. initTestCase() builds one demo per server, and the content tests read those
 * through shared connections, while tests of creation and failure write files of their own. Query
 * results pass through rows(), which turns them into normalized text so that one expected value
 * fits both servers. The first half checks known rows, the account tree, the entries and the
 * equality of both servers; the rest checks the schema, replacing files and error reports.
 */
#include "demodatabase.h"
#include "firebirdbuilder.h"
#include "sqlitebuilder.h"
#include <common/testapplication.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// QTemporaryDir replaces the XXXXXX with random characters, so runs side by side get separate
// folders.
QString tempBase()
{
    return TestApplication::scratchRoot() + QStringLiteral("/tst_demodatabase-XXXXXX");
}

bool hasIsql()
{
    // Asks the builder for its own default path, so a test is skipped on the same condition under
    // which the builder finds no isql.
    return !db::FirebirdBuilder::defaultIsqlPath().isEmpty();
}

// An open connection under a name of its own, removed again when the object goes.
class Connection
{
public:
    Connection(const QString &driver, const QString &path)
        : m_name(QStringLiteral("tst_demodatabase-%1").arg(++s_count))
    {
        // The handle is local rather than a member: one kept in the object would still be alive
        // when the destructor removes the connection.
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, m_name);
        database.setDatabaseName(path);
        if (driver == QLatin1String("QIBASE"))
            database.setUserName(QStringLiteral("SYSDBA")); // no host name: the embedded engine
        if (!database.open())
            m_error = database.lastError().text();
    }
    ~Connection()
    {
        // The false keeps Qt from reopening a closed connection just to close it. The temporary
        // handle ends with this statement, before the name is removed; handles obtained from
        // database() must be gone by then as well.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    static inline int s_count = 0;
    QString m_name;
    QString m_error;
};

// The cell as text both servers agree on: dates as ISO text, amounts in whole cents.
QString normalized(const QString &column, const QVariant &value)
{
    // The type is chosen by the column's name, so an alias has to start with DT or VL to be
    // treated as a date or an amount. Null gets a text of its own to keep it apart from an empty
    // string.
    if (value.isNull())
        return QStringLiteral("<null>");
    if (column.startsWith(QLatin1String("DT"))) {
        // A driver may deliver a date as a QDate or as ISO text; both end as 2026-01-31. Text that
        // is no date is shown in the result, where a comparison will reveal it.
        const QDate date = value.metaType().id() == QMetaType::QDate ? value.toDate()
                                                                     : QDate::fromString(value.toString(), Qt::ISODate);
        return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("<bad date %1>").arg(value.toString());
    }
    // Rounding to cents hides the noise of floating-point sums: 0.1 + 0.2 gives 30.000000000000004
    // after the multiplication and becomes 30, the same as a stored 0.3.
    if (column.startsWith(QLatin1String("VL")))
        return QString::number(qRound64(value.toDouble() * 100));
    return value.toString();
}

// Every row of a query, each as its normalized cells joined by '|'.
QStringList rows(const QSqlDatabase &database, const QString &sql)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        qWarning("query failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        // The failure is returned as a row, so a test that expects certain rows fails with a
        // readable text instead of seeing an empty table.
        return {QStringLiteral("<query failed>")};
    }
    QStringList result;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QStringList cells;
        // Names are put in upper case because normalized() compares prefixes in upper case. Tests
        // split the joined row at '|' again, so a cell that contained that character would shift
        // the ones after it.
        for (int i = 0; i < record.count(); ++i)
            cells << normalized(record.fieldName(i).toUpper(), query.value(i));
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

QString single(const QSqlDatabase &database, const QString &sql)
{
    // Returns the whole first row, not just its first cell: two columns come back as a|b. Further
    // rows are ignored.
    const QStringList result = rows(database, sql);
    return result.isEmpty() ? QStringLiteral("<no row>") : result.first();
}

// Which rows differ, readably, rather than two lists of thousands of rows.
QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    // Meant for lists already known to differ. If the shared part is equal, the lengths are what
    // differs, as in 1200 rows against 1201. Row numbers in the message start at 1.
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        if (actual.at(i) != expected.at(i))
            return QStringLiteral("row %1: \"%2\" against \"%3\"").arg(i + 1).arg(actual.at(i), expected.at(i));
    }
    return QStringLiteral("%1 rows against %2").arg(actual.size()).arg(expected.size());
}

// A table added here is picked up by the comparison and the empty-schema test, and needs its key
// in orderedSelect() too, or the ORDER BY there would be left without a column.
const QStringList allTables = {"EMPRESA", "CONTCTBL", "HISTPADR", "CCUSTO", "LANCCTBL", "LANCCCUSTO"};

QString orderedSelect(const QString &table)
{
    // The lists are compared position by position, so the order must be fixed by the whole key:
    // ordering the entries by company alone would leave the order within a company to the server.
    static const QHash<QString, QString> keys = {{"EMPRESA", "CDEMPRESA"},
                                                 {"CONTCTBL", "CDCONTCTBL"},
                                                 {"HISTPADR", "CDHISTPADR"},
                                                 {"CCUSTO", "CDCCUSTO"},
                                                 {"LANCCTBL", "CDEMPRESA, NRLANCCTBL"},
                                                 {"LANCCCUSTO", "CDEMPRESA, NRLANCCTBL, CDCCUSTO"}};
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, keys.value(table));
}

} // namespace

// Qt Test runs the private slots in the order of declaration and takes the rows for a test from
// the slot of the same name ending in _data. The tests share the connections opened by
// initTestCase(), and the content tests only read through them.
class tst_DemoDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void knownRows_data();
    void knownRows();
    void chartOfAccountsIsATree_data();
    void chartOfAccountsIsATree();
    void entriesAreConsistent_data();
    void entriesAreConsistent();
    void serversHoldTheSameRows_data();
    void serversHoldTheSameRows();
    void schemaOnlyHasEmptyTables_data();
    void schemaOnlyHasEmptyTables();
    void replacesAnExistingFile_data();
    void replacesAnExistingFile();
    void failedCreationLeavesNoFile_data();
    void failedCreationLeavesNoFile();
    void failingStatementIsNamed_data();
    void failingStatementIsNamed();
    void missingIsqlIsReported();

private:
    void addServerColumn();
    QSqlDatabase demo(const QString &server);

    // Declared first and so destroyed last, after the connections to the files inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_sqlite;
    // Null when isql-fb is missing, which the tests take as the sign to skip.
    std::unique_ptr<Connection> m_firebird;
};

void tst_DemoDatabase::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>(tempBase());
    QVERIFY(m_dir->isValid());

    const QString sqlitePath = m_dir->filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> sqlite = db::createSqliteDemo(sqlitePath);
    QVERIFY2(sqlite, qPrintable(sqlite.error()));
    m_sqlite = std::make_unique<Connection>(QStringLiteral("QSQLITE"), sqlitePath);
    QVERIFY2(m_sqlite->isOpen(), qPrintable(m_sqlite->error()));

    // Not a failure: the SQLite rows still run and the Firebird rows skip themselves. If isql-fb
    // is there but the creation fails, the checks below fail, and Qt Test then runs none of the
    // tests.
    if (!hasIsql())
        return;
    const QString firebirdPath = m_dir->filePath(QStringLiteral("demo.fdb"));
    const vcl::Result<> firebird = db::createFirebirdDemo(firebirdPath);
    QVERIFY2(firebird, qPrintable(firebird.error()));
    m_firebird = std::make_unique<Connection>(QStringLiteral("QIBASE"), firebirdPath);
    QVERIFY2(m_firebird->isOpen(), qPrintable(m_firebird->error()));
}

void tst_DemoDatabase::cleanupTestCase()
{
    // The connections are closed before the folder with their database files is deleted.
    m_sqlite.reset();
    m_firebird.reset();
    m_dir.reset();
}

void tst_DemoDatabase::addServerColumn()
{
    QTest::addColumn<QString>("server");
}

QSqlDatabase tst_DemoDatabase::demo(const QString &server)
{
    if (server == QLatin1String("sqlite"))
        return m_sqlite->database();
    // An invalid handle stands for a missing Firebird demo; DEMO_OR_SKIP tests for it. Any name
    // other than sqlite leads here.
    if (!m_firebird)
        return {};
    return m_firebird->database();
}

// A macro because QSKIP returns from the function it stands in: inside a helper it would leave
// only the helper and the test would run on. It also declares database for the lines after it.
#define DEMO_OR_SKIP(server) \
    const QSqlDatabase database = demo(server); \
    if (!database.isValid()) \
        QSKIP("isql-fb is not installed: no Firebird demo");

void tst_DemoDatabase::knownRows_data()
{
    addServerColumn();
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("row");

    // The CONTCTBL rows follow two branches from level 1 down to level 5. With SELECT * the cells
    // come in the table's column order: code, name, level, type and cost-centre flag, so a
    // reordered schema fails here too.
    const QList<QPair<QString, QString>> expected = {
        {"SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'", "Comércio Exemplo Ltda"},
        {"SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '02'", "Indústria Modelo S.A."},
        {"SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '03'", "Serviços Alfa Ltda"},
        {"SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '04'", "Agropecuária São João Ltda"},
        {"SELECT COUNT(*) FROM EMPRESA", "4"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '1'", "1|ATIVO|1|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '1.1'", "1.1|ATIVO CIRCULANTE|2|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '1.1.01'", "1.1.01|DISPONÍVEL|3|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '1.1.01.001'", "1.1.01.001|CAIXA|4|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '1.1.01.001.0001'", "1.1.01.001.0001|Caixa Geral|5|A|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '4'", "4|DESPESAS|1|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '4.1'", "4.1|DESPESAS OPERACIONAIS|2|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '4.1.01'", "4.1.01|DESPESAS ADMINISTRATIVAS|3|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '4.1.01.001'", "4.1.01.001|PESSOAL|4|S|N"},
        {"SELECT * FROM CONTCTBL WHERE CDCONTCTBL = '4.1.01.001.0001'", "4.1.01.001.0001|Salários|5|A|S"},
        {"SELECT DSHISTPADR FROM HISTPADR WHERE CDHISTPADR = '0001'", "Pagamento de fornecedores"},
        {"SELECT DSHISTPADR FROM HISTPADR WHERE CDHISTPADR = '0002'", "Recebimento de clientes"},
        {"SELECT DSHISTPADR FROM HISTPADR WHERE CDHISTPADR = '0007'", "Folha de pagamento"},
        {"SELECT COUNT(*) FROM CCUSTO", "6"},
    };
    for (const QString server : {"sqlite", "firebird"}) {
        // The tag starts at FROM to stay short and still be distinct, for example sqlite: FROM
        // EMPRESA WHERE CDEMPRESA = '01'. The 19 queries on two servers make 38 rows.
        for (const auto &[sql, row] : expected)
            QTest::addRow("%s: %s", qPrintable(server), qPrintable(sql.mid(sql.indexOf("FROM "))))
                << server << sql << row;
    }
}

void tst_DemoDatabase::knownRows()
{
    QFETCH(QString, server);
    QFETCH(QString, sql);
    QFETCH(QString, row);
    DEMO_OR_SKIP(server);
    // Comparing with a list of one also proves that the query returned exactly one row.
    QCOMPARE(rows(database, sql), QStringList{row});
}

void tst_DemoDatabase::chartOfAccountsIsATree_data()
{
    addServerColumn();
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("firebird") << "firebird";
}

void tst_DemoDatabase::chartOfAccountsIsATree()
{
    QFETCH(QString, server);
    DEMO_OR_SKIP(server);
    // Picture 9.9.99.999.9999, truncated after the account's own level.
    static const QRegularExpression picture(QStringLiteral("^\\d(\\.\\d(\\.\\d{2}(\\.\\d{3}(\\.\\d{4})?)?)?)?$"));

    const QStringList accounts = rows(
        database,
        QStringLiteral(
            "SELECT CDCONTCTBL, NMCONTCTBL, CDNVCONTCTBL, TPCONTCTBL, FLCCUSTO FROM CONTCTBL ORDER BY CDCONTCTBL"));
    // The lower bound also stops a failed query here, since that comes back as a single row which
    // has too few cells for the loop below.
    QVERIFY(accounts.size() >= 60 && accounts.size() <= 90);
    QSet<QString> codes;
    QSet<QString> levels;
    for (const QString &row : accounts) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const QString &code = cells.at(0);
        const int level = int(code.count(QLatin1Char('.'))) + 1;
        QVERIFY2(picture.match(code).hasMatch(), qPrintable(row));
        QVERIFY2(cells.at(1).size() <= 40 && !cells.at(1).trimmed().isEmpty(), qPrintable(row));
        QVERIFY2(cells.at(2) == QString::number(level), qPrintable(row));
        // Accounts on the fifth and deepest level are of type A, those above of type S.
        QVERIFY2(cells.at(3) == QLatin1String(level == 5 ? "A" : "S"), qPrintable(row));
        // The cost-centre flag may be S on the fifth level and must be N on the levels above.
        QVERIFY2(cells.at(4) == QLatin1String("N") || (level == 5 && cells.at(4) == QLatin1String("S")),
                 qPrintable(row));
        // Ordered by code, so a parent is always met before its children.
        if (level > 1)
            QVERIFY2(codes.contains(code.left(code.lastIndexOf(QLatin1Char('.')))), qPrintable(row));
        // Added after the parent check, so an account cannot serve as its own parent. For 1.1.01
        // the check looks up 1.1, the code up to its last dot.
        codes.insert(code);
        levels.insert(cells.at(2));
    }
    // With fewer distinct levels the checks above would have passed without ever seeing a part of
    // the tree.
    QCOMPARE(levels.size(), 5);
}

void tst_DemoDatabase::entriesAreConsistent_data()
{
    // The same two server rows serve here, including the column they need.
    chartOfAccountsIsATree_data();
}

void tst_DemoDatabase::entriesAreConsistent()
{
    QFETCH(QString, server);
    DEMO_OR_SKIP(server);

    // Every entry names a company, an analytic account and a history that exist, in the period.
    QCOMPARE(
        single(database,
               QStringLiteral(
                   "SELECT COUNT(*) FROM LANCCTBL L WHERE NOT EXISTS (SELECT 1 FROM EMPRESA E WHERE E.CDEMPRESA = "
                   "L.CDEMPRESA)"
                   " OR NOT EXISTS (SELECT 1 FROM CONTCTBL C WHERE C.CDCONTCTBL = L.CDCONTCTBL AND C.TPCONTCTBL = 'A')"
                   " OR NOT EXISTS (SELECT 1 FROM HISTPADR H WHERE H.CDHISTPADR = L.CDHISTPADR)"
                   " OR L.DTLANCCTBL < '2026-01-01' OR L.DTLANCCTBL > '2026-06-30'"
                   " OR L.TPLANCCTBL NOT IN ('D', 'C') OR L.VLLANCCTBL <= 0")),
        QStringLiteral("0"));
    // Both ends of the period must actually occur, beyond merely not being exceeded. The aliases
    // keep the DT prefix that normalized() goes by.
    QCOMPARE(
        single(database, QStringLiteral("SELECT MIN(DTLANCCTBL) AS DTFIRST, MAX(DTLANCCTBL) AS DTLAST FROM LANCCTBL")),
        QStringLiteral("2026-01-01|2026-06-30"));

    // Allocations exist only for entries on accounts that need them, and add up to the entry.
    QCOMPARE(single(database,
                    QStringLiteral(
                        "SELECT COUNT(*) FROM LANCCCUSTO A WHERE NOT EXISTS (SELECT 1 FROM CCUSTO C WHERE C.CDCCUSTO = "
                        "A.CDCCUSTO)"
                        " OR NOT EXISTS (SELECT 1 FROM LANCCTBL L JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL"
                        "   WHERE L.CDEMPRESA = A.CDEMPRESA AND L.NRLANCCTBL = A.NRLANCCTBL AND C.FLCCUSTO = 'S')")),
             QStringLiteral("0"));
    // The join leaves out entries without allocations, which are permitted and counted further
    // down. The alias VLALLOCATED makes normalized() turn the sum into cents, so both cells can be
    // compared as text.
    const QStringList sums = rows(
        database,
        QStringLiteral("SELECT L.VLLANCCTBL, SUM(A.VLLANCCCUSTO) AS VLALLOCATED FROM LANCCTBL L JOIN LANCCCUSTO A"
                       " ON A.CDEMPRESA = L.CDEMPRESA AND A.NRLANCCTBL = L.NRLANCCTBL"
                       " GROUP BY L.CDEMPRESA, L.NRLANCCTBL, L.VLLANCCTBL"));
    // Without this, a demo that had no allocations at all would pass the loop unchecked.
    QVERIFY(!sums.isEmpty());
    for (const QString &row : sums) {
        const QStringList cells = row.split(QLatin1Char('|'));
        QVERIFY2(cells.at(0) == cells.at(1), qPrintable(row));
    }

    // Each company has some ~300 entries and a minority of its cost-centre entries unallocated:
    // those are what the report lists.
    const QStringList perCompany
        = rows(database,
               QStringLiteral("SELECT L.CDEMPRESA, COUNT(*),"
                              " SUM(CASE WHEN C.FLCCUSTO = 'S' THEN 1 ELSE 0 END),"
                              " SUM(CASE WHEN C.FLCCUSTO = 'S' AND NOT EXISTS (SELECT 1 FROM LANCCCUSTO A"
                              "   WHERE A.CDEMPRESA = L.CDEMPRESA AND A.NRLANCCTBL = L.NRLANCCTBL) THEN 1 ELSE 0 END)"
                              " FROM LANCCTBL L JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL"
                              " GROUP BY L.CDEMPRESA ORDER BY L.CDEMPRESA"));
    // One row per company with the cells code, entries, entries on accounts needing a cost centre,
    // and those of them without an allocation.
    QCOMPARE(perCompany.size(), 4);
    for (const QString &row : perCompany) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const int entries = cells.at(1).toInt();
        const int needingCentre = cells.at(2).toInt();
        const int unallocated = cells.at(3).toInt();
        // The limits use integer division. With 300 entries, more than 75 must need a cost centre;
        // with 90 of those, between 1 and 29 may be unallocated.
        QVERIFY2(entries >= 250 && entries <= 350, qPrintable(row));
        QVERIFY2(needingCentre > entries / 4, qPrintable(row));
        QVERIFY2(unallocated > 0 && unallocated < needingCentre / 3, qPrintable(row));
    }
}

void tst_DemoDatabase::serversHoldTheSameRows_data()
{
    QTest::addColumn<QString>("table");
    for (const QString &table : allTables)
        QTest::newRow(qPrintable(table)) << table;
}

void tst_DemoDatabase::serversHoldTheSameRows()
{
    QFETCH(QString, table);
    if (!m_firebird)
        QSKIP("isql-fb is not installed: no Firebird demo");
    // Both sides go through the same SELECT and normalisation, so differences in how the drivers
    // deliver dates and amounts do not count.
    const QStringList sqlite = rows(m_sqlite->database(), orderedSelect(table));
    const QStringList firebird = rows(m_firebird->database(), orderedSelect(table));
    QVERIFY(!sqlite.isEmpty());
    // Firebird is passed first, so in the message its row stands before the word against and the
    // SQLite row after it.
    QVERIFY2(sqlite == firebird, qPrintable(firstDifference(firebird, sqlite)));
}

void tst_DemoDatabase::schemaOnlyHasEmptyTables_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("driver");
    QTest::newRow("sqlite") << "sqlite"
                            << "QSQLITE";
    QTest::newRow("firebird") << "firebird"
                              << "QIBASE";
}

void tst_DemoDatabase::schemaOnlyHasEmptyTables()
{
    QFETCH(QString, server);
    QFETCH(QString, driver);
    if (server == QLatin1String("firebird") && !hasIsql())
        QSKIP("isql-fb is not installed");
    // A file of its own in the shared folder: the demo behind the shared connections stays
    // untouched.
    const QString path = m_dir->filePath(QStringLiteral("schema-only.") + server);
    const vcl::Result<> created
        = server == QLatin1String("sqlite") ? db::createSqliteSchema(path) : db::createFirebirdSchema(path);
    const QString error = created.error();
    QVERIFY2(created, qPrintable(error));
    // Success must come with an empty error text as well as a true result.
    QVERIFY(error.isEmpty());
    Connection connection(driver, path);
    QVERIFY2(connection.isOpen(), qPrintable(connection.error()));
    // This proves that the tables exist as well as that they are empty, because a missing one
    // gives <query failed> instead of 0.
    for (const QString &table : allTables)
        QCOMPARE(rows(connection.database(), QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
    // The indexes the report relies on are there too.
    const QString indexQuery = server == QLatin1String("sqlite")
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_%'")
        : QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IX_'");
    // Indexes are counted by the start of their names, so adding, dropping or renaming one that
    // begins with IX_ changes this number.
    QCOMPARE(single(connection.database(), indexQuery), QStringLiteral("4"));
}

void tst_DemoDatabase::replacesAnExistingFile_data()
{
    schemaOnlyHasEmptyTables_data();
}

void tst_DemoDatabase::replacesAnExistingFile()
{
    QFETCH(QString, server);
    QFETCH(QString, driver);
    if (server == QLatin1String("firebird") && !hasIsql())
        QSKIP("isql-fb is not installed");
    const QString path = m_dir->filePath(QStringLiteral("replaced.") + server);
    {
        // The inner block closes the file, so the junk is on disk before the builder meets it.
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a database");
    }
    const vcl::Result<> created
        = server == QLatin1String("sqlite") ? db::createSqliteDemo(path) : db::createFirebirdDemo(path);
    QVERIFY2(created, qPrintable(created.error()));
    Connection connection(driver, path);
    QVERIFY2(connection.isOpen(), qPrintable(connection.error()));
    // Reading the four companies back shows that a real database now stands where the junk was.
    QCOMPARE(single(connection.database(), QStringLiteral("SELECT COUNT(*) FROM EMPRESA")), QStringLiteral("4"));
}

void tst_DemoDatabase::failedCreationLeavesNoFile_data()
{
    addServerColumn();
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("pathIsFolder");
    // Three paths that cannot become a database file, on each server. The flag tells what has to
    // be at the path afterwards: a folder in the last case, nothing in the other two.
    for (const QString server : {"sqlite", "firebird"}) {
        QTest::addRow("%s: folder missing", qPrintable(server)) << server << "missing/folder/demo.db" << false;
        QTest::addRow("%s: parent is a file", qPrintable(server)) << server << "plain-file/demo.db" << false;
        QTest::addRow("%s: path is a folder", qPrintable(server)) << server << "a-folder" << true;
    }
}

void tst_DemoDatabase::failedCreationLeavesNoFile()
{
    QFETCH(QString, server);
    QFETCH(QString, relativePath);
    QFETCH(bool, pathIsFolder);
    if (server == QLatin1String("firebird") && !hasIsql())
        QSKIP("isql-fb is not installed");
    // Running as root ignores permission bits, so the failures come from paths that cannot exist.
    QTemporaryDir dir(tempBase());
    QVERIFY(dir.isValid());
    {
        // An empty ordinary file. Used as a parent folder in plain-file/demo.db it makes the path
        // impossible even for root.
        QFile plain(dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a-folder")));
    const QString path = dir.filePath(relativePath);

    const vcl::Result<> created
        = server == QLatin1String("sqlite") ? db::createSqliteDemo(path) : db::createFirebirdDemo(path);
    const QString error = created.error();
    QVERIFY(!created);
    // The message has to name the path, so that whoever reads it knows which file could not be
    // made.
    QVERIFY2(error.contains(path), qPrintable(error));
    // A folder that was already there must survive the clean-up after the failure, while in the
    // other cases nothing may be left.
    QCOMPARE(QFileInfo(path).isDir(), pathIsFolder);
    QCOMPARE(QFileInfo::exists(path), pathIsFolder);
    // SQLite names its rollback journal after the database with -journal added; that must not stay
    // behind either.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

void tst_DemoDatabase::failingStatementIsNamed_data()
{
    addServerColumn();
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected");

    const QStringList schema = db::schemaStatements();
    // Three statements follow the schema and the second of them fails. With a schema of 10
    // statements the message would say statement 12 of 13. The valid third one shows that the
    // first failure is the one reported.
    const QString total = QString::number(schema.size() + 3);
    const QString bad = QString::number(schema.size() + 2);
    const QStringList unknownTable = schema
        + QStringList{"INSERT INTO EMPRESA VALUES ('01', 'Primeira')", "INSERT INTO NENHUMA VALUES (1)",
                      "INSERT INTO EMPRESA VALUES ('02', 'Segunda')"};
    const QStringList duplicateKey = schema
        + QStringList{"INSERT INTO EMPRESA VALUES ('01', 'Primeira')", "INSERT INTO EMPRESA VALUES ('01', 'De novo')",
                      "INSERT INTO EMPRESA VALUES ('02', 'Segunda')"};
    // The same duplicate key with line breaks inside the statements. The expected text has spaces
    // in their place, so the builder must put the statement on one line before quoting it.
    const QStringList multiLine = schema
        + QStringList{"INSERT INTO EMPRESA\nVALUES ('01', 'Primeira')",
                      "INSERT INTO EMPRESA\nVALUES\n('01', 'De novo')",
                      "INSERT INTO EMPRESA\nVALUES ('02', 'Segunda')"};
    for (const QString server : {"sqlite", "firebird"}) {
        // The expected text is a beginning only, with the bracket left open, because the test
        // looks for it inside the longer message.
        QTest::addRow("%s: unknown table", qPrintable(server))
            << server << unknownTable
            << QStringLiteral("statement %1 of %2 failed (INSERT INTO NENHUMA").arg(bad, total);
        QTest::addRow("%s: duplicate key", qPrintable(server))
            << server << duplicateKey
            << QStringLiteral("statement %1 of %2 failed (INSERT INTO EMPRESA VALUES ('01', 'De novo')")
                   .arg(bad, total);
        QTest::addRow("%s: statements over several lines", qPrintable(server))
            << server << multiLine
            << QStringLiteral("statement %1 of %2 failed (INSERT INTO EMPRESA VALUES ('01', 'De novo')")
                   .arg(bad, total);
    }
}

void tst_DemoDatabase::failingStatementIsNamed()
{
    QFETCH(QString, server);
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    if (server == QLatin1String("firebird") && !hasIsql())
        QSKIP("isql-fb is not installed");
    const QString path = m_dir->filePath(QStringLiteral("failing.") + server);
    // Uses the builders directly, since the createDemo functions take a path but no statements.
    const vcl::Result<> built = server == QLatin1String("sqlite") ? db::SqliteBuilder(path).build(statements)
                                                                  : db::FirebirdBuilder(path).build(statements);
    const QString error = built.error();
    QVERIFY(!built);
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    // The schema and the first insert had succeeded by then, so this shows that a partly built
    // database is removed too.
    QVERIFY(!QFileInfo::exists(path));
}

void tst_DemoDatabase::missingIsqlIsReported()
{
    // Without isql nothing can be created, so a file already at the path stays as it was.
    const QString path = m_dir->filePath(QStringLiteral("no-isql.fdb"));
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
    }
    db::FirebirdBuilder builder(path);
    // The path is set to a file that does not exist, so this test needs no isql-fb and runs
    // without a skip on machines that lack it.
    builder.setIsqlPath(m_dir->filePath(QStringLiteral("no-such-isql-fb")));
    const vcl::Result<> built = builder.build(db::schemaStatements());
    const QString error = built.error();
    QVERIFY(!built);
    QVERIFY2(error.contains(QLatin1String("isql-fb")) && error.contains(path), qPrintable(error));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // The content is compared, not just the existence, because a builder that first emptied or
    // replaced the file would leave one there as well.
    QCOMPARE(existing.readAll(), QByteArray("kept"));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(tst_DemoDatabase)
#include "tst_demodatabase.moc"
