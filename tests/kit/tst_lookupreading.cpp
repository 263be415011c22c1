// Lookups on SQLite and Firebird read through the databases' own libraries, on the connection the
// data module opened: the values come out as Qt's driver gives them, a statement stays prepared
// and still sees what others commit, a refused statement is one message and the next lookup
// works, nothing a reader does can write, and closing the connection leaves no session behind.
#include <common/testapplication.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <kit/adoibquery.h>
#include <kit/dtmdbgeral.h>
#include <kit/lookupstatement_p.h>
#include <vcl/dataset.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

// Compares what kit::LookupStatement reads with what Qt's SQL driver reads on the same connection,
// and checks how TADOIBQuery behaves across commits, errors, attempted writes and closing. The
// global database column repeats each test for every backend, and openApplication builds a new
// TestApplication for each run or gives the reason to skip it. The value and parameter tests load
// the table LEITURA, then send the same SQL through throughQt and throughReader and compare the
// two Answers. Fixtures, outside changes and control counts go through app->execute and
// app->scalar instead of the lookup connection. The application has to be open before a helper
// uses dtmDBGeral.
class tst_LookupReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void valuesComeOutAsFromQtsDriver();
    void parametersBindAsThroughQtsDriver_data();
    void parametersBindAsThroughQtsDriver();
    void aKeptStatementSeesLaterCommits();
    void aRefusedStatementIsOneMessageAndTheNextLookupWorks_data();
    void aRefusedStatementIsOneMessageAndTheNextLookupWorks();
    void aLookupCannotWrite_data();
    void aLookupCannotWrite();
    void closingLeavesNoSessionBehind();
    void aReaderCannotWriteEvenAsTheAdministrator();
};

namespace {

using Database = TestApplication::Database;

// What a lookup with a given parameter comes to.
enum class Outcome { Found, Empty, Refused, RefusedUnlikeQt };

// One table with a column of each type the reader carries and rows at their edges.
const QStringList kFirebirdFixture = {
    QStringLiteral(
        "CREATE TABLE LEITURA (ID INTEGER NOT NULL PRIMARY KEY, C1 CHAR(1), C3 CHAR(3), V VARCHAR(40), "
        "W VARCHAR(40) CHARACTER SET WIN1252, N152 NUMERIC(15,2), N41 NUMERIC(4,1), N92 NUMERIC(9,2), "
        "N183 NUMERIC(18,3), S SMALLINT, I INTEGER, B BIGINT, D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, "
        "TS TIMESTAMP, BO BOOLEAN)"),
    QStringLiteral("GRANT SELECT ON LEITURA TO USER CONTABIL_LEITOR"),
    QStringLiteral(
        "INSERT INTO LEITURA VALUES (1, 'S', 'ab', 'Comércio São João', 'Indústria Ação Ñandú', 12345.67, -123.4, "
        "1234567.89, 123456789012345.678, -7, 42, 9000000000, 1.5, 2.25, '2024-02-29', '13:45:10.1234', "
        "'2024-02-29 13:45:10.5', TRUE)"),
    QStringLiteral("INSERT INTO LEITURA (ID) VALUES (2)"),
    QStringLiteral("INSERT INTO LEITURA VALUES (3, 'ç', 'çã', '', '', 0.07, 0.3, 0.1, -0.001, 32767, -2147483648, "
                   "-9223372036854775808, 1e300, -0.1, '0001-01-01', '00:00:00', '9999-12-31 23:59:59.9999', FALSE)"),
    QStringLiteral(
        "INSERT INTO LEITURA VALUES (4, ' ', '   ', 'Ünïcode € ß ½', 'àèìòù ÀÈÌÒÙ ç', 1.15, 99.9, 21474836.47, "
        "999999999999999.999, -32768, 2147483647, 9223372036854775807, -2.5e-300, 3.4e38, '1858-11-17', "
        "'23:59:59.9999', '1858-11-16 12:00:00', NULL)"),
};

// Returns null with the reason in *error, both when the backend is unavailable and when the
// application does not get ready; the callers turn null into a skip. Availability is asked first,
// so no application is built for a backend that is not there.
std::unique_ptr<TestApplication> openApplication(QString *error)
{
    // The row comes from initTestCase_data, so this helper works only while Qt Test is running a
    // test of this class.
    QFETCH_GLOBAL(int, database);
    const QString unavailable = TestApplication::unavailable(Database(database));
    if (!unavailable.isEmpty()) {
        *error = unavailable;
        return nullptr;
    }
    auto app = std::make_unique<TestApplication>(Database(database));
    if (!app->isReady()) {
        *error = app->error();
        return nullptr;
    }
    return app;
}

// The same on SQLite, its declared types giving each column its affinity, and a blob.
const QStringList kSqliteFixture = {
    QStringLiteral(
        "CREATE TABLE LEITURA (ID INTEGER NOT NULL PRIMARY KEY, C1 TEXT, C3 TEXT, V TEXT, W TEXT, N152 NUMERIC, "
        "N41 NUMERIC, N92 NUMERIC, N183 NUMERIC, S INTEGER, I INTEGER, B INTEGER, D REAL, F REAL, DT TEXT, TM TEXT, "
        "TS TEXT, BO INTEGER, BL BLOB)"),
    QStringLiteral(
        "INSERT INTO LEITURA VALUES (1, 'S', 'ab', 'Comércio São João', 'Indústria Ação Ñandú', 12345.67, -123.4, "
        "1234567.89, 123456789012345.678, -7, 42, 9000000000, 1.5, 2.25, '2024-02-29', '13:45:10.123', "
        "'2024-02-29T13:45:10.500', 1, x'00ff41')"),
    QStringLiteral("INSERT INTO LEITURA (ID) VALUES (2)"),
    QStringLiteral(
        "INSERT INTO LEITURA VALUES (3, 'ç', 'çã', '', '', 0.07, 0.3, 0.1, -0.001, 32767, -2147483648, "
        "-9223372036854775808, 1e300, -0.1, '0001-01-01', '00:00:00.000', '9999-12-31T23:59:59.999', 0, x'')"),
    QStringLiteral(
        "INSERT INTO LEITURA VALUES (4, ' ', '   ', 'Ünïcode ✓ 日本 😀', 'àèìòù ÀÈÌÒÙ ç', 1.15, 99.9, 21474836.47, "
        "'texto numa coluna numérica', -32768, 2147483647, 9223372036854775807, -2.5e-300, 3.4e38, 20240229, "
        "'23:59:59.999', '1858-11-16 12:00:00', NULL, 'texto num blob')"),
};

// Both Firebird rows answer false here and so share one fixture and one set of expected outcomes.
bool isSqlite()
{
    QFETCH_GLOBAL(int, database);
    return Database(database) == Database::Sqlite;
}

// The order of the list matters: the table is created before anything is granted on it or inserted
// into it. The first failure stops the loop, and its statement is put in front of the error so
// that the message tells which one it was.
bool loadFixture(TestApplication &app, QString *error)
{
    for (const QString &sql : isSqlite() ? kSqliteFixture : kFirebirdFixture) {
        if (!app.execute(sql, error)) {
            *error = sql + QStringLiteral(": ") + *error;
            return false;
        }
    }
    return true;
}

// A cell as text that tells types and doubles apart to the last bit.
QString described(const QVariant &value)
{
    // Nulls are handled first because toString gives an empty text for them, which would make a
    // null look like an empty value. The type name is kept, so a null text and a null number still
    // differ.
    if (value.isNull())
        return QStringLiteral("null %1").arg(QLatin1String(value.typeName()));
    // Seventeen significant digits tell any two doubles apart; 0.1 becomes 0.10000000000000001,
    // and a neighbouring double gives other digits.
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("double %1").arg(value.toDouble(), 0, 'g', 17);
    // With the type in front, the number 42 and the text 42 do not compare equal.
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString());
}

// One run of a statement in a form both paths can fill, with each cell already turned into text by
// described. ok stays false until the rows have been read to the end without error.
struct Answer
{
    bool ok = false;
    QString error;
    QStringList columns;
    QVector<QStringList> rows;
};

Answer throughQt(const QString &sql, const QVector<QVariant> &values)
{
    Answer answer;
    // Uses the data module's own connection, as throughReader does, so user and character set are
    // the same and a difference can only come from the way of reading.
    QSqlQuery query(dtmDBGeral->database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        answer.error = query.lastError().text();
        return answer;
    }
    // Values are bound by position, counted from 0, to match the ? marks in the SQL.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec()) {
        answer.error = query.lastError().text();
        return answer;
    }
    // The names come from the record of the executed query, so they are there even when no row
    // follows.
    for (int i = 0; i < query.record().count(); ++i)
        answer.columns.append(query.record().fieldName(i));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < answer.columns.size(); ++i)
            row.append(described(query.value(i)));
        answer.rows.append(row);
    }
    // next() returns false at the end of the rows and also on an error while fetching. Only
    // lastError tells the two apart.
    answer.ok = !query.lastError().isValid();
    return answer;
}

Answer throughReader(const QString &sql, const QVector<QVariant> &values)
{
    Answer answer;
    // Preparing can end in three ways: an error, a success that holds a null pointer because the
    // reader declines the statement, or a statement to read from.
    kit::LookupStatement::Prepared prepared = kit::LookupStatement::prepare(dtmDBGeral->database(), sql);
    answer.error = prepared.error();
    // A declined statement brings no error of its own; this word keeps the failure message of the
    // calling test from being blank.
    if (prepared && !*prepared)
        answer.error = QStringLiteral("declined");
    if (!prepared || !*prepared)
        return answer;
    // Owned by this function, so the statement is released on return, before the caller's
    // application closes the connection.
    const std::unique_ptr<kit::LookupStatement> statement = std::move(*prepared);
    QVector<QVector<QVariant>> rows;
    const vcl::Result<> read = statement->read(values, answer.columns, rows);
    answer.ok = bool(read);
    if (!read)
        answer.error = read.error();
    for (const QVector<QVariant> &row : std::as_const(rows)) {
        QStringList cells;
        for (const QVariant &value : row)
            cells.append(described(value));
        answer.rows.append(cells);
    }
    return answer;
}

void setCompanyQuery(TADOIBQuery &query, const QString &column = QStringLiteral("NMEMPRESA"))
{
    query.SetName(QStringLiteral("qryEmpresa"));
    // The column is put into the SQL as text, not bound, which lets a test pass an expression or a
    // name the table lacks.
    query.SetSQL({QStringLiteral("SELECT CDEMPRESA, %1 FROM EMPRESA").arg(column),
                  QStringLiteral("WHERE ((CDEMPRESA = :P_CDEMPRESA) OR ('T'= :P_TCDEMPRESA ))"),
                  QStringLiteral("ORDER BY CDEMPRESA")});
    // Tests call this again on the same query to change its SQL. The two parameters are created
    // together, so finding the first means both exist, and the values already set are left alone.
    if (!query.Params()->FindParam(QStringLiteral("P_CDEMPRESA"))) {
        query.Params()->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptUnknown);
        query.Params()->CreateParam(TParam::ftString, QStringLiteral("P_TCDEMPRESA"), TParam::ptUnknown);
    }
}

// The company's name through the kit's query, opened afresh; empty when there is no such row.
QString companyName(TADOIBQuery &query, const QString &code)
{
    query.ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsString(code);
    // With the flag cleared the 'T' branch cannot match, and the code alone picks the row.
    query.ParamByName(QStringLiteral("P_TCDEMPRESA"))->SetAsString(QString());
    // Closing first makes Open run the query again with the new values.
    query.Close();
    query.Open();
    TDataSet *rows = query.Query();
    // An empty set has no current row to take a value from, so it is tested first.
    return rows->IsEmpty() ? QString() : rows->currentValue(rows->columnIndex(QStringLiteral("NMEMPRESA"))).toString();
}

} // namespace

// Qt Test repeats every test for each of these rows and multiplies them with the test's own: the
// 16 parameter rows come to 48 runs. The enum is stored as int and cast back where it is fetched.
void tst_LookupReading::initTestCase_data()
{
    QTest::addColumn<int>("database");
    QTest::newRow("sqlite") << int(Database::Sqlite);
    QTest::newRow("firebird") << int(Database::Firebird);
    QTest::newRow("firebird server") << int(Database::FirebirdServer);
}

void tst_LookupReading::valuesComeOutAsFromQtsDriver()
{
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    QVERIFY2(loadFixture(*app, &error), qPrintable(error));

    // The alias checks that a column is named by its label, since V also comes with L.* under its
    // own name. Ordering by ID makes row index 0 to 3 stand for ID 1 to 4 on both sides.
    const QString sql = QStringLiteral("SELECT L.*, V AS APELIDO FROM LEITURA L ORDER BY ID");
    const Answer qt = throughQt(sql, {});
    QVERIFY2(qt.ok, qPrintable(qt.error));
    // Without a fixed count, two empty results would agree and prove nothing.
    QCOMPARE(qt.rows.size(), 4);
    const Answer reader = throughReader(sql, {});
    QVERIFY2(reader.ok, qPrintable(reader.error));
    // Columns and row counts are compared before the loop, which uses Qt's sizes to index the
    // reader's rows.
    QCOMPARE(reader.columns, qt.columns);
    QCOMPARE(reader.rows.size(), qt.rows.size());
    for (qsizetype row = 0; row < qt.rows.size(); ++row) {
        for (qsizetype column = 0; column < qt.columns.size(); ++column) {
            // Comparing cell by cell lets a failure name the row and the column; the message adds
            // 1 to the index to give the ID.
            QVERIFY2(reader.rows.at(row).at(column) == qt.rows.at(row).at(column),
                     qPrintable(
                         QStringLiteral("row %1, %2: %3, Qt's driver gives %4")
                             .arg(row + 1)
                             .arg(qt.columns.at(column), reader.rows.at(row).at(column), qt.rows.at(row).at(column))));
        }
    }
    // The accents themselves, not only the agreement with Qt.
    QCOMPARE(reader.rows.at(0).at(4), QStringLiteral("QString Indústria Ação Ñandú"));
    // Row index 3 is ID 4, and column 3 is V, after ID, C1 and C3.
    QCOMPARE(reader.rows.at(3).at(3),
             isSqlite() ? QStringLiteral("QString Ünïcode ✓ 日本 😀") : QStringLiteral("QString Ünïcode € ß ½"));
}

void tst_LookupReading::parametersBindAsThroughQtsDriver_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("onSqlite");
    QTest::addColumn<int>("onFirebird");
    // Taking the value as QVariant lets one helper accept texts, dates, numbers and nulls, each
    // keeping its own type until it is bound.
    const auto row
        = [](const char *name, const char *sql, const QVariant &value, Outcome onSqlite, Outcome onFirebird) {
              QTest::newRow(name) << QString::fromUtf8(sql) << value << int(onSqlite) << int(onFirebird);
          };
    row("an accented text against a UTF-8 column", "SELECT ID FROM LEITURA WHERE V = ?",
        QStringLiteral("Comércio São João"), Outcome::Found, Outcome::Found);
    row("an accented text against a WIN1252 column", "SELECT ID FROM LEITURA WHERE W = ?",
        QStringLiteral("Indústria Ação Ñandú"), Outcome::Found, Outcome::Found);
    row("an empty text makes the 'T' test false", "SELECT ID FROM LEITURA WHERE ID = 3 OR ('T' = ?)",
        QString(QLatin1String("")), Outcome::Found, Outcome::Found);
    // 'T' = 'T' holds for all four rows, while ID = 3 alone picks one. Found is expected in this
    // case and in the one above, so it is the comparison with Qt's rows that tells them apart.
    row("'T' makes the 'T' test true", "SELECT ID FROM LEITURA WHERE ID = 3 OR ('T' = ?)", QStringLiteral("T"),
        Outcome::Found, Outcome::Found);
    // C1 is CHAR(1) on Firebird, which refuses two characters; on SQLite it is plain TEXT and SS
    // simply matches nothing. Cut down to S, the value would wrongly find row 1.
    row("a text too long for its column is refused, not cut short", "SELECT ID FROM LEITURA WHERE C1 = ?",
        QStringLiteral("SS"), Outcome::Empty, Outcome::Refused);
    row("a date", "SELECT ID FROM LEITURA WHERE DT = ?", QDate(2024, 2, 29), Outcome::Found, Outcome::Found);
    // Midnight is a valid QTime and has to reach row 3 as a value, not as a null.
    row("a time", "SELECT ID FROM LEITURA WHERE TM = ?", QTime(0, 0), Outcome::Found, Outcome::Found);
    // TS is text on SQLite, so the bound value must come out exactly as 2024-02-29T13:45:10.500,
    // with the T and three decimals, to equal row 1.
    row("a timestamp", "SELECT ID FROM LEITURA WHERE TS = ?", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10, 500)),
        Outcome::Found, Outcome::Found);
    // 12345.67 has no exact binary form, yet it has to match the decimal value stored in row 1.
    row("a double against a numeric", "SELECT ID FROM LEITURA WHERE N152 = ?", 12345.67, Outcome::Found,
        Outcome::Found);
    row("an integer", "SELECT ID FROM LEITURA WHERE I = ?", 42, Outcome::Found, Outcome::Found);
    // 9000000000 is beyond the 32-bit limit of 2147483647, so a binding narrowed to int would look
    // for another number.
    row("a big integer", "SELECT ID FROM LEITURA WHERE B = ?", qlonglong(9000000000), Outcome::Found, Outcome::Found);
    row("a number given as text", "SELECT ID FROM LEITURA WHERE I = ?", QStringLiteral("42"), Outcome::Found,
        Outcome::Found);
    // Qt's driver for Firebird turns it into 0 and could find the row that holds 0.
    row("a text that is no number", "SELECT ID FROM LEITURA WHERE I = ?", QStringLiteral("x"), Outcome::Empty,
        Outcome::RefusedUnlikeQt);
    // Only row 3 holds false; the nulls in rows 2 and 4 must not be taken for it.
    row("a boolean", "SELECT ID FROM LEITURA WHERE BO = ?", false, Outcome::Found, Outcome::Found);
    // An ordinary = is never true against a null, so this form is needed to find row 2, where V
    // was not given.
    row("a null", "SELECT ID FROM LEITURA WHERE V IS NOT DISTINCT FROM ?", QVariant(), Outcome::Found, Outcome::Found);
    row("a null text", "SELECT ID FROM LEITURA WHERE V IS NOT DISTINCT FROM ?", QString(), Outcome::Found,
        Outcome::Found);
}

void tst_LookupReading::parametersBindAsThroughQtsDriver()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(int, onSqlite);
    QFETCH(int, onFirebird);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    QVERIFY2(loadFixture(*app, &error), qPrintable(error));

    const Outcome expected = Outcome(isSqlite() ? onSqlite : onFirebird);
    const Answer reader = throughReader(sql, {value});
    // RefusedUnlikeQt marks the case where the two are meant to differ, so Qt is not asked.
    // Otherwise both must succeed or fail alike and return the same rows.
    if (expected != Outcome::RefusedUnlikeQt) {
        const Answer qt = throughQt(sql, {value});
        QCOMPARE(reader.ok, qt.ok);
        QCOMPARE(reader.rows, qt.rows);
    }
    // Agreement alone would let both be wrong in the same way, so the reader is also held to the
    // outcome written in the table.
    switch (expected) {
    case Outcome::Found: QVERIFY2(reader.ok && !reader.rows.isEmpty(), qPrintable(reader.error)); break;
    case Outcome::Empty: QVERIFY2(reader.ok && reader.rows.isEmpty(), qPrintable(reader.error)); break;
    case Outcome::Refused:
    case Outcome::RefusedUnlikeQt:
        QVERIFY2(!reader.ok && !reader.error.isEmpty(), "a value the database cannot take is an error");
        break;
    }
}

void tst_LookupReading::aKeptStatementSeesLaterCommits()
{
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    TADOIBQuery query;
    setCompanyQuery(query);
    QCOMPARE(companyName(query, QStringLiteral("01")), QStringLiteral("Comércio Exemplo Ltda"));
    // Code 05 has to be absent at first; otherwise finding it later would not show that the insert
    // was seen.
    QCOMPARE(companyName(query, QStringLiteral("05")), QString());

    // Each change is committed by another connection between two runs of the same statement.
    QVERIFY2(
        app->execute(
            QStringLiteral("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('05', 'Distribuidora Irmãos Araújo')"),
            &error),
        qPrintable(error));
    // The query object has already run once for 05 and found nothing. A reader still inside its
    // earlier snapshot would miss the new row here.
    QCOMPARE(companyName(query, QStringLiteral("05")), QStringLiteral("Distribuidora Irmãos Araújo"));
    QVERIFY2(app->execute(QStringLiteral("UPDATE EMPRESA SET NMEMPRESA = 'Distribuidora Ávila' WHERE CDEMPRESA = '05'"),
                          &error),
             qPrintable(error));
    QCOMPARE(companyName(query, QStringLiteral("05")), QStringLiteral("Distribuidora Ávila"));
    QVERIFY2(app->execute(QStringLiteral("DELETE FROM EMPRESA WHERE CDEMPRESA = '05'"), &error), qPrintable(error));
    QCOMPARE(companyName(query, QStringLiteral("05")), QString());
}

void tst_LookupReading::aRefusedStatementIsOneMessageAndTheNextLookupWorks_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("allFlag");
    // The inner sum is -9223372036854775808, and its absolute value is one more than a 64-bit
    // integer holds. The statement itself is valid, so the error comes only when a row is
    // computed.
    QTest::newRow("a value that overflows as the row is read") << "ABS(-9223372036854775807 - 1)"
                                                               << "";
    // An unknown column is refused earlier, while the statement is being prepared, so the two rows
    // cover both moments of failure.
    QTest::newRow("a column the table lacks") << "NMEMPRESAX"
                                              << "";
}

void tst_LookupReading::aRefusedStatementIsOneMessageAndTheNextLookupWorks()
{
    QFETCH(QString, column);
    QFETCH(QString, allFlag);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    TADOIBQuery query;
    setCompanyQuery(query);
    QCOMPARE(companyName(query, QStringLiteral("02")), QStringLiteral("Indústria Modelo S.A."));

    // The code is not set again: the overflow needs a matching row, and 02 from the lookup above
    // is what finds it.
    setCompanyQuery(query, column);
    query.ParamByName(QStringLiteral("P_TCDEMPRESA"))->SetAsString(allFlag);
    query.Close();
    // Counting in a catch block, instead of using the throwing macro, leaves the exception at hand
    // so that its text can be checked.
    int raised = 0;
    try {
        query.Open();
    } catch (const EDatabaseError &e) {
        ++raised;
        QVERIFY2(e.Message().startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")),
                 qPrintable(e.Message()));
        // The message closes with the name given by SetName, which tells the user's report which
        // query failed.
        QVERIFY2(e.Message().endsWith(QStringLiteral("(qryEmpresa)")), qPrintable(e.Message()));
        // Set only where a server is tested. With no password in the environment there is nothing
        // to search for, and the check passes.
        const QString password = qEnvironmentVariable("CONTABIL_TEST_FIREBIRD_SERVER_PASSWORD");
        QVERIFY(password.isEmpty() || !e.Message().contains(password));
    }
    // Needed because the checks inside the catch block are passed over when nothing is thrown.
    QCOMPARE(raised, 1);
    QVERIFY(!query.Active());

    // The same query object gets its valid SQL back, so this shows that neither the query nor the
    // connection is left unusable by the refusal.
    setCompanyQuery(query);
    QCOMPARE(companyName(query, QStringLiteral("03")), QStringLiteral("Serviços Alfa Ltda"));
    QVERIFY(dtmDBGeral->isOpen());
}

void tst_LookupReading::aLookupCannotWrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("firebirdSql");
    QTest::newRow("a DELETE") << "DELETE FROM HISTPADR" << false;
    // RETURNING makes a DELETE yield rows, so having a result set is no proof that a statement
    // only reads.
    QTest::newRow("a DELETE that returns rows as a SELECT does")
        << "DELETE FROM HISTPADR RETURNING CDHISTPADR" << false;
    QTest::newRow("a selectable block that deletes")
        << "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM HISTPADR; N = 1; SUSPEND; END" << true;
    // The inner DELETE is just a string to the block and is compiled only when the block runs, so
    // preparing the outer statement does not reveal it.
    QTest::newRow("a selectable block that writes through another statement")
        << "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN EXECUTE STATEMENT 'DELETE FROM HISTPADR'; N = 1; SUSPEND; END"
        << true;
}

void tst_LookupReading::aLookupCannotWrite()
{
    QFETCH(QString, sql);
    QFETCH(bool, firebirdSql);
    // EXECUTE BLOCK exists only on Firebird; SQLite would reject it as a syntax error, and the
    // test would pass for the wrong reason.
    if (firebirdSql && isSqlite())
        QSKIP("Firebird's own SQL");
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM HISTPADR");
    const QVariant before = app->scalar(count, &error);
    // The table must hold rows beforehand, or an unchanged count would say nothing. A count that
    // could not be read converts to 0 and fails here too.
    QVERIFY2(before.toInt() > 0, qPrintable(error));

    TADOIBQuery query;
    query.SetName(QStringLiteral("qryIntrusa"));
    query.SetSQL({sql});
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, query.Open());
    // The exception alone does not prove that nothing was deleted before it, so the rows are
    // counted again.
    QCOMPARE(app->scalar(count, &error), before);
}

void tst_LookupReading::closingLeavesNoSessionBehind()
{
    if (isSqlite())
        QSKIP("an SQLite file has no sessions to count");
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    // Firebird lists one row in MON$ATTACHMENTS for each connection. Filtering by the reader's
    // user leaves out the connection that does the counting.
    const QString sessions = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$USER = 'CONTABIL_LEITOR'");
    {
        TADOIBQuery query;
        setCompanyQuery(query);
        QCOMPARE(companyName(query, QStringLiteral("04")), QStringLiteral("Agropecuária São João Ltda"));
        // Seeing exactly one session while the connection is open shows that the count works,
        // which gives the zeros below their meaning.
        QCOMPARE(app->scalar(sessions, &error).toInt(), 1);
        // The statement is still prepared when the connection goes.
        dtmDBGeral->close();
        // A statement that kept its hold on the connection would leave its session listed here.
        QCOMPARE(app->scalar(sessions, &error).toInt(), 0);
        QVERIFY2(app->reopen(&error), qPrintable(error));
        // The statement prepared before the close belongs to a session that has ended, so the
        // query has to prepare it again on the new connection.
        QCOMPARE(companyName(query, QStringLiteral("04")), QStringLiteral("Agropecuária São João Ltda"));
    }
    // This time the query has gone out of scope before the close, so both orders of release are
    // covered.
    dtmDBGeral->close();
    QCOMPARE(app->scalar(sessions, &error).toInt(), 0);
}

// The grants stop the screens' user first; the reader's own transaction stops a write as well.
void tst_LookupReading::aReaderCannotWriteEvenAsTheAdministrator()
{
    QFETCH_GLOBAL(int, database);
    if (Database(database) != Database::Firebird)
        QSKIP("the administrator's connection is opened on the embedded file");
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM HISTPADR");
    const QVariant before = app->scalar(count, &error);
    QVERIFY2(before.toInt() > 0, qPrintable(error));
    dtmDBGeral->close();
    {
        // The connection lives in an inner block because removeDatabase, called after it, requires
        // that no QSqlDatabase object still refers to that name.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("administrador"));
        admin.setDatabaseName(app->databasePath());
        admin.setUserName(QStringLiteral("SYSDBA"));
        admin.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        kit::LookupStatement::Prepared prepared = kit::LookupStatement::prepare(
            admin,
            QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM HISTPADR; N = 1; SUSPEND; END"));
        // The administrator may delete and the block is selectable, so preparing succeeds. The
        // refusal then has to come from running it.
        QVERIFY2(prepared && *prepared, qPrintable(prepared.error()));
        std::unique_ptr<kit::LookupStatement> statement = std::move(*prepared);
        QStringList columns;
        QVector<QVector<QVariant>> rows;
        const vcl::Result<> read = statement->read({}, columns, rows);
        error = read.error();
        QVERIFY(!read);
        // The wording matters: an error about missing rights would mean that the grants stopped
        // the write and not the transaction.
        QVERIFY2(error.contains(QLatin1String("read-only")), qPrintable(error));
        // The statement is released while its connection is still open; closing first would leave
        // it with handles of an ended session.
        statement.reset();
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("administrador"));
    // The count is still available after dtmDBGeral was closed, because app->scalar does not
    // depend on that connection.
    QCOMPARE(app->scalar(count, &error), before);
}

QTEST_MAIN(tst_LookupReading)
#include "tst_lookupreading.moc"
