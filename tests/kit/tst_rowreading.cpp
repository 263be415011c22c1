// A report's rows read through the database's own library, a chunk at a time, on the
// connection the data module opened: every cell comes out as Qt's driver gives it (type, null,
// value to the last bit), parameters bind as through Qt's driver, and a fetch that fails after
// rows came is one message that leaves the connection ready for the next read.
#include <common/testapplication.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <kit/dtmdbgeral.h>
#include <kit/readingpath.h>
#include <kit/rowreader_p.h>

// Checks a row reader against Qt's PostgreSQL driver by running the same SQL through both on one
// connection and comparing column names and cells as text. The two data-driven tests obtain an
// Answer from throughQt first and from throughReader second, then hand both to compareCells. The
// other two tests go through ReadingPath instead, and check that a failed fetch or an abandoned
// read leaves the shared connection usable. Each test opens its own application first and holds it
// to the end, because the helpers reach the connection through the global dtmDBGeral. Without a
// PostgreSQL application the tests skip.
class tst_RowReading : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills the table, then its partner runs
    // once per row, so a rename has to cover both.
    void valuesComeOutAsFromQtsDriver_data();
    void valuesComeOutAsFromQtsDriver();
    void parametersBindAsThroughQtsDriver_data();
    void parametersBindAsThroughQtsDriver();
    void aFetchThatFailsMidwayIsOneMessageAndTheConnectionGoesOn();
    void aReaderLeftMidwayLeavesTheConnectionReady();
};

namespace {

using Database = TestApplication::Database;

// Returns null with the reason in error, both when PostgreSQL is unavailable and when the
// application does not become ready; the callers turn that into a skip. On success the caller owns
// the application.
std::unique_ptr<TestApplication> openApplication(QString *error)
{
    const QString unavailable = TestApplication::unavailable(Database::PostgreSql);
    if (!unavailable.isEmpty()) {
        *error = unavailable;
        return nullptr;
    }
    auto app = std::make_unique<TestApplication>(Database::PostgreSql);
    if (!app->isReady()) {
        *error = app->error();
        return nullptr;
    }
    return app;
}

// A cell as text that tells types and doubles apart to the last bit.
QString described(const QVariant &value)
{
    // Null is tested before the type, so a null keeps its type name: a null QString and a null
    // QDateTime come out as different texts and a mismatch shows.
    if (value.isNull())
        return QStringLiteral("null %1").arg(QLatin1String(value.typeName()));
    // Seventeen significant digits are enough to tell two doubles apart: 0.1 + 0.2 gives
    // 0.30000000000000004, not 0.3. Comparing text also lets NaN match NaN, which comparing the
    // doubles would not.
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("double %1").arg(value.toDouble(), 0, 'g', 17);
    // The time zone kind is part of the text, so the same clock reading in local time and in UTC
    // does not pass as equal.
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("QDateTime %1 (time zone kind %2)")
            .arg(value.toDateTime().toString(Qt::ISODateWithMs))
            .arg(value.toDateTime().timeSpec());
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString());
}

// What one path made of a statement. A declined statement leaves ok false and error empty, so
// declined has to be looked at before ok.
struct Answer
{
    bool ok = false;
    bool declined = false;
    QString error;
    QStringList columns;
    QVector<QStringList> rows;
};

Answer throughQt(const QString &sql, const QVector<QVariant> &values)
{
    Answer answer;
    QSqlQuery query(dtmDBGeral->database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        answer.error = query.lastError().text();
        return answer;
    }
    // Values bind by position, counted from 0, to the '?' marks in the order they stand in the
    // SQL.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec()) {
        answer.error = query.lastError().text();
        return answer;
    }
    for (int i = 0; i < query.record().count(); ++i)
        answer.columns.append(query.record().fieldName(i));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < answer.columns.size(); ++i)
            row.append(described(query.value(i)));
        answer.rows.append(row);
    }
    // next() returns false at the end of the rows and on a failed fetch alike; the query's last
    // error tells which it was.
    answer.ok = !query.lastError().isValid();
    return answer;
}

// The reader runs inside a read-only transaction, as the reading path opens one.
Answer throughReader(const QString &sql, const QVector<QVariant> &values)
{
    Answer answer;
    QSqlQuery transaction(dtmDBGeral->database());
    if (!transaction.exec(QStringLiteral("START TRANSACTION READ ONLY"))) {
        answer.error = transaction.lastError().text();
        return answer;
    }
    {
        // Opening has three outcomes: an error, a success holding a null pointer (the reader
        // declines the statement), or a reader. The enclosing block ends the life of both the
        // result and the reader before the ROLLBACK below uses the same connection.
        kit::RowReader::Opened opened = kit::RowReader::open(dtmDBGeral->database(), sql, values);
        if (!opened) {
            answer.error = opened.error();
        } else if (!*opened) {
            answer.declined = true;
        } else {
            const std::unique_ptr<kit::RowReader> reader = std::move(*opened);
            answer.columns = reader->columns();
            QVector<QVariant> row;
            // The result carries three states: true for a row, false for the end, or an error. The
            // same row variable is passed to each call, so its cells are turned into text before
            // the next one.
            vcl::Result<bool> more = reader->next(&row);
            for (; more && *more; more = reader->next(&row)) {
                QStringList cells;
                for (const QVariant &value : std::as_const(row))
                    cells.append(described(value));
                answer.rows.append(cells);
            }
            // This asks whether the last call succeeded, not whether it brought a row: at a normal
            // end *more is false and ok becomes true.
            answer.ok = bool(more);
            if (!more)
                answer.error = more.error();
        }
    }
    transaction.exec(QStringLiteral("ROLLBACK"));
    return answer;
}

// The column and row counts are compared first because the loops index both answers by Qt's sizes.
// A failed check returns from this helper only, not from the test, so callers keep it as their
// last step.
void compareCells(const Answer &reader, const Answer &qt)
{
    QCOMPARE(reader.columns, qt.columns);
    QCOMPARE(reader.rows.size(), qt.rows.size());
    for (qsizetype row = 0; row < qt.rows.size(); ++row) {
        for (qsizetype column = 0; column < qt.columns.size(); ++column) {
            QVERIFY2(reader.rows.at(row).at(column) == qt.rows.at(row).at(column),
                     qPrintable(
                         QStringLiteral("row %1, %2: %3, Qt's driver gives %4")
                             .arg(row + 1)
                             .arg(qt.columns.at(column), reader.rows.at(row).at(column), qt.rows.at(row).at(column))));
        }
    }
}

} // namespace

void tst_RowReading::valuesComeOutAsFromQtsDriver_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("declined");
    // The names and SQL hold accented characters, hence fromUtf8. Rows expect the reader to carry
    // the statement unless they pass true for declined.
    const auto row = [](const char *name, const char *sql, bool declined = false) {
        QTest::newRow(name) << QString::fromUtf8(sql) << declined;
    };
    row("texts with accents, blanks and a null",
        "SELECT V, LENGTH(V) AS N FROM (VALUES (CAST('Comércio São João' AS VARCHAR(40))), (''), (' '), (NULL), "
        "('Ünïcode ✓ 日本 😀'), ('d''Ávila \\ \"x\"')) AS T(V)");
    // CHAR(5) pads 'ab' with three blanks while the TEXT column stays 'ab', so a trimmed or
    // unpadded cell shows up.
    row("fixed-width texts",
        "SELECT CAST(V AS CHAR(5)) AS C5, CAST(V AS TEXT) AS T FROM (VALUES ('ab'), ('çã'), (NULL)) AS T(V)");
    // 'ação ' is 5 characters but 7 bytes in UTF-8, so LONGO is 100,000 characters in 140,000
    // bytes; mixing up the two lengths would cut the text.
    row("a long text", "SELECT REPEAT('ação ', 20000) AS LONGO, CAST(REPEAT('x', 100) AS VARCHAR(100)) AS CEM");
    // At scale 2 PostgreSQL rounds 0.005 to 0.01 and -0.005 to -0.01, while scale 3 keeps them.
    // -9999999999999.99 has 13 digits before the point, the most NUMERIC(15,2) takes.
    row("numerics of scale 2 and 3",
        "SELECT CAST(V AS NUMERIC(15,2)) AS N152, CAST(V AS NUMERIC(18,3)) AS N183 FROM (VALUES (12345.67), (-0.005), "
        "(0), "
        "(0.005), (1.15), (-9999999999999.99), (NULL)) AS T(V)");
    row("numerics of 15 digits, unbounded and not a number",
        "SELECT CAST(V AS NUMERIC) AS N FROM (VALUES ('123456789012345'), ('-0.1'), ('1e300'), ('NaN'), "
        "('0.000000000000000000001')) AS T(V)");
    // The second row is null in each column, which checks the type of a null for all three integer
    // widths.
    row("integers at their edges",
        "SELECT CAST(-32768 AS SMALLINT) AS S, CAST(2147483647 AS INTEGER) AS I, CAST(-2147483648 AS INTEGER) AS I2, "
        "CAST(9223372036854775807 AS BIGINT) AS B, CAST(-9223372036854775808 AS BIGINT) AS B2, CAST(0 AS BIGINT) AS B3 "
        "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL");
    row("floats",
        "SELECT CAST(V AS DOUBLE PRECISION) AS D FROM (VALUES ('1.5'), ('1e300'), ('-2.5e-300'), ('0.1'), ('NaN'), "
        "('Infinity'), ('-Infinity'), (NULL)) AS T(V)");
    // A 4-byte 0.1 widened straight to a double is 0.10000000149011612, whereas the text 0.1
    // parsed as a double is 0.10000000000000001. The 17 digits in described() keep these apart, so
    // both paths must convert the same way.
    row("single-precision floats",
        "SELECT CAST(V AS REAL) AS F FROM (VALUES ('3.4e38'), ('0.1'), ('-2.25'), (NULL)) AS T(V)");
    row("dates across the calendar",
        "SELECT CAST(V AS DATE) AS D FROM (VALUES ('2024-02-29'), ('0001-01-01'), ('9999-12-31'), ('1858-11-17'), "
        "('1969-12-31'), ('2026-10-18'), ('0044-03-15 BC'), ('infinity'), (NULL)) AS T(V)");
    // The column keeps microseconds but QTime only milliseconds, so .1234 and .999999 have digits
    // to lose, and both paths must lose them alike.
    row("times",
        "SELECT CAST(V AS TIME) AS T FROM (VALUES ('13:45:10.1234'), ('00:00:00'), ('23:59:59.999999'), (NULL)) AS "
        "T(V)");
    // 1969-12-31 23:59:59.999999 is one microsecond before 1970: rounding up instead of cutting
    // would change the day and the year.
    row("timestamps",
        "SELECT CAST(V AS TIMESTAMP) AS TS FROM (VALUES ('2024-02-29 13:45:10.5'), ('1969-12-31 23:59:59.999999'), "
        "('2026-10-18 00:30:00'), ('0001-01-01 00:00:00'), ('9999-12-31 23:59:59.9999'), (NULL)) AS T(V)");
    row("timestamps with a zone",
        "SELECT CAST(V AS TIMESTAMP WITH TIME ZONE) AS TZ FROM (VALUES ('2024-02-29 13:45:10.5+00'), "
        "('2024-06-01 12:00:00-03'), (NULL)) AS T(V)");
    row("booleans", "SELECT V FROM (VALUES (TRUE), (FALSE), (NULL)) AS T(V)");
    // With no rows to compare, the column names still have to match.
    row("no rows", "SELECT CAST(1 AS INTEGER) AS UM WHERE 1 = 0");
    // Since cells are compared in order, a row lost or repeated where one chunk meets the next
    // shows as a wrong count or a wrong N.
    row("more rows than a chunk holds", "SELECT N, CAST(N AS VARCHAR(10)) AS T FROM GENERATE_SERIES(1, 20000) AS N");
    row("a type the reader does not carry goes to Qt's driver", "SELECT CAST('x' AS BYTEA) AS B", true);
    row("an interval goes to Qt's driver too", "SELECT INTERVAL '1 day' AS I", true);
}

void tst_RowReading::valuesComeOutAsFromQtsDriver()
{
    QFETCH(QString, sql);
    QFETCH(bool, declined);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));

    // Qt's query is destroyed when throughQt returns, so its result is finished before the
    // reader's transaction starts on the same connection.
    const Answer qt = throughQt(sql, {});
    QVERIFY2(qt.ok, qPrintable(qt.error));
    const Answer reader = throughReader(sql, {});
    // A declined statement has no rows to compare, so the test ends after confirming that the
    // reader declined exactly when the row expects it.
    QCOMPARE(reader.declined, declined);
    if (declined)
        return;
    QVERIFY2(reader.ok, qPrintable(reader.error));
    compareCells(reader, qt);
}

void tst_RowReading::parametersBindAsThroughQtsDriver_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char *name, const char *sql, const QVariant &value) {
        QTest::newRow(name) << QString::fromUtf8(sql) << value;
    };
    row("an accented text with quotes and a backslash", "SELECT CAST(? AS VARCHAR(40)) AS V",
        QStringLiteral("d'Ávila \\ São \"João\""));
    row("an empty text against 'T'", "SELECT CASE WHEN ? = 'T' THEN 1 ELSE 0 END AS T", QString(QLatin1String("")));
    // At 23:30 on 31 December, a zone shift of half an hour forward would already make the date
    // 2027-01-01.
    row("a date-time through DATE()", "SELECT DATE(?) AS D", QDateTime(QDate(2026, 12, 31), QTime(23, 30)));
    row("a date-time as a timestamp", "SELECT CAST(? AS TIMESTAMP) AS TS",
        QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 500)));
    row("a date", "SELECT CAST(? AS DATE) AS D", QDate(1969, 12, 31));
    row("a time", "SELECT CAST(? AS TIME) AS T", QTime(13, 45, 10, 123));
    row("an integer in arithmetic", "SELECT ? + 1 AS N", 41);
    // 9000000000 is beyond the 32-bit limit of 2147483647, so a value narrowed on the way would
    // come back changed.
    row("a big integer", "SELECT CAST(? AS BIGINT) AS B", qlonglong(9000000000));
    row("a double into a numeric", "SELECT CAST(? AS NUMERIC(15,2)) AS N", 12345.67);
    // The sum is 0.30000000000000004; sent with 15 digits it would arrive as 0.3.
    row("a double that needs 17 digits", "SELECT CAST(? AS DOUBLE PRECISION) AS D", 0.1 + 0.2);
    row("a boolean", "SELECT CAST(? AS BOOLEAN) AS B", false);
    // An untyped null here, a null of type QString in the next row: both must reach the server as
    // NULL, which makes NULO true.
    row("a null", "SELECT CAST(? AS VARCHAR(10)) IS NULL AS NULO", QVariant());
    row("a null text", "SELECT CAST(? AS VARCHAR(10)) IS NULL AS NULO", QString());
    row("a null date-time", "SELECT CAST(? AS TIMESTAMP) AS TS", QVariant(QMetaType::fromType<QDateTime>()));
    // Only the second '?' is a parameter. Counting the quoted one as well would ask for two values
    // where one is bound.
    row("a '?' inside a text stays a text", "SELECT '?' AS Q, CAST(? AS VARCHAR(5)) AS V", QStringLiteral("ok"));
}

void tst_RowReading::parametersBindAsThroughQtsDriver()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));

    const Answer qt = throughQt(sql, {value});
    QVERIFY2(qt.ok, qPrintable(qt.error));
    const Answer reader = throughReader(sql, {value});
    // No row of this table is expected to be declined: a decline leaves ok false and fails here.
    QVERIFY2(reader.ok, qPrintable(reader.error));
    compareCells(reader, qt);
}

void tst_RowReading::aFetchThatFailsMidwayIsOneMessageAndTheConnectionGoesOn()
{
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));

    // Row 3 000 divides by zero: the first chunk has come by then, the failure comes with a later one.
    kit::ReadingPath path(dtmDBGeral, QStringLiteral("qryMeioCaminho"));
    QVERIFY(path.setText(QStringLiteral("SELECT N, 1 / (3000 - N) AS X FROM GENERATE_SERIES(1, 5000) AS N")));
    // Opening succeeds although the statement is bound to fail, because the division by zero
    // surfaces only while rows are being fetched.
    QVERIFY(path.open({}));
    QCOMPARE(path.columns(), (QStringList{QStringLiteral("N"), QStringLiteral("X")}));
    QVector<QVariant> row;
    bool more = true;
    int rows = 0;
    kit::ReadStatus status;
    // The status is assigned before more is looked at, so the loop stops on a failure as well as
    // at the end, and status afterwards tells which. Only delivered rows are counted.
    while ((status = path.next(&row, &more)) && more)
        ++rows;
    QVERIFY(!status);
    QCOMPARE(status.kind, kit::ReadStatus::Kind::Refused);
    // The message is the fixed opening, then the reason, then the name given to the path in
    // brackets; only the two ends are checked.
    QVERIFY2(status.message.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
             qPrintable(status.message));
    QVERIFY2(status.message.endsWith(QStringLiteral("(qryMeioCaminho)")), qPrintable(status.message));
    QVERIFY(rows > 0);

    // The failed transaction is gone: the same path and the data module read again at once.
    QVERIFY(path.setText(QStringLiteral("SELECT N FROM GENERATE_SERIES(1, 3) AS N")));
    QVERIFY(path.open({}));
    rows = 0;
    while ((status = path.next(&row, &more)) && more)
        ++rows;
    QVERIFY2(status, qPrintable(status.message));
    QCOMPARE(rows, 3);
    // PostgreSQL refuses ordinary statements in a failed transaction until it is rolled back, so
    // this plain SELECT through Qt's driver would fail if one were still open.
    QSqlQuery probe(dtmDBGeral->database());
    QVERIFY2(probe.exec(QStringLiteral("SELECT 1")) && probe.next(), qPrintable(probe.lastError().text()));
}

void tst_RowReading::aReaderLeftMidwayLeavesTheConnectionReady()
{
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));

    // The designer's sample: a few rows of a long result, then the path goes while the server
    // still sends (the reader cancels it): the cancel ends that statement and no other, and the
    // next statements on the same connection run, twice over.
    for (int round = 0; round < 2; ++round) {
        {
            // The path lives in the inner block so that its destructor runs, with most of the
            // 2,000,000 rows unread, before the probe below uses the connection.
            kit::ReadingPath path(dtmDBGeral, QStringLiteral("qryAmostra"));
            QVERIFY(
                path.setText(QStringLiteral("SELECT N, REPEAT('x', 100) AS T FROM GENERATE_SERIES(1, 2000000) AS N")));
            QVERIFY(path.open({}));
            QVector<QVariant> row;
            bool more = false;
            for (int i = 0; i < 5; ++i)
                QVERIFY(path.next(&row, &more) && more);
            // N counts from 1, so five calls to next() must leave 5 in the first cell; a skipped
            // or repeated row would change it.
            QCOMPARE(row.at(0).toInt(), 5);
        }
        QSqlQuery probe(dtmDBGeral->database());
        QVERIFY2(probe.exec(QStringLiteral("SELECT 1")) && probe.next(), qPrintable(probe.lastError().text()));
        // No transaction of the reader's is left open: a read-only one begins afresh.
        QSqlQuery begin(dtmDBGeral->database());
        QVERIFY2(begin.exec(QStringLiteral("START TRANSACTION READ ONLY")), qPrintable(begin.lastError().text()));
        // Ends the transaction just begun, so the second round starts outside one.
        QVERIFY(begin.exec(QStringLiteral("ROLLBACK")));
    }
}

// The Q_OBJECT class is declared in this source file, so its moc output is included here, after
// the declaration.
QTEST_MAIN(tst_RowReading)
#include "tst_rowreading.moc"
