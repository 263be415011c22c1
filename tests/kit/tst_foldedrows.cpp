#include "kit/searchfold.h"
#include "kit/searchtable.h"

#include <QTest>

using kit::FoldedRows;
using kit::searchFold;

namespace {

// The results are positions in this list, counted from 0, and the expected counts below depend on
// its exact texts. A row added or reworded here means counting again.
kit::SearchTable table()
{
    kit::SearchTable t;
    t.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}};
    // Every character here fits Latin-1, including the º, ÿ and ½ that the one-character filters
    // look for. The test for wider text appends its own row instead of changing this list.
    t.rows = {
        {"1", "Ativo"},
        {"1.1", "Ativo Circulante"},
        {"1.1.01", "Disponível"},
        {"1.1.01.001", "Caixa Nº 1"},
        {"1.1.01.002", "Bancos - Conta Movimento"},
        {"1.1.02", "Ações e Participações"},
        {"1.2", "Ativo Não Circulante"},
        {"2", "Passivo"},
        {"2.1", "Fornecedores"},
        {"2.1.01", "Fornecedores Nacionais"},
        {"3", "Receitas (ÿ)"},
        {"3.1", "Receita de Serviços ½"},
    };
    return t;
}

// Every row whose folded code or name holds the folded filter, read the slow way.
QVector<int> naiveMatches(const kit::SearchTable &t, const QString &filter)
{
    // Both sides are folded, so "Ç" and "c" become the same needle.
    const QString needle = searchFold(filter);
    QVector<int> rows;
    for (int r = 0; r < t.rows.size(); ++r) {
        // Code and name are searched apart, so a match can't run from the end of one into the
        // start of the other.
        if (searchFold(t.rows.at(r).at(0)).contains(needle) || searchFold(t.rows.at(r).at(1)).contains(needle))
            rows.append(r);
    }
    return rows;
}

} // namespace

class TestFoldedRows : public QObject
{
    Q_OBJECT

private slots:
    void matchesAsFoldedContains_data();
    void matchesAsFoldedContains();
    void narrowingGivesFreshMatches_data();
    void narrowingGivesFreshMatches();
    void textOutsideLatin1MatchesAsFoldedContains_data();
    void textOutsideLatin1MatchesAsFoldedContains();
};

void TestFoldedRows::matchesAsFoldedContains_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("count");

    // One character: letters, digits, space and dot, and characters outside those.
    QTest::newRow("letter") << "c" << 9;
    QTest::newRow("capital with accent") << "Ç" << 9;
    QTest::newRow("digit") << "2" << 6;
    QTest::newRow("dot") << "." << 9;
    QTest::newRow("space") << " " << 8;
    QTest::newRow("hyphen") << "-" << 1;
    // The sign has to stay distinct from the letter o, or it would also find "Ativo" and many
    // other names.
    QTest::newRow("ordinal sign") << "º" << 1;
    QTest::newRow("y with diaeresis") << "ÿ" << 1;
    QTest::newRow("plain letter finds its accented form") << "y" << 1;
    QTest::newRow("parenthesis") << "(" << 1;
    QTest::newRow("vulgar fraction") << "½" << 1;
    QTest::newRow("letter in no row") << "z" << 0;
    // Longer filters.
    QTest::newRow("word across accents") << "acoes" << 1;
    QTest::newRow("word in two rows") << "circulante" << 2;
    QTest::newRow("code prefix") << "1.1.01" << 3;
    // Row 0 has code "1" and name "Ativo"; a search over the two run together would find it.
    QTest::newRow("code and name never joined") << "1ativo" << 0;
    QTest::newRow("nothing") << "" << 12;
}

void TestFoldedRows::matchesAsFoldedContains()
{
    QFETCH(QString, filter);
    QFETCH(int, count);
    const kit::SearchTable t = table();
    const FoldedRows folded(t);
    const QVector<int> rows = folded.matchingRows(filter);
    // naiveMatches fixes the rows and their order for a filter with text; for the empty filter the
    // count of 12 below decides.
    QCOMPARE(rows, filter.isEmpty() ? rows : naiveMatches(t, filter));
    QCOMPARE(rows.size(), count);
}

void TestFoldedRows::narrowingGivesFreshMatches_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("letter typed at the end") << "circ"
                                             << "circu";
    QTest::newRow("letter typed at the start") << "ivo"
                                               << "tivo";
    QTest::newRow("one letter to two") << "a"
                                       << "ac";
    QTest::newRow("accent typed") << "na"
                                  << "não";
    QTest::newRow("dot after a digit") << "1"
                                       << "1.";
    QTest::newRow("to nothing matched") << "caixa"
                                        << "caixaz";
    QTest::newRow("from everything") << ""
                                     << "s";
}

void TestFoldedRows::narrowingGivesFreshMatches()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const kit::SearchTable t = table();
    const FoldedRows folded(t);
    const QVector<int> previous = folded.matchingRows(before);
    // The earlier result can stand in for the whole table only because each "after" contains its
    // "before" once folded: a row missing from the first list can't match the second filter.
    QCOMPARE(folded.matchingRows(after, &previous), naiveMatches(t, after));
}

// One name outside Latin-1 turns the whole folded text into UTF-16; the rows read before it
// match as they did.
void TestFoldedRows::textOutsideLatin1MatchesAsFoldedContains_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("count");
    QTest::newRow("letter outside Latin-1") << "ω" << 1;
    QTest::newRow("its capital") << "Ω" << 1;
    QTest::newRow("euro sign") << "€" << 1;
    QTest::newRow("word in rows before it") << "circulante" << 2;
    // "Ativo" is in rows 0, 1 and 6 of table() and in the appended row 12, so matches are needed
    // on both sides of the switch to UTF-16.
    QTest::newRow("word in rows before and after it") << "ativo" << 4;
    QTest::newRow("letter") << "c" << 10;
    QTest::newRow("code prefix") << "1.1.01" << 3;
    // The appended name starts with the Greek letter, which does not fold to o; neither the name
    // alone nor code and name together may match.
    QTest::newRow("code and name never joined") << "4omega" << 0;
}

void TestFoldedRows::textOutsideLatin1MatchesAsFoldedContains()
{
    QFETCH(QString, filter);
    QFETCH(int, count);
    kit::SearchTable t = table();
    // The wide characters come in the last row, after twelve rows of Latin-1 text. "Circ" is cut
    // short so that it adds to the count for "c" (10 instead of 9) but not to the one for
    // "circulante".
    t.rows.append({QStringLiteral("4"), QStringLiteral("Ωmega € Ativo Circ")});
    const FoldedRows folded(t);
    const QVector<int> rows = folded.matchingRows(filter);
    QCOMPARE(rows, naiveMatches(t, filter));
    QCOMPARE(rows.size(), count);
    // Narrowing from one letter lands on the same rows.
    const QVector<int> first = folded.matchingRows(filter.left(1));
    QCOMPARE(folded.matchingRows(filter, &first), rows);
}

QTEST_MAIN(TestFoldedRows)
#include "tst_foldedrows.moc"
