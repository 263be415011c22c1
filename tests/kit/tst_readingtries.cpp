// Every try of a statement is held between the connection's beginReading() and endReading(),
// once each, whether the rows are read to the end, left half-read or refused: a connection
// that keeps each read in a transaction of its own never leaves one open.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <kit/readingconnection.h>
#include <kit/readingpath.h>
#include <vcl/datasetrows.h>

namespace {

// An SQLite database in memory holding three rows, counting the reads begun and ended.
class CountingConnection : public kit::ReadingConnection
{
public:
    CountingConnection()
    {
        // The name is fixed and registered for the whole process, so only one CountingConnection
        // can be alive at a time; each test makes one and destroys it before the next starts.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tries"));
        // An in-memory database lives only as long as its connection, so every test starts with a
        // new table T holding 1, 2 and 3.
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        if (m_db.open()) {
            QSqlQuery fill(m_db);
            fill.exec(QStringLiteral("CREATE TABLE T (A INTEGER)"));
            fill.exec(QStringLiteral("INSERT INTO T VALUES (1), (2), (3)"));
        }
    }
    ~CountingConnection() override
    {
        // The order matters: Qt warns that a connection is still in use if removeDatabase() runs
        // while a QSqlDatabase handle refers to it, so the member is emptied first.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("tries"));
    }

    QSqlDatabase database() const override { return m_db; }
    bool isOpen() const override { return m_db.isOpen(); }
    kit::SqlDialect sqlDialect() const override { return kit::SqlDialect::Sqlite; }
    bool canReconnect() const override { return false; }
    vcl::Result<> reconnect() override { return vcl::ResultError(QStringLiteral("embedded")); }
    QString withoutSecrets(const QString &text) const override { return text; }
    // The callback is dropped. Each test declares the connection before the path, so the path is
    // gone before the connection closes.
    void whenClosing(QObject *, std::function<void()>) override {}
    vcl::Result<> beginReading(const QString &) override
    {
        // Checked before the counter goes up: a second begin with no end between finds begun 1 and
        // ended 0, and fails.
        checkNoReadOpen(begun == ended);
        ++begun;
        return vcl::ResultOk;
    }
    void endReading() override { ++ended; }

    int begun = 0;
    int ended = 0;

private:
    // A failed check inside a function that returns a value.
    static void checkNoReadOpen(bool balanced)
    {
        // qFail() records the failure and returns, so the read goes on and the test's own
        // comparisons of the counters still run.
        if (!balanced)
            QTest::qFail("a read begun while another one was still open", __FILE__, __LINE__);
    }
    QSqlDatabase m_db;
};

} // namespace

class tst_ReadingTries : public QObject
{
    Q_OBJECT
private slots:
    void aWholeResultIsOneRead();
    void rowsReadToTheEndAreOneRead();
    void rowsLeftHalfReadEndTheirRead();
    void aRefusedStatementEndsItsRead();
};

void tst_ReadingTries::aWholeResultIsOneRead()
{
    CountingConnection connection;
    kit::ReadingPath path(&connection, QStringLiteral("qryT"));
    QVERIFY(path.setText(QStringLiteral("SELECT A FROM T WHERE A >= :P_A")));
    // The same path runs twice without a new setText(). The counters must go to 1 and 1, then 2
    // and 2, so a read kept open or shared between runs would show.
    for (int run = 1; run <= 2; ++run) {
        QStringList columns;
        TDataSetRows rows;
        // The bound 2 leaves the rows 2 and 3 of the three, hence the size of 2 below.
        const kit::ReadStatus status = path.readAll({QVariant(2)}, &columns, &rows);
        QVERIFY2(status, qPrintable(status.message));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(columns, QStringList{QStringLiteral("A")});
        QCOMPARE(connection.begun, run);
        QCOMPARE(connection.ended, run);
    }
}

void tst_ReadingTries::rowsReadToTheEndAreOneRead()
{
    CountingConnection connection;
    kit::ReadingPath path(&connection, QStringLiteral("qryT"));
    QVERIFY(path.setText(QStringLiteral("SELECT A FROM T ORDER BY A")));
    QVERIFY(path.open({}));
    QCOMPARE(connection.begun, 1);
    QVector<QVariant> row;
    bool more = true;
    int read = 0;
    // The end is reported by a call that succeeds with more set to false: three calls bring rows
    // and the fourth brings none. The read is still open after the third row, and only that fourth
    // call ends it.
    while (true) {
        QVERIFY(path.next(&row, &more));
        if (!more)
            break;
        ++read;
        QCOMPARE(connection.ended, 0);
    }
    QCOMPARE(read, 3);
    QCOMPARE(connection.ended, 1);
}

void tst_ReadingTries::rowsLeftHalfReadEndTheirRead()
{
    CountingConnection connection;
    {
        // The path lives in an inner block so that its destructor runs before the counters are
        // compared. Since ended is still 0 after the one row read, it is the destruction of the
        // path that ends the read.
        kit::ReadingPath path(&connection, QStringLiteral("qryT"));
        QVERIFY(path.setText(QStringLiteral("SELECT A FROM T ORDER BY A")));
        QVERIFY(path.open({}));
        QVector<QVariant> row;
        bool more = false;
        QVERIFY(path.next(&row, &more));
        QVERIFY(more);
        QCOMPARE(connection.ended, 0);
    }
    QCOMPARE(connection.begun, 1);
    QCOMPARE(connection.ended, 1);
}

void tst_ReadingTries::aRefusedStatementEndsItsRead()
{
    CountingConnection connection;
    kit::ReadingPath path(&connection, QStringLiteral("qryT"));
    // T has no column B, yet setText() accepts the text; the refusal comes only when readAll()
    // sends it to SQLite.
    QVERIFY(path.setText(QStringLiteral("SELECT B FROM T")));
    QStringList columns;
    TDataSetRows rows;
    const kit::ReadStatus status = path.readAll({}, &columns, &rows);
    QCOMPARE(status.kind, kit::ReadStatus::Kind::Refused);
    QVERIFY2(status.message.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(status.message));
    QVERIFY2(status.message.endsWith(QStringLiteral("(qryT)")), qPrintable(status.message));
    // A refused statement has still begun a read, so it has to be counted as ended too.
    QCOMPARE(connection.begun, 1);
    QCOMPARE(connection.ended, 1);
}

QTEST_GUILESS_MAIN(tst_ReadingTries)
#include "tst_readingtries.moc"
