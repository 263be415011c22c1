// What a query may be: one statement that reads, whatever hides inside it. Words and semicolons
// inside texts, quoted names and comments do not count, and what is a text depends on the
// server's rules.
#include <QtTest>
#include <kit/readingsql.h>

using kit::SqlDialect;

// Needed before the enum can be a data column and be fetched again; the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(kit::SqlDialect)

namespace {

// The names go into the row titles, so a failure tells which server's rules were in force.
const QList<std::pair<SqlDialect, const char *>> kDialects{
    {SqlDialect::Standard, "standard"}, {SqlDialect::Sqlite, "sqlite"},        {SqlDialect::PostgreSql, "postgresql"},
    {SqlDialect::Firebird, "firebird"}, {SqlDialect::SqlServer, "sql server"}, {SqlDialect::Oracle, "oracle"}};

// A row for each dialect listed (every dialect when none is).
void row(const char *name, const QString &sql, bool reads, const QString &why = QString(),
         const QList<SqlDialect> &only = {})
{
    // A case with no dialects listed becomes six rows. The dialect in the title keeps the rows
    // apart.
    for (const auto &[dialect, dialectName] : kDialects) {
        if (only.isEmpty() || only.contains(dialect))
            QTest::addRow("%s (%s)", name, dialectName) << sql << dialect << reads << why;
    }
}

} // namespace

class tst_ReadingSql : public QObject
{
    Q_OBJECT
private slots:
    void readingStatements_data();
    void readingStatements();
};

void tst_ReadingSql::readingStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SqlDialect>("dialect");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("why"); // a part of the message, where the row checks it

    row("a select", "SELECT CDEMPRESA FROM EMPRESA", true);
    row("lower case, leading blank lines", "\n\n  select 1 from rdb$database", true);
    row("a common table expression", "WITH T AS (SELECT 1 AS X) SELECT X FROM T", true);
    row("a select in parentheses", "(SELECT 1) UNION (SELECT 2)", true);
    row("one trailing semicolon", "SELECT 1;", true);
    row("a semicolon inside a literal", "SELECT 'a;b' FROM EMPRESA", true);
    row("a semicolon inside a quoted name", "SELECT \"A;B\" FROM EMPRESA", true);
    // The doubled apostrophe stays inside the literal, so the semicolon after it is still text.
    row("a doubled quote inside a literal", "SELECT 'it''s; fine' FROM EMPRESA", true);
    row("a comment before the select", "-- the ledger\n/* by company */ SELECT 1", true);
    row("writing words inside texts, names and comments",
        "SELECT 'DELETE' AS X, \"UPDATE\" FROM EMPRESA -- INSERT INTO", true);
    // REPLACE is a function here, and the FOR inside SUBSTRING locks nothing: neither word may be
    // refused on sight.
    row("functions whose names sound like writing",
        "SELECT REPLACE(NMEMPRESA, 'a', 'b'), SUBSTRING(NMEMPRESA FROM 1 FOR 2) FROM EMPRESA", true);
    row("the report's own query",
        "SELECT L.CDEMPRESA, L.DTLANC FROM LANCCTBL L WHERE L.CDEMPRESA = :P_CDEMPRESA\n"
        "  AND NOT EXISTS (SELECT 1 FROM LANCCCUSTO C WHERE C.NRLANC = L.NRLANC)\nORDER BY 1, 2",
        true);

    row("a second statement after it", "SELECT 1; DELETE FROM EMPRESA", false, "único comando");
    row("an insert", "INSERT INTO EMPRESA VALUES ('99', 'X')", false, "não 'INSERT'");
    row("a Firebird block", "EXECUTE BLOCK AS BEGIN DELETE FROM EMPRESA; END", false);
    // The SELECT is inside a comment, so the first word that counts is DELETE.
    row("a write hidden behind a comment", "/* SELECT */ DELETE FROM EMPRESA", false);
    // The statement starts with a text, not with a word, and what the text says does not count.
    row("a select word only inside a literal", "'SELECT' ; DROP TABLE EMPRESA", false);
    row("a copy of the database", "VACUUM INTO '/tmp/copy.sqlite'", false);
    row("nothing but a comment", "-- nothing", false, "vazia");
    // The message gives the line where the comment was opened.
    row("an unterminated comment", "SELECT 1 /* ; DELETE FROM EMPRESA", false, "comentário aberto na linha 1");
    row("an unterminated literal", "SELECT 'abc FROM EMPRESA", false, "texto literal aberto");

    // Writes behind a reading start.
    row("a delete after a common table expression",
        "WITH X AS (SELECT 1 AS A) DELETE FROM LANCCTBL WHERE 1 IN (SELECT A FROM X)", false, "contém 'DELETE'");
    row("an insert after a common table expression",
        "WITH X AS (SELECT '99' AS C) INSERT INTO EMPRESA (CDEMPRESA) SELECT C FROM X", false, "contém 'INSERT'");
    row("an update after a common table expression", "WITH X AS (SELECT 1 AS A) UPDATE EMPRESA SET NMEMPRESA = 'x'",
        false, "contém 'UPDATE'");
    row("a merge after a common table expression",
        "WITH X AS (SELECT 1 AS A) MERGE INTO EMPRESA E USING X ON (1 = 1) WHEN MATCHED THEN DELETE", false,
        "contém 'MERGE'");
    row("a delete inside a common table expression",
        "WITH d AS (DELETE FROM lancctbl WHERE cdempresa = '02' RETURNING cdempresa) SELECT * FROM d", false,
        "contém 'DELETE'");
    row("a select into a new table", "SELECT * INTO NOVA FROM EMPRESA", false, "contém 'INTO'");
    // FOR is refused only together with UPDATE or SHARE, just as WITH is refused before LOCK but
    // accepted before a common table expression.
    row("rows locked for update", "SELECT * FROM EMPRESA FOR UPDATE", false, "contém 'FOR UPDATE'");
    row("rows locked for share", "SELECT * FROM EMPRESA FOR SHARE", false, "contém 'FOR SHARE'");
    row("rows locked the Firebird way", "SELECT * FROM EMPRESA WITH LOCK", false, "contém 'WITH LOCK'");
    row("a second statement in lower case", "select 1;\ndelete from empresa;", false, "único comando");

    // A text one server ends where another goes on.
    const QString escaped = "SELECT E'\\''; DELETE FROM EMPRESA; --'";
    // Standard is on the refusing side in this and the following pairs: when the server's rules
    // are not known, the reading that finds a second statement wins.
    row("a quote escaped by a backslash", escaped, false, "único comando",
        {SqlDialect::PostgreSql, SqlDialect::Standard});
    row("a backslash that escapes nothing", escaped, true, {}, {SqlDialect::Firebird, SqlDialect::Sqlite});
    // The same text without the E. PostgreSQL has a session setting that makes backslashes escape
    // in ordinary texts too, so it is refused there as well.
    const QString plain = "SELECT '\\''; DELETE FROM EMPRESA; --'";
    row("a backslash a session may take for an escape", plain, false, "único comando",
        {SqlDialect::PostgreSql, SqlDialect::Standard});
    row("a backslash no server takes for an escape", plain, true, {}, {SqlDialect::Firebird, SqlDialect::Oracle});
    // The backslash stands before a letter, not an apostrophe, so the text ends at the same place
    // under both rules.
    row("a backslash that reads alike either way", "SELECT 'C:\\dados' FROM EMPRESA", true);
    // Where brackets quote a name, the name is a' and the semicolon after it ends the statement.
    // Elsewhere the apostrophe opens a text that runs to the one after the dashes, and the DELETE
    // is inside it.
    const QString bracket = "SELECT [a'] ; DELETE FROM EMPRESA; --'] FROM EMPRESA";
    row("an apostrophe inside a bracketed name", bracket, false, "único comando",
        {SqlDialect::Sqlite, SqlDialect::SqlServer, SqlDialect::Standard});
    row("a bracket that quotes nothing", bracket, true, {}, {SqlDialect::Firebird, SqlDialect::PostgreSql});
    // Without nesting, the first close ends the comment and the DELETE is live. With nesting, that
    // close only ends the inner comment, and the last one ends the outer, so just SELECT 1 is
    // left.
    const QString nested = "SELECT 1 /* /* */ ; DELETE FROM EMPRESA */";
    row("a comment that ends at the first close", nested, false, "único comando",
        {SqlDialect::Firebird, SqlDialect::Standard});
    row("a comment that nests", nested, true, {}, {SqlDialect::PostgreSql});
    // In Oracle the text opened by q'[ ends at ]' and a DELETE follows. Without that rule, the
    // first text is '[ ' and a second one runs from the next apostrophe to the one after the
    // dashes, with the DELETE inside.
    const QString oracle = "SELECT q'[ ' ]' ; DELETE FROM EMPRESA; --' FROM DUAL";
    row("an Oracle quoted text", oracle, false, "único comando", {SqlDialect::Oracle, SqlDialect::Standard});
    row("a q that quotes nothing", oracle, true, {}, {SqlDialect::Firebird});
}

void tst_ReadingSql::readingStatements()
{
    QFETCH(QString, sql);
    QFETCH(SqlDialect, dialect);
    QFETCH(bool, reads);
    QFETCH(QString, why);
    const QString message = kit::whyNotReading(sql, dialect);
    // An empty message means that the statement only reads; otherwise it holds the reason for the
    // refusal.
    QVERIFY2(message.isEmpty() == reads, qPrintable(message));
    // Rows that give no reason pass this check with any message, since every string contains the
    // empty one.
    QVERIFY2(message.contains(why), qPrintable(message));
}

// Only strings are examined, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_ReadingSql)
#include "tst_readingsql.moc"
