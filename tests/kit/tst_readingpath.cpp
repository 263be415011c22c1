// The kit's one reading path, driven through the lookup query on every backend: a text binds as
// its author wrote it whatever its comments hold, a text that is no reading statement never
// reaches the database, a statement the database refused is sent once, and only a session the
// server dropped is tried again.
#include <common/sentstatements.h>
#include <common/testapplication.h>

#include <QtTest>
#include <kit/adoibquery.h>
#include <kit/readingpath.h>
#include <vcl/dataset.h>
#include <vcl/param.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

using Database = TestApplication::Database;

namespace {

// Gives the application for the database of the current row, or null with the reason in error. The
// skip is left to the callers because QSKIP only returns from the function it is written in.
std::unique_ptr<TestApplication> openApplication(QString *error)
{
    const Database database = TestApplication::currentDatabase();
    const QString unavailable = TestApplication::unavailable(database);
    if (!unavailable.isEmpty()) {
        *error = unavailable;
        return nullptr;
    }
    auto app = std::make_unique<TestApplication>(database);
    if (!app->isReady()) {
        *error = app->error();
        return nullptr;
    }
    return app;
}

// Names the query, so that its statements can be counted, and gives it the two parameters the
// texts use. P_NOTE gets no value: it appears only inside comments and quoted text, where it must
// not be taken for a parameter.
void setQuery(TADOIBQuery &query, const QString &name, const QString &sql)
{
    query.SetName(name);
    // The lines are kept apart because a "--" comment ends only at a line break; joined into one
    // line, it would swallow the rest of the statement.
    query.SetSQL(sql.split(QLatin1Char('\n')));
    // Parameters the text itself did not produce are added here, so ParamByName below finds both
    // whichever of them the text uses.
    for (const char *param : {"P_CDEMPRESA", "P_DIGITO"}) {
        if (!query.Params()->FindParam(QLatin1String(param)))
            query.Params()->CreateParam(TParam::ftString, QLatin1String(param), TParam::ptUnknown);
    }
    // Both values lead to the same company: '0' joined with '2' is '02'.
    query.ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsString(QStringLiteral("02"));
    query.ParamByName(QStringLiteral("P_DIGITO"))->SetAsString(QStringLiteral("2"));
}

// The first column of the first row, opened afresh.
QString firstValue(TADOIBQuery &query)
{
    // Closing first makes the query run again with the current parameter values instead of keeping
    // the rows it has.
    query.Close();
    query.Open();
    TDataSet *rows = query.Query();
    return rows->IsEmpty() ? QString() : rows->currentValue(0).toString();
}

// The message of the one EDatabaseError that opening raises; empty when it raises none.
QString refusal(TADOIBQuery &query)
{
    // Other exception types are not caught, so they end the test as a failure instead of passing
    // for a refusal.
    query.Close();
    try {
        query.Open();
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return QString();
}

// Statements that end the reading user's sessions from another connection: PostgreSQL ends the
// matching backends, and Firebird closes an attachment when its row is deleted from
// MON$ATTACHMENTS. Any database other than PostgreSQL gets the Firebird text, so the caller must
// rule out the rest first.
QStringList dropSessions(Database database)
{
    if (database == Database::PostgreSql)
        return {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                "AND usename = 'contabil_leitor'"};
    return {"DELETE FROM MON$ATTACHMENTS WHERE MON$USER = 'CONTABIL_LEITOR'"};
}

} // namespace

class tst_ReadingPath : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void commentsAndQuotesBindAsWritten_data();
    void commentsAndQuotesBindAsWritten();
    void aWritingTextNeverReachesTheDatabase_data();
    void aWritingTextNeverReachesTheDatabase();
    void aCellOfBytesIsTextOrRefused_data();
    void aCellOfBytesIsTextOrRefused();
    void aRefusedStatementIsSentOnce();
    void aDroppedSessionIsReadOnceMoreWithoutAMessage();
};

// These are global rows: Qt Test runs each test once for every database listed, combined with the
// test's own rows.
void tst_ReadingPath::initTestCase_data()
{
    TestApplication::addDatabaseRows();
}

void tst_ReadingPath::commentsAndQuotesBindAsWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("a parameter's name in a line comment")
        << "SELECT NMEMPRESA FROM EMPRESA\nWHERE CDEMPRESA = :P_CDEMPRESA -- or :P_NOTE";
    // Read as the start of a literal, this apostrophe would swallow the parameter on the next
    // line, leaving it without a value.
    QTest::newRow("an apostrophe in a line comment")
        << "SELECT NMEMPRESA FROM EMPRESA -- it's the company\nWHERE CDEMPRESA = :P_CDEMPRESA";
    // The question mark could pass for a positional placeholder, which would put the count of
    // values out of step with the statement.
    QTest::newRow("a question mark and an apostrophe in a block comment")
        << "SELECT NMEMPRESA /* which one? it's :P_NOTE */ FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA";
    // The cast gives the parameter a type, which some servers cannot work out inside a
    // concatenation.
    QTest::newRow("a parameter in a concatenation")
        << "SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '0'||CAST(:P_DIGITO AS VARCHAR(1))";
    // The colon name between apostrophes is plain text, so one value is bound and not two.
    QTest::newRow("a name in a quoted text")
        << "SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA AND ':P_NOTE' <> ''";
}

void tst_ReadingPath::commentsAndQuotesBindAsWritten()
{
    QFETCH(QString, sql);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    TADOIBQuery query;
    setQuery(query, QStringLiteral("qryComentada"), sql);
    // All the texts look up company '02', so the name proves that the right value reached the
    // right place.
    QCOMPARE(firstValue(query), QStringLiteral("Indústria Modelo S.A."));
}

void tst_ReadingPath::aWritingTextNeverReachesTheDatabase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("why");
    QTest::newRow("a delete after a common table expression")
        << "WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)"
        << "contém 'DELETE'";
    // This one begins and ends as a select. Looking at the first word, or at the word after the
    // WITH part, would not find the DELETE.
    QTest::newRow("a delete inside a common table expression")
        << "WITH D AS (DELETE FROM LANCCTBL WHERE CDEMPRESA = '02' RETURNING CDEMPRESA) SELECT * FROM D"
        << "contém 'DELETE'";
    QTest::newRow("an insert after a common table expression")
        << "WITH X AS (SELECT '99' AS C, 'Intrusa' AS N) INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) SELECT C, N FROM X"
        << "contém 'INSERT'";
    QTest::newRow("a second statement") << "SELECT 1 AS A FROM EMPRESA; DELETE FROM LANCCTBL"
                                        << "único comando";
    // The semicolon and the DELETE lie inside the open comment, so the refusal must be about the
    // comment and not about a second statement.
    QTest::newRow("a comment that is not closed") << "SELECT NMEMPRESA FROM EMPRESA /* ; DELETE FROM LANCCTBL"
                                                  << "comentário";
}

void tst_ReadingPath::aWritingTextNeverReachesTheDatabase()
{
    QFETCH(QString, sql);
    QFETCH(QString, why);
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    const QString entries = QStringLiteral("SELECT COUNT(*) FROM LANCCTBL");
    const QString companies = QStringLiteral("SELECT COUNT(*) FROM EMPRESA");
    const QVariant entriesBefore = app->scalar(entries, &error);
    const QVariant companiesBefore = app->scalar(companies, &error);
    // The table must hold entries, or a delete that did get through would leave the count
    // unchanged and pass unnoticed.
    QVERIFY2(entriesBefore.toInt() > 0, qPrintable(error));

    SentStatements sent;
    TADOIBQuery query;
    setQuery(query, QStringLiteral("qryIntrusa"), sql);
    const QString message = refusal(query);
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")), qPrintable(message));
    QVERIFY2(message.contains(why), qPrintable(message));
    // Counted by query name, so statements sent under other names, such as the row counts, do not
    // disturb it. The counts after it confirm that the tables are unchanged.
    QCOMPARE(sent.count(QStringLiteral("qryIntrusa")), 0);
    QCOMPARE(app->scalar(entries, &error), entriesBefore);
    QCOMPARE(app->scalar(companies, &error), companiesBefore);
}

void tst_ReadingPath::aCellOfBytesIsTextOrRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text"); // empty: refused
    QTest::newRow("bytes that are UTF-8 text")
        << "SELECT CAST('Comércio São João' AS BLOB) AS NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"
        << "Comércio São João";
    // The byte FF cannot occur in UTF-8, so these bytes have no reading as text.
    QTest::newRow("bytes that are no text")
        << "SELECT X'FF00FE' AS NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"
        << "";
}

void tst_ReadingPath::aCellOfBytesIsTextOrRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    // The other databases have rows here too, because the global rows are combined with these;
    // they are skipped.
    if (TestApplication::currentDatabase() != Database::Sqlite)
        QSKIP("SQLite's own blobs");
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    TADOIBQuery query;
    setQuery(query, QStringLiteral("qryBytes"), sql);
    if (!text.isEmpty()) {
        QCOMPARE(firstValue(query), text);
        return;
    }
    // The message names both the column and the query, so the cell can be traced to its source.
    QCOMPARE(refusal(query),
             QStringLiteral("Não foi possível consultar o banco de dados: a coluna NMEMPRESA (qryBytes) "
                            "guarda dados binários, não um texto."));
}

void tst_ReadingPath::aRefusedStatementIsSentOnce()
{
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    SentStatements sent;
    TADOIBQuery query;
    // The column does not exist, yet the text is a proper select: it passes the check on reading
    // statements and is refused by the database itself.
    setQuery(query, QStringLiteral("qryRecusada"),
             QStringLiteral("SELECT NMEMPRESAX FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"));
    const QString message = refusal(query);
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível consultar o banco de dados: ")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("(qryRecusada)")), qPrintable(message));
    // A second sending would mean that a plain SQL error was mistaken for a lost connection.
    QCOMPARE(sent.count(QStringLiteral("qryRecusada")), 1);

    // The connection is the one it was: the next lookup answers at once.
    TADOIBQuery company;
    setQuery(company, QStringLiteral("qryEmpresa"),
             QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"));
    QCOMPARE(firstValue(company), QStringLiteral("Indústria Modelo S.A."));
    QCOMPARE(sent.count(QStringLiteral("qryEmpresa")), 1);
}

void tst_ReadingPath::aDroppedSessionIsReadOnceMoreWithoutAMessage()
{
    const Database database = TestApplication::currentDatabase();
    // The remaining databases have no server process that could end a session on its own.
    if (database != Database::PostgreSql && database != Database::FirebirdServer)
        QSKIP("only a server drops sessions");
    QString error;
    const auto app = openApplication(&error);
    if (!app)
        QSKIP(qPrintable(error));
    SentStatements sent;
    TADOIBQuery query;
    setQuery(query, QStringLiteral("qryEmpresa"),
             QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = :P_CDEMPRESA"));
    QCOMPARE(firstValue(query), QStringLiteral("Indústria Modelo S.A."));
    QCOMPARE(sent.count(QStringLiteral("qryEmpresa")), 1);

    for (const QString &sql : dropSessions(database))
        QVERIFY2(app->execute(sql, &error), qPrintable(error));
    // A different company is asked for, so the answer cannot be the row left over from the first
    // reading.
    query.ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsString(QStringLiteral("03"));
    // firstValue catches nothing, so an error raised by the lost session would fail the test here.
    QCOMPARE(firstValue(query), QStringLiteral("Serviços Alfa Ltda"));
    QCOMPARE(sent.count(QStringLiteral("qryEmpresa")),
             3); // the kept statement found the session gone, then one more try
}

QTEST_MAIN(tst_ReadingPath)
#include "tst_readingpath.moc"
