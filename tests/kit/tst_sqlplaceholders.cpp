// A query's ":NAME" parameters become '?' markers read with the SQL scanner under each
// server's rules: a name inside a comment, a text or a quoted name is no parameter, and what a
// server takes for a text differs from one server to the next.
#include <QtTest>
#include <kit/sqlplaceholders.h>

using kit::SqlDialect;

// Lets the dialect travel as a Qt Test data column: rows() streams it into the row and
// placeholders() fetches it back under the same type.
Q_DECLARE_METATYPE(kit::SqlDialect)

namespace {

// Both the list of dialects and the tags their rows carry. all() and rows() walk this table, so a
// dialect has to be entered here before it gets a row, even when a call names it.
const QList<std::pair<SqlDialect, const char *>> kDialects{
    {SqlDialect::Standard, "standard"}, {SqlDialect::Sqlite, "sqlite"},        {SqlDialect::PostgreSql, "postgresql"},
    {SqlDialect::Firebird, "firebird"}, {SqlDialect::SqlServer, "sql server"}, {SqlDialect::Oracle, "oracle"}};

// A row per dialect; names empty and error set where the text must be refused.
void rows(const char *name, const QString &sql, const QList<SqlDialect> &dialects, const QStringList &names,
          const QString &text = QString(), const QString &error = QString())
{
    // Walking the table rather than the argument gives each dialect one row at most, in table
    // order, tagged like "a backquoted name (sqlite)", so a failure tells which server's rules
    // broke.
    for (const auto &[dialect, dialectName] : kDialects) {
        if (dialects.contains(dialect))
            QTest::addRow("%s (%s)", name, dialectName) << sql << dialect << names << text << error;
    }
}

QList<SqlDialect> all()
{
    QList<SqlDialect> dialects;
    for (const auto &entry : kDialects)
        dialects.append(entry.first);
    return dialects;
}

// Starting from all() means a dialect added to the table joins these rows by itself; today leaving
// out PostgreSql alone gives five rows.
QList<SqlDialect> allBut(std::initializer_list<SqlDialect> left)
{
    QList<SqlDialect> dialects = all();
    for (SqlDialect dialect : left)
        dialects.removeAll(dialect);
    return dialects;
}

} // namespace

class tst_SqlPlaceholders : public QObject
{
    Q_OBJECT
private slots:
    void placeholders_data();
    void placeholders();
};

// The column order here has to match the order in which rows() streams its values. A row that
// gives no text has only its names and its number of markers checked.
void tst_SqlPlaceholders::placeholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SqlDialect>("dialect");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");  // the rewritten text, where the row checks it
    QTest::addColumn<QString>("error"); // a part of the refusal, where the text is refused

    // The comment shrinks to one space and its line end stays. With the space already before the
    // dashes, that makes the two spaces expected ahead of the line feed.
    rows("a name after a line comment is no parameter", "SELECT A FROM T WHERE A = :P_A -- :P_NOTE\nAND B = :P_B",
         all(), {"P_A", "P_B"}, "SELECT A FROM T WHERE A = ?  \nAND B = ?");
    rows("an apostrophe in a line comment opens no text", "SELECT A FROM T -- it's the company\nWHERE A = :P_A", all(),
         {"P_A"}, "SELECT A FROM T  \nWHERE A = ?");
    rows("a block comment goes with its names", "SELECT /* :P_X, it's */ A FROM T WHERE A = :P_A", all(), {"P_A"},
         "SELECT   A FROM T WHERE A = ?");
    rows("a name inside a text or a quoted name stays", "SELECT ':P_X', \"A:P_Y\", 'it''s :P_Z' FROM T WHERE A = :P_A",
         all(), {"P_A"}, "SELECT ':P_X', \"A:P_Y\", 'it''s :P_Z' FROM T WHERE A = ?");
    // One entry per marker, in the order of the text, because each '?' is bound by position: P_A
    // has to be supplied for the first and the third.
    rows("a name used twice comes twice", "SELECT A FROM T WHERE (A = :P_A) OR ('T' = :P_T) OR (B = :P_A)", all(),
         {"P_A", "P_T", "P_A"});
    // The two colons have to be read as one sign. Taken singly, the second colon of X::text would
    // start a parameter named text.
    rows("a cast after a parameter and a cast alone", "SELECT X::text FROM T WHERE D = :P_D::date", all(), {"P_D"},
         "SELECT X::text FROM T WHERE D = ?::date");
    rows("concatenation around a parameter", "SELECT 'a'||:P_A||'b' FROM T", all(), {"P_A"},
         "SELECT 'a'||?||'b' FROM T");
    rows("a Firebird system table", "SELECT 1 FROM RDB$DATABASE WHERE 1 = :P_UM", all(), {"P_UM"});
    rows("an Oracle hint stays where Oracle reads it", "SELECT /*+ FULL(T) */ A FROM T WHERE A = :P_A",
         {SqlDialect::Oracle}, {"P_A"}, "SELECT /*+ FULL(T) */ A FROM T WHERE A = ?");

    // Quotes only some servers know.
    rows("a bracketed name hides a name", "SELECT [A :P_X] FROM T", {SqlDialect::Sqlite, SqlDialect::SqlServer}, {});
    rows("a bracket is only a sign", "SELECT [A :P_X] FROM T", allBut({SqlDialect::Sqlite, SqlDialect::SqlServer}),
         {"P_X"});
    // If the bracket were not read as a quote, the apostrophe would open a text running to the end
    // and the query would be refused.
    rows("a bracketed name holds an apostrophe", "SELECT [it's] FROM T WHERE A = :P_A",
         {SqlDialect::Sqlite, SqlDialect::SqlServer}, {"P_A"});
    rows("a backquoted name", "SELECT `A :P_X` FROM T", {SqlDialect::Sqlite}, {});
    rows("a dollar-quoted text", "SELECT $tag$ it's :P_X $tag$ FROM T WHERE A = :P_A", {SqlDialect::PostgreSql},
         {"P_A"});
    // The C++ literal holds one backslash before the apostrophe, so under the E prefix the text
    // goes on past it and hides :P_X.
    rows("a text with backslash escapes", "SELECT E'it\\'s :P_X' FROM T WHERE A = :P_A", {SqlDialect::PostgreSql},
         {"P_A"});
    // The inner opening raises the depth to two and the first close brings it back to one, so :P_X
    // is still inside the comment. The next row reads the same text without nesting.
    rows("a nested block comment", "SELECT /* a /* b */ :P_X */ A FROM T", {SqlDialect::PostgreSql}, {});
    rows("a block comment ends at the first close", "SELECT /* a /* b */ :P_X */ A FROM T",
         allBut({SqlDialect::PostgreSql}), {"P_X"});
    rows("an Oracle quoted text", "SELECT q'[it's :P_X]' FROM DUAL WHERE A = :P_A", {SqlDialect::Oracle}, {"P_A"});

    // What is not closed is refused.
    rows("a block comment that is not closed", "SELECT A FROM T WHERE A = :P_A /* :P_B", all(), {}, {},
         "comentário aberto na linha 1");
    // The line reported is where the text was opened: the line feed before WHERE makes it 2.
    rows("a text that is not closed", "SELECT A FROM T\nWHERE A = 'x", all(), {}, {},
         "texto literal aberto na linha 2");
    rows("a quoted name that is not closed", "SELECT \"A FROM T", all(), {}, {}, "nome entre aspas aberto na linha 1");
    // The backslash takes the second apostrophe as a character, so what looks like a closed text
    // runs to the end of the query.
    rows("a text opened by a backslash escape", "SELECT E'\\' FROM T WHERE A = :P_A", {SqlDialect::PostgreSql}, {}, {},
         "texto literal aberto");
    rows("a bracket that is not closed", "SELECT [A FROM T", {SqlDialect::Sqlite, SqlDialect::SqlServer}, {}, {},
         "nome entre aspas");
    rows("a dollar quote that is not closed", "SELECT $$ A FROM T", {SqlDialect::PostgreSql}, {}, {},
         "texto literal aberto");
    rows("an Oracle quoted text that is not closed", "SELECT q'[A' FROM DUAL", {SqlDialect::Oracle}, {}, {},
         "texto literal aberto");
}

void tst_SqlPlaceholders::placeholders()
{
    QFETCH(QString, sql);
    QFETCH(SqlDialect, dialect);
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const auto positional = kit::toPositional(sql, dialect);
    // For a refusal the result tests false and error() carries the message. Only a part of it is
    // compared, as the rows hold fragments, and there is no value left to check afterwards.
    if (!error.isEmpty()) {
        QVERIFY2(!positional, "the text is refused");
        QVERIFY2(positional.error().contains(error), qPrintable(positional.error()));
        return;
    }
    QVERIFY2(positional, qPrintable(positional.error()));
    QCOMPARE(positional->names, names);
    // Counting works because none of the rows has a question mark of its own in its SQL; one
    // inside a text would be counted as a marker.
    QCOMPARE(positional->text.count(QLatin1Char('?')), names.size());
    if (!text.isEmpty())
        QCOMPARE(positional->text, text);
}

QTEST_GUILESS_MAIN(tst_SqlPlaceholders)
#include "tst_sqlplaceholders.moc"
