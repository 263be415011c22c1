/*
 * Checks how AccountTree turns a flat list of account codes into a tree in which each node is
 * known by its row in that list and -1 stands for the root level. Fixed tables pin down which code
 * is whose parent, and random codes are compared with a slow, direct search for the longest
 * fitting prefix. Other tests cover the order of siblings, the parents-first order of all rows,
 * and filtered trees, which keep the original row numbers. The expected rows are mostly turned
 * back into codes, so a failure reads as codes and not as indexes.
 */
#include "kit/accounttree.h"

#include <QRandomGenerator>
#include <QTest>

using kit::AccountTree;

namespace {

// Parents by brute force: the longest code that is a proper prefix ending at a boundary. A
// repeated code's parent is its first occurrence's parent; children go to the first occurrence.
QVector<int> bruteForceParents(const QStringList &codes)
{
    QVector<int> parents(codes.size(), -1);
    for (int r = 0; r < codes.size(); ++r) {
        const QString &code = codes.at(r);
        int best = -1;
        for (int c = 0; c < codes.size(); ++c) {
            const QString &candidate = codes.at(c);
            // The size test has to come before at(), which needs an index inside the code. For
            // candidate "1", the code "1.1" has '.' at index 1 and fits, while "11" has a digit
            // there and does not.
            const bool prefix = !candidate.isEmpty() && candidate.size() < code.size() && code.startsWith(candidate)
                && !code.at(candidate.size()).isLetterOrNumber();
            if (!prefix)
                continue;
            // Longest wins; among equal codes, the first occurrence.
            if (best < 0 || candidate.size() > codes.at(best).size())
                best = c;
        }
        parents[r] = best;
    }
    for (int r = 0; r < codes.size(); ++r) {
        const int first = int(codes.indexOf(codes.at(r)));
        if (first != r && !codes.at(r).isEmpty())
            parents[r] = parents.at(first);
    }
    return parents;
}

QVector<int> parentsOf(const AccountTree &tree)
{
    QVector<int> result;
    for (int r = 0; r < tree.size(); ++r)
        result.append(tree.parent(r));
    return result;
}

// The rows index the list the full tree was built from. That works for a filtered tree too,
// because filtering does not renumber.
QStringList codesOf(const QStringList &codes, const QVector<int> &rows)
{
    QStringList result;
    for (const int r : rows)
        result.append(codes.at(r));
    return result;
}

} // namespace

class TestAccountTree : public QObject
{
    Q_OBJECT

private slots:
    void parents_data();
    void parents();
    void childrenInCodeOrder();
    void orderPutsParentsFirst();
    void matchesBruteForce();
    void filteredKeepsAncestors();
    void fromColumnReadsRows();
};

void TestAccountTree::parents_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QVector<int>>("parents");

    QTest::newRow("full chain") << QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.001.0001"}
                                << QVector<int>{-1, 0, 1, 2, 3};
    QTest::newRow("missing intermediate levels")
        << QStringList{"1", "1.1.01.001", "2.1", "2.1.01.001.0001"} << QVector<int>{-1, 0, -1, 2};
    // "1.10" starts with "1.1", but a digit follows, so it is a sibling, and "1.10.01" belongs to
    // row 2.
    QTest::newRow("siblings 1.1 and 1.10")
        << QStringList{"1", "1.1", "1.10", "1.1.01", "1.10.01"} << QVector<int>{-1, 0, 0, 1, 2};
    QTest::newRow("no boundary after the prefix")
        << QStringList{"1", "11", "1A", "1.1", "11.1"} << QVector<int>{-1, -1, -1, 0, 1};
    // '_' and '~' sort after digits and capitals, so in text order "1A" and "1Z" fall between "1"
    // and its child "1_1". A search that looks only at the preceding code would lose that parent.
    QTest::newRow("separators that sort after digits")
        << QStringList{"1", "1A", "1_1", "1_1~2", "1Z"} << QVector<int>{-1, -1, 0, 2, -1};
    QTest::newRow("unsorted input") << QStringList{"1.1.01.001", "2", "1.1", "1", "2.1", "1.1.01"}
                                    << QVector<int>{5, -1, 3, -1, 1, 2};
    // Both "1.1" rows hang under row 0, while "1.1.01" goes to the first of them, row 1.
    QTest::newRow("duplicate codes") << QStringList{"1", "1.1", "1.1", "1.1.01"} << QVector<int>{-1, 0, 0, 1};
    QTest::newRow("duplicate codes, unsorted") << QStringList{"1.1.01", "1.1", "1", "1.1"} << QVector<int>{1, 2, -1, 2};
    // Blanks around a code are ignored, or " 1.1" would not start with "1".
    QTest::newRow("padded codes") << QStringList{"1   ", " 1.1", "1.1.01  "} << QVector<int>{-1, 0, 1};
    // Every text starts with the empty one and ".1" even has a separator there, so empty codes
    // must be ruled out as parents explicitly.
    QTest::newRow("empty code is a root and no parent") << QStringList{"", ".1", "1"} << QVector<int>{-1, -1, -1};
    // 'b' after "Á" is a letter and no boundary, so "Áb" is a root of its own.
    QTest::newRow("accented codes") << QStringList{"Á", "Á.1", "Áb", "Á.1.ç"} << QVector<int>{-1, 0, -1, 1};
    QTest::newRow("no rows") << QStringList() << QVector<int>();
}

void TestAccountTree::parents()
{
    QFETCH(QStringList, codes);
    QFETCH(QVector<int>, parents);
    const AccountTree tree(codes);
    QCOMPARE(tree.size(), codes.size());
    QCOMPARE(parentsOf(tree), parents);
}

void TestAccountTree::childrenInCodeOrder()
{
    const QStringList codes{"2", "1.10", "1.2", "1", "1.1", "1.1.02", "1.1.01", "3.1"};
    const AccountTree tree(codes);

    // "3.1" counts as a root, as its parent "3" is not in the list.
    QCOMPARE(codesOf(codes, tree.children(-1)), (QStringList{"1", "2", "3.1"}));
    // Code order is text order: fixed-width levels make it the numeric one too.
    QCOMPARE(codesOf(codes, tree.children(3)), (QStringList{"1.1", "1.10", "1.2"}));
    QCOMPARE(codesOf(codes, tree.children(4)), (QStringList{"1.1.01", "1.1.02"}));
    QVERIFY(tree.children(0).isEmpty());

    // position() and child() agree for every row.
    for (int r = 0; r < tree.size(); ++r)
        QCOMPARE(tree.child(tree.parent(r), tree.position(r)), r);
    // Roots have depth 0: "1.1.01" lies under "1.1", which lies under "1".
    QCOMPARE(tree.depth(6), 2);
}

void TestAccountTree::orderPutsParentsFirst()
{
    const QStringList codes{"1.1.01", "2", "1", "1.2", "1.1", "2.1"};
    const AccountTree tree(codes);
    // Each subtree is finished before the next sibling starts, so "1.1.01" comes before "1.2".
    QCOMPARE(codesOf(codes, tree.order()), (QStringList{"1", "1.1", "1.1.01", "1.2", "2", "2.1"}));
}

void TestAccountTree::matchesBruteForce()
{
    // Short random codes over digits, letters and separators below and above them, shuffled,
    // with repeats: every rule at once, against the definition.
    QRandomGenerator random(7);
    const QString alphabet = QStringLiteral("12A._-~");
    for (int round = 0; round < 50; ++round) {
        QStringList codes;
        const int count = 1 + random.bounded(40);
        for (int i = 0; i < count; ++i) {
            QString code;
            // bounded() excludes its limit, so codes have 1 to 5 characters. Short codes from
            // seven characters make repeats and shared prefixes likely.
            const int length = 1 + random.bounded(5);
            for (int j = 0; j < length; ++j)
                code += alphabet.at(random.bounded(int(alphabet.size())));
            codes.append(code);
        }
        const AccountTree tree(codes);
        // The brute-force search does not trim. The alphabet has no blank, so the two sides cannot
        // differ over padding.
        QCOMPARE(parentsOf(tree), bruteForceParents(codes));
        for (int r = 0; r < tree.size(); ++r) {
            const QVector<int> siblings = tree.children(tree.parent(r));
            QVERIFY2(siblings.at(tree.position(r)) == r, qPrintable(codes.join(' ')));
        }
    }
}

void TestAccountTree::filteredKeepsAncestors()
{
    const QStringList codes{"1", "1.1", "1.1.01", "1.1.02", "1.2", "2", "2.1"};
    const AccountTree tree(codes);
    // The ancestors 0, 1 and 5 come in by themselves; "1.1.01" and "1.2" are neither asked for nor
    // needed and drop out.
    const AccountTree filtered = tree.filtered({3, 6}); // 1.1.02 and 2.1

    QCOMPARE(codesOf(codes, filtered.order()), (QStringList{"1", "1.1", "1.1.02", "2", "2.1"}));
    QCOMPARE(codesOf(codes, filtered.children(-1)), (QStringList{"1", "2"}));
    QCOMPARE(codesOf(codes, filtered.children(0)), (QStringList{"1.1"}));
    QCOMPARE(codesOf(codes, filtered.children(1)), (QStringList{"1.1.02"}));
    // Positions count only the rows that are left: "1.1.02" was at 1 behind "1.1.01" and moves to
    // 0.
    QCOMPARE(filtered.position(3), 0);
    QVERIFY(!filtered.contains(2));
    QVERIFY(!filtered.contains(4));
    QVERIFY(filtered.contains(0));

    const AccountTree none = tree.filtered({});
    QCOMPARE(none.childCount(-1), 0);
    QVERIFY(none.order().isEmpty());

    // The order alone, as the filtered list shows it: the same rows in the same order.
    for (const QVector<int> &rows : {QVector<int>{3, 6}, QVector<int>{}, QVector<int>{6, 0, 2}, QVector<int>{4, 4}})
        QCOMPARE(tree.filteredOrder(rows), tree.filtered(rows).order());
}

void TestAccountTree::fromColumnReadsRows()
{
    // The last row has no cell in column 1. It still takes its place in the tree, as a root, so
    // row numbers stay in step with the input.
    const QVector<QStringList> rows{{"Caixa", "1.1"}, {"Ativo", "1"}, {"Curto"}};
    const AccountTree tree = AccountTree::fromColumn(rows, 1);
    QCOMPARE(parentsOf(tree), (QVector<int>{1, -1, -1}));
}

QTEST_MAIN(TestAccountTree)
#include "tst_accounttree.moc"
