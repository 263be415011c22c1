// The rows a search dialog reads: a data set's rows seen through the table's columns, trailing
// blanks cut, or rows given as texts, kept as given.
#include "kit/searchrows.h"

#include <QTest>

using kit::SearchRows;

class TestSearchRows : public QObject
{
    Q_OBJECT

private slots:
    void viewOfDataSetRows_data();
    void viewOfDataSetRows();
    void rowsOfTheirOwnKeepTheirText();
    void appendingToAViewKeepsWhatItShowed();
};

void TestSearchRows::viewOfDataSetRows_data()
{
    QTest::addColumn<QVector<int>>("columns");
    QTest::addColumn<QStringList>("first");
    QTest::newRow("every column, blanks at the end cut")
        << QVector<int>{0, 1, 2} << QStringList{"01", "  Comércio", "3"};
    QTest::newRow("columns in another order") << QVector<int>{1, 0} << QStringList{"  Comércio", "01"};
    // Neither -1 nor 7 is a column of the three-column data; each still takes its place in the row
    // as an empty cell, so later cells do not shift.
    QTest::newRow("a column the data set lacks is empty") << QVector<int>{0, -1, 7} << QStringList{"01", "", ""};
    QTest::newRow("no column") << QVector<int>{} << QStringList{};
}

void TestSearchRows::viewOfDataSetRows()
{
    QFETCH(QVector<int>, columns);
    QFETCH(QStringList, first);
    TDataSetRows data;
    // Only trailing blanks are cut: "  Comércio  " keeps its two leading ones, and the number 3 is
    // read as "3".
    data.append({QStringLiteral("01  "), QStringLiteral("  Comércio  "), 3});
    // A null string: this second row is only checked for its cell count, which follows the chosen
    // columns.
    data.append({QStringLiteral("02"), QVariant(QMetaType::fromType<QString>()), 4});
    const SearchRows rows = SearchRows::ofDataSet(data, columns);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first(), first);
    QCOMPARE(rows.cellCount(1), int(columns.size()));
    // One past the last column and -1 are both answered with an empty cell.
    QVERIFY(rows.cell(0, int(columns.size())).isEmpty());
    QVERIFY(rows.cell(0, -1).isEmpty());
}

void TestSearchRows::rowsOfTheirOwnKeepTheirText()
{
    const SearchRows rows = {{"1 ", "Ativo"}, {"1.1"}, {}};
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), (QStringList{"1 ", "Ativo"}));
    QCOMPARE(rows.at(1), QStringList{"1.1"});
    QCOMPARE(rows.last(), QStringList{});
    // Row 1 has a single cell; asking for a second gives empty text.
    QCOMPARE(rows.cell(1, 1).toString(), QString());
    QStringList seen;
    for (const QStringList &row : rows)
        seen.append(row.join(QLatin1Char('|')));
    QCOMPARE(seen, (QStringList{"1 |Ativo", "1.1", ""}));
}

void TestSearchRows::appendingToAViewKeepsWhatItShowed()
{
    TDataSetRows data;
    data.append({QStringLiteral("01  "), QStringLiteral("Comércio")});
    SearchRows rows = SearchRows::ofDataSet(data, {1, 0});
    // The new row is given in the view's own column order (name, code), not the data set's; it is
    // read back as given, without the {1, 0} mapping that puts "Comércio" ahead of "01".
    rows.append({QStringLiteral("Novo"), QStringLiteral("99")});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{"Comércio", "01"}));
    QCOMPARE(rows.at(1), (QStringList{"Novo", "99"}));
    QCOMPARE(data.size(), 1); // the data set's rows are untouched
}

QTEST_MAIN(TestSearchRows)
#include "tst_searchrows.moc"
