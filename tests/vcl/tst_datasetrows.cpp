// The compact rows of a data set give back every value as it went in: its type, its nullness,
// its text, whatever the row's length; and a copy shares them until one side changes.
#include <vcl/datasetrows.h>

#include <QDate>
#include <QTest>

// Fills a TDataSetRows with cells of many types and reads them back cell by cell, as text, as
// whole rows and by iteration. The round trip takes its cases from a data function and puts each
// value in the middle of a three-cell row. The other tests cover rows of unequal length and reads
// outside them, a copy that must survive changes to its source, and appendTexts, which must store
// what append stores for the same strings. Each test builds its own rows, so they share no state.
class tst_DataSetRows : public QObject
{
    Q_OBJECT
private slots:
    void valuesComeBackAsTheyWentIn_data();
    void valuesComeBackAsTheyWentIn();
    void rowsKeepTheirOwnLength();
    void copiesShareUntilOneChanges();
    void textsGoInAsTheirValues();
};

void tst_DataSetRows::valuesComeBackAsTheyWentIn_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(QStringLiteral("Comércio")) << QStringLiteral("Comércio");
    QTest::newRow("text with trailing blanks") << QVariant(QStringLiteral("01  ")) << QStringLiteral("01  ");
    // Qt counts an empty QString and a null one as equal, so the text check cannot tell this row
    // from the null text below; the isNull() check does.
    QTest::newRow("empty text is not null") << QVariant(QString(u""_qs)) << QString();
    QTest::newRow("text outside Latin-1") << QVariant(QStringLiteral("Δ €")) << QStringLiteral("Δ €");
    QTest::newRow("int") << QVariant(int(-42)) << QStringLiteral("-42");
    // The cast to 64 bits has to come before the shift: 1 shifted left by 40 does not fit in a
    // 32-bit int.
    QTest::newRow("64-bit integer") << QVariant(qlonglong(1) << 40) << QStringLiteral("1099511627776");
    QTest::newRow("short") << QVariant::fromValue(short(7)) << QStringLiteral("7");
    QTest::newRow("double") << QVariant(0.1) << QStringLiteral("0.1");
    QTest::newRow("date") << QVariant(QDate(2026, 3, 31)) << QStringLiteral("2026-03-31");
    // The explicit length keeps the zero byte and the c behind it; without it both sides would
    // stop at "ab".
    QTest::newRow("bytes") << QVariant(QByteArray("ab\0c", 4)) << QString::fromLatin1("ab\0c", 4);
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << QString();
    QTest::newRow("null integer") << QVariant(QMetaType::fromType<qlonglong>()) << QString();
    QTest::newRow("no value") << QVariant() << QString();
}

void tst_DataSetRows::valuesComeBackAsTheyWentIn()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TDataSetRows rows;
    // Between two text cells, so that a cell reading past its end would show.
    rows.append({QStringLiteral("antes"), value, QStringLiteral("depois")});
    QCOMPARE(rows.size(), 1);
    const QVariant back = rows.value(0, 1);
    // The type needs a check of its own because QVariant equality converts between numeric types:
    // a short 7 that came back as an int 7 would still compare equal.
    QCOMPARE(back.typeId(), value.typeId());
    QCOMPARE(back.isNull(), value.isNull());
    QCOMPARE(back, value);
    QCOMPARE(rows.text(0, 1).toString(), text);
    QCOMPARE(rows.at(0), (QVector<QVariant>{QStringLiteral("antes"), value, QStringLiteral("depois")}));
    QCOMPARE(rows.text(0, 2).toString(), QStringLiteral("depois"));
}

void tst_DataSetRows::rowsKeepTheirOwnLength()
{
    TDataSetRows rows;
    rows.append({QStringLiteral("1"), QStringLiteral("Ativo")});
    rows.append({});
    rows.append({QStringLiteral("1.1")});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.cellCount(0), 2);
    QCOMPARE(rows.cellCount(1), 0);
    QCOMPARE(rows.at(2), QVector<QVariant>{QStringLiteral("1.1")});
    // A column past the row's end, a row past the last one and a negative column give an invalid
    // value instead of a neighbouring cell.
    QVERIFY(!rows.value(2, 1).isValid());
    QVERIFY(rows.text(2, 1).isEmpty());
    QVERIFY(!rows.value(3, 0).isValid());
    QVERIFY(!rows.value(0, -1).isValid());
    QStringList seen;
    for (const QVector<QVariant> &row : rows)
        seen.append(QString::number(row.size()));
    QCOMPARE(seen, (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")}));
}

void tst_DataSetRows::copiesShareUntilOneChanges()
{
    TDataSetRows rows;
    rows.append({QStringLiteral("1"), QStringLiteral("Ativo")});
    const TDataSetRows copy = rows;
    rows.append({QStringLiteral("2"), QStringLiteral("Passivo")});
    // The source has grown and is now emptied, yet the copy must still hold its single row with
    // the old text.
    rows.clear();
    QCOMPARE(copy.size(), 1);
    QCOMPARE(copy.value(0, 1), QVariant(QStringLiteral("Ativo")));
    QVERIFY(rows.isEmpty());
}

void tst_DataSetRows::textsGoInAsTheirValues()
{
    // A null string and an empty one stand side by side: the first must come back null, the second
    // must not.
    const QStringList texts = {QStringLiteral("1.1"), QString(), QStringLiteral(""), QStringLiteral("Δ")};
    TDataSetRows fromTexts, fromValues;
    fromTexts.appendTexts(texts);
    fromValues.append(QVector<QVariant>(texts.cbegin(), texts.cend()));
    QCOMPARE(fromTexts.at(0), fromValues.at(0));
    QVERIFY(fromTexts.value(0, 1).isNull());
    QVERIFY(!fromTexts.value(0, 2).isNull());
    QCOMPARE(fromTexts.text(0, 3).toString(), QStringLiteral("Δ"));
    QCOMPARE(fromTexts.text(0, 0).toString(), QStringLiteral("1.1"));
}

QTEST_MAIN(tst_DataSetRows)
#include "tst_datasetrows.moc"
