/*
 * Runs the contabil-gendata executable as a child process and checks the SQLite files it writes,
 * what it prints and the exit codes it returns. initTestCase generates one small database that
 * several tests then only read, while tests that need other options write files of their own into
 * the same temporary folder. Queries go through Sqlite, which turns each row into one string with
 * '|' between the cells, so expected results are written as plain text. The Run of the shared
 * generation is kept, so its printed summary can be compared with the rows in the file.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <common/testapplication.h>

#include <memory>

namespace {

// The folder is a macro that has to expand to a string literal, because it is joined to the rest
// of the path at compile time.
QString generatorPath()
{
    return QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil-gendata");
}

// QTemporaryDir replaces the six X at the end with random characters, so runs that share the
// scratch root get separate folders.
QString tempBase()
{
    return TestApplication::scratchRoot() + QStringLiteral("/tst_gendata-XXXXXX");
}

struct Run
{
    // Stays -1 when the generator could not start, timed out or crashed, so a test asking for a
    // code above 0 does not take a crash for a refusal.
    int exitCode = -1;
    QString output;
    QString errors;
};

// Blocks until the child ends, for at most two minutes. QProcess buffers both output channels
// while it waits, so reading them afterwards loses nothing and a long output cannot stall the
// child.
Run generate(const QStringList &arguments)
{
    QProcess process;
    process.start(generatorPath(), arguments);
    Run run;
    // This is false for a program that could not be started as well as for a timeout, so both give
    // the same error text.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.errors = QStringLiteral("the generator did not finish");
        return run;
    }
    // The exit code of a crashed process has no meaning, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A read connection under a name of its own, removed when the object goes.
class Sqlite
{
public:
    // The counter gives each object its own connection name, tst_gendata-1, tst_gendata-2 and so
    // on, which lets two databases be open side by side. A failed open is not reported here:
    // callers ask isOpen or see the error text that rows returns.
    explicit Sqlite(const QString &path)
        : m_name(QStringLiteral("tst_gendata-%1").arg(++s_count))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        // Connect options take effect only if set before open. Read-only mode also makes a missing
        // file fail to open, where SQLite would otherwise create an empty database.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        database.open();
    }
    ~Sqlite()
    {
        // The false keeps Qt from reopening a closed connection just to close it. The temporary
        // handle is gone at the end of this statement, as removeDatabase needs no handle to be
        // left in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    bool isOpen() const { return QSqlDatabase::database(m_name, false).isOpen(); }

    // Returns one string per row, with NULL as "<null>" to tell it from empty text. A failed query
    // gives a single "<failed: ...>" row, so the SQL error appears in the comparison that fails. A
    // '|' inside a value cannot be told from the separator.
    QStringList rows(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.setForwardOnly(true);
        if (!query.exec(sql))
            return {QStringLiteral("<failed: %1>").arg(query.lastError().text())};
        QStringList result;
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells << (query.isNull(i) ? QStringLiteral("<null>") : query.value(i).toString());
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

    // Gives the first row only and ignores the others. "<no row>" keeps an empty result apart from
    // a row whose one cell is empty.
    QString single(const QString &sql) const
    {
        const QStringList result = rows(sql);
        return result.isEmpty() ? QStringLiteral("<no row>") : result.first();
    }

private:
    // Never counted down, so a connection name is not used again after its object is gone.
    static inline int s_count = 0;
    QString m_name;
};

// The tests repeat these numbers: 3000 entries over 3 companies is the 1000 per company that
// entriesAreConsistent expects. A change here has to be carried over to them.
const QStringList smallRun = {"--companies", "3",    "--accounts",     "300", "--histories", "12",
                              "--entries",   "3000", "--cost-centres", "5",   "--seed",      "7"};

// Each dump is sorted by columns that fix the row order, since SQL promises none without ORDER BY
// and the lists are compared position by position. With another seed every one of these tables
// must differ, so a table that does not depend on the seed cannot be added.
const QStringList tableDumps = {
    "SELECT * FROM EMPRESA ORDER BY CDEMPRESA",
    "SELECT * FROM CONTCTBL ORDER BY CDCONTCTBL",
    "SELECT * FROM HISTPADR ORDER BY CDHISTPADR",
    "SELECT * FROM CCUSTO ORDER BY CDCCUSTO",
    "SELECT * FROM LANCCTBL ORDER BY CDEMPRESA, NRLANCCTBL",
    "SELECT * FROM LANCCCUSTO ORDER BY CDEMPRESA, NRLANCCTBL, CDCCUSTO",
};

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order declared here, feeding a
// test from the slot of the same name with _data. If initTestCase fails, the tests do not run, so
// they can rely on m_dir and m_small.
class tst_GenData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void writesTheRequestedRows();
    void accountsFollowThePicture();
    void entriesAreConsistent();
    void sameSeedSameRows_data();
    void sameSeedSameRows();
    void codesAtTheirWidestAndTheSmallestChart();
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void failedWriteLeavesNoFile();

private:
    QString writeSmall(const QString &name, const QStringList &extra = {});

    // Removes the folder and all databases in it when destroyed. It is a pointer because the
    // folder is created only after the generator has been found.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_small;
    Run m_smallRun;
};

void tst_GenData::initTestCase()
{
    if (!QFileInfo(generatorPath()).isExecutable())
        QFAIL(qPrintable(QStringLiteral("%1 is missing: build the contabil-gendata target").arg(generatorPath())));
    m_dir = std::make_unique<QTemporaryDir>(tempBase());
    QVERIFY(m_dir->isValid());
    m_small = m_dir->filePath(QStringLiteral("small.sqlite"));
    // An old file at the output path is replaced, not appended to.
    {
        QFile old(m_small);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old file");
    }
    m_smallRun = generate(QStringList{"--out", m_small} + smallRun);
    QVERIFY2(m_smallRun.exitCode == 0, qPrintable(m_smallRun.errors));
}

// Returns the path, or an empty string after logging the generator's errors; QVERIFY cannot be
// used here because it returns without a value. The extra options follow smallRun and override it:
// "--seed 7" followed by "--seed 8" runs with 8.
QString tst_GenData::writeSmall(const QString &name, const QStringList &extra)
{
    const QString path = m_dir->filePath(name);
    const Run run = generate(QStringList{"--out", path} + smallRun + extra);
    if (run.exitCode != 0) {
        qWarning("generator failed: %s", qPrintable(run.errors));
        return {};
    }
    return path;
}

void tst_GenData::writesTheRequestedRows()
{
    Sqlite database(m_small);
    QVERIFY(database.isOpen());
    QCOMPARE(database.single("SELECT COUNT(*) FROM EMPRESA"), QStringLiteral("3"));
    QCOMPARE(database.single("SELECT COUNT(*) FROM CONTCTBL"), QStringLiteral("300"));
    QCOMPARE(database.single("SELECT COUNT(*) FROM HISTPADR"), QStringLiteral("12"));
    QCOMPARE(database.single("SELECT COUNT(*) FROM CCUSTO"), QStringLiteral("5"));
    QCOMPARE(database.single("SELECT COUNT(*) FROM LANCCTBL"), QStringLiteral("3000"));
    // The indexes of the schema and the planner's statistics come with the data.
    QCOMPARE(database.single("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'IX_%'"),
             QStringLiteral("4"));
    // SQLite creates this table when ANALYZE runs. Without it the query fails, and toInt turns the
    // error text into 0, which fails the check.
    QVERIFY(database.single("SELECT COUNT(*) FROM sqlite_stat1").toInt() > 0);

    // What it prints matches what it wrote.
    QVERIFY2(m_smallRun.output.contains(m_small), qPrintable(m_smallRun.output));
    QVERIFY2(m_smallRun.output.contains(QRegularExpression("3000 entries")), qPrintable(m_smallRun.output));
    // No option sets the number of allocations, so the expected figure is read from the database.
    const QString allocations = database.single("SELECT COUNT(*) FROM LANCCCUSTO");
    QVERIFY2(m_smallRun.output.contains(allocations + " allocations"), qPrintable(m_smallRun.output));
    QVERIFY2(m_smallRun.output.contains(QRegularExpression("time +\\d+\\.\\d+ s")), qPrintable(m_smallRun.output));
}

void tst_GenData::accountsFollowThePicture()
{
    Sqlite database(m_small);
    // The levels have 1, 1, 2, 3 and 4 digits. The optional groups are nested, so a level can
    // appear only after those above it: "1.1.01" matches, "1.1.1" does not.
    static const QRegularExpression picture(QStringLiteral("^\\d(\\.\\d(\\.\\d{2}(\\.\\d{3}(\\.\\d{4})?)?)?)?$"));
    QSet<QString> codes;
    QSet<int> levels;
    bool accented = false;
    int needingCentre = 0;
    // A code sorts before the longer codes that begin with it, so a parent is already in the set
    // when its children are checked.
    for (const QString &row : database.rows("SELECT * FROM CONTCTBL ORDER BY CDCONTCTBL")) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const QString &code = cells.at(0);
        const int level = int(code.count(QLatin1Char('.'))) + 1;
        // This check has to come before the other cells are read: the one-cell row of a failed
        // query stops here, not at an index out of range.
        QVERIFY2(picture.match(code).hasMatch(), qPrintable(row));
        QVERIFY2(cells.at(1).size() <= 40, qPrintable(row));
        QVERIFY2(cells.at(2) == QString::number(level), qPrintable(row));
        QVERIFY2(cells.at(3) == QLatin1String(level == 5 ? "A" : "S"), qPrintable(row));
        QVERIFY2(cells.at(4) == QLatin1String("N") || (level == 5 && cells.at(4) == QLatin1String("S")),
                 qPrintable(row));
        // The parent is the code up to its last dot, "1.1" for "1.1.01".
        if (level > 1)
            QVERIFY2(codes.contains(code.left(code.lastIndexOf(QLatin1Char('.')))), qPrintable(row));
        codes.insert(code);
        levels.insert(level);
        accented = accented || cells.at(1).contains(QRegularExpression("[À-ú]"));
        needingCentre += cells.at(4) == QLatin1String("S") ? 1 : 0;
    }
    // These totals also fail on an empty table, for which the loop would check nothing.
    QCOMPARE(levels.size(), 5);
    QVERIFY(accented);
    QVERIFY(needingCentre > 0);
}

void tst_GenData::entriesAreConsistent()
{
    Sqlite database(m_small);
    // Numbered 1..n in each company, n shared out evenly, dates in 2026 rising with the number.
    QCOMPARE(database.rows("SELECT CDEMPRESA, COUNT(*), MIN(NRLANCCTBL), MAX(NRLANCCTBL) FROM LANCCTBL"
                           " GROUP BY CDEMPRESA ORDER BY CDEMPRESA"),
             (QStringList{"01|1000|1|1000", "02|1000|1|1000", "03|1000|1|1000"}));
    // The dates are ISO text, so the smallest and largest strings are also the earliest and latest
    // days.
    QCOMPARE(database.single("SELECT MIN(DTLANCCTBL), MAX(DTLANCCTBL) FROM LANCCTBL"),
             QStringLiteral("2026-01-01|2026-12-31"));
    // Pairs entry n with entry n + 1 of the same company and counts the pairs that go back in
    // time. Equal dates are allowed.
    QCOMPARE(database.single("SELECT COUNT(*) FROM LANCCTBL A JOIN LANCCTBL B ON B.CDEMPRESA = A.CDEMPRESA"
                             " AND B.NRLANCCTBL = A.NRLANCCTBL + 1 WHERE B.DTLANCCTBL < A.DTLANCCTBL"),
             QStringLiteral("0"));
    QCOMPARE(database.single(
                 "SELECT COUNT(*) FROM LANCCTBL L WHERE"
                 " NOT EXISTS (SELECT 1 FROM CONTCTBL C WHERE C.CDCONTCTBL = L.CDCONTCTBL AND C.TPCONTCTBL = 'A')"
                 " OR NOT EXISTS (SELECT 1 FROM HISTPADR H WHERE H.CDHISTPADR = L.CDHISTPADR)"
                 " OR L.TPLANCCTBL NOT IN ('D', 'C') OR L.VLLANCCTBL <= 0"),
             QStringLiteral("0"));

    // Allocations only on cost-centre accounts, each adding up to its entry to the cent.
    QCOMPARE(database.single(
                 "SELECT COUNT(*) FROM LANCCCUSTO A"
                 " JOIN LANCCTBL L ON L.CDEMPRESA = A.CDEMPRESA AND L.NRLANCCTBL = A.NRLANCCTBL"
                 " JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL"
                 " WHERE C.FLCCUSTO <> 'S' OR NOT EXISTS (SELECT 1 FROM CCUSTO X WHERE X.CDCCUSTO = A.CDCCUSTO)"),
             QStringLiteral("0"));
    // Both sides are rounded to whole cents because binary fractions do not add up exactly: 0.1 +
    // 0.2 is slightly more than 0.3, yet both give 30. The inner join leaves out entries with no
    // allocation, which are counted next.
    QCOMPARE(
        database.single("SELECT COUNT(*) FROM LANCCTBL L JOIN (SELECT CDEMPRESA, NRLANCCTBL,"
                        " ROUND(SUM(VLLANCCCUSTO) * 100) AS CENTS FROM LANCCCUSTO GROUP BY CDEMPRESA, NRLANCCTBL) A"
                        " ON A.CDEMPRESA = L.CDEMPRESA AND A.NRLANCCTBL = L.NRLANCCTBL"
                        " WHERE A.CENTS <> ROUND(L.VLLANCCTBL * 100)"),
        QStringLiteral("0"));

    // Some cost-centre entries have no allocation: the rows the report lists.
    const QStringList counts
        = database
              .single("SELECT COUNT(*), SUM(CASE WHEN NOT EXISTS (SELECT 1 FROM LANCCCUSTO A WHERE A.CDEMPRESA = "
                      "L.CDEMPRESA"
                      " AND A.NRLANCCTBL = L.NRLANCCTBL) THEN 1 ELSE 0 END)"
                      " FROM LANCCTBL L JOIN CONTCTBL C ON C.CDCONTCTBL = L.CDCONTCTBL WHERE C.FLCCUSTO = 'S'")
              .split('|');
    // The first number counts entries on cost-centre accounts, the second those among them without
    // allocation. A failed query yields one cell that converts to 0, so it stops here before the
    // second is read.
    QVERIFY2(counts.at(0).toInt() > 300, qPrintable(counts.join('|')));
    QVERIFY2(counts.at(1).toInt() > 0 && counts.at(1).toInt() < counts.at(0).toInt() / 3, qPrintable(counts.join('|')));
}

void tst_GenData::sameSeedSameRows_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("same");
    QTest::newRow("same options") << QStringList{} << true;
    QTest::newRow("another seed") << QStringList{"--seed", "8"} << false;
}

void tst_GenData::sameSeedSameRows()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, same);
    // The data tag is part of the file name, so the two rows write separate databases.
    const QString other = writeSmall(QStringLiteral("again-%1.sqlite").arg(QTest::currentDataTag()), extra);
    QVERIFY(!other.isEmpty());
    Sqlite first(m_small);
    Sqlite second(other);
    for (const QString &dump : tableDumps) {
        const QStringList firstRows = first.rows(dump);
        // Two empty tables would be equal and prove nothing.
        QVERIFY(!firstRows.isEmpty());
        QVERIFY2((firstRows == second.rows(dump)) == same, qPrintable(dump));
    }
}

void tst_GenData::codesAtTheirWidestAndTheSmallestChart()
{
    // 100 companies and 10 000 histories fill their 2- and 4-digit codes; 5 accounts are one chain.
    const QString path
        = writeSmall(QStringLiteral("widest.sqlite"),
                     {"--companies", "100", "--histories", "10000", "--accounts", "5", "--entries", "250"});
    QVERIFY(!path.isEmpty());
    Sqlite database(path);
    QCOMPARE(database.single(
                 "SELECT COUNT(DISTINCT CDEMPRESA), MIN(LENGTH(CDEMPRESA)), MAX(LENGTH(CDEMPRESA)) FROM EMPRESA"),
             QStringLiteral("100|2|2"));
    QCOMPARE(database.single(
                 "SELECT COUNT(DISTINCT CDHISTPADR), MIN(LENGTH(CDHISTPADR)), MAX(LENGTH(CDHISTPADR)) FROM HISTPADR"),
             QStringLiteral("10000|4|4"));
    QCOMPARE(database.rows("SELECT CDCONTCTBL FROM CONTCTBL ORDER BY CDCONTCTBL"),
             (QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.001.0001"}));
    // 250 entries over 100 companies: the first fifty get three, the rest two.
    QCOMPARE(database.single("SELECT MAX(NRLANCCTBL), MIN(NRLANCCTBL) FROM LANCCTBL WHERE CDEMPRESA = '01'"),
             QStringLiteral("3|1"));
    // Code 00 sorts first but belongs to the companies that get two entries: 50 times 3 plus 50
    // times 2 makes 250.
    QCOMPARE(database.single("SELECT MAX(NRLANCCTBL) FROM LANCCTBL WHERE CDEMPRESA = '00'"), QStringLiteral("2"));
}

// Each row holds the faulty arguments and a text the error output must contain. The limits 101 and
// 10001 are one above the counts that codesAtTheirWidestAndTheSmallestChart expects to work.
void tst_GenData::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"--entries", "10"} << "--out";
    QTest::newRow("no companies") << QStringList{"--companies", "0"} << "--companies";
    QTest::newRow("more companies than codes") << QStringList{"--companies", "101"} << "--companies";
    QTest::newRow("more histories than codes") << QStringList{"--histories", "10001"} << "--histories";
    QTest::newRow("too few accounts for five levels") << QStringList{"--accounts", "4"} << "--accounts";
    QTest::newRow("negative entries") << QStringList{"--entries", "-1"} << "--entries";
    QTest::newRow("not a number") << QStringList{"--entries", "many"} << "--entries";
    QTest::newRow("no cost centres") << QStringList{"--cost-centres", "0"} << "--cost-centres";
    QTest::newRow("stray argument") << QStringList{"extra"} << "extra";
    QTest::newRow("unknown option") << QStringList{"--bogus", "1"} << "bogus";
}

void tst_GenData::rejectsBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(QStringLiteral("rejected.sqlite"));
    // Small counts first; the row's own options come later and win.
    QStringList all = {"--accounts", "10", "--entries", "10"};
    // The row that expects a complaint about "--out" is recognised by its message, and is the one
    // run without an output path.
    if (message != QLatin1String("--out"))
        all << "--out" << path;
    const Run run = generate(all + arguments);
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // All rows share this path, so a file left by one of them would also fail the rows after it.
    QVERIFY(!QFileInfo::exists(path));
}

void tst_GenData::failedWriteLeavesNoFile()
{
    // The parent folder does not exist, so the arguments are valid and the failure comes from the
    // output path.
    const QString path = m_dir->filePath(QStringLiteral("no-such-folder/big.sqlite"));
    const Run run = generate({"--out", path, "--entries", "10", "--accounts", "10"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(path), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(path));

    // A folder at the output path is never removed in place of a file.
    const Run folder = generate({"--out", m_dir->path(), "--entries", "10", "--accounts", "10"});
    QCOMPARE(folder.exitCode, 1);
    QVERIFY2(folder.errors.contains(QLatin1String("folder")), qPrintable(folder.errors));
    // This folder holds the shared database, so its removal would also break the other tests.
    QVERIFY(QFileInfo(m_dir->path()).isDir());
}

QTEST_MAIN(tst_GenData)
#include "tst_gendata.moc"
