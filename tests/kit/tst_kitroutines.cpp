// The kit's free routines for texts and codes: blank detection, code fitting, repetition,
// catalog look-up and the picture check of account codes.
#include <common/testapplication.h>

#include <QtTest>
#include <kit/kitroutines.h>
#include <kit/messages.h>
#include <kit/pictures.h>
#include <vcl/dataset.h>
#include <vcl/datasource.h>
#include <vcl/vclexception.h>

// Feeds tables of inputs to EmptyString, Ajusta, Replicate, TMessages and ValidEx: a _data slot
// fills the rows, and the slot of the same name without the suffix runs once for each row. The
// text helpers are called directly and the catalog is a local TMessages, so those tests need no
// application. The ValidEx tests first build a TestApplication, then a FoundRow standing for a
// finished account lookup, whose source they pass on. A rejection is expected as EAbort, and what
// the user would have seen is read back from app.messages()->shown.
class tst_KitRoutines : public QObject
{
    Q_OBJECT
private slots:
    void emptyString_data();
    void emptyString();
    void ajusta_data();
    void ajusta();
    void replicate_data();
    void replicate();
    void msgFindsTheWholeKey_data();
    void msgFindsTheWholeKey();
    void msgOfAnUnknownKeyNamesIt();
    void validEx_data();
    void validEx();
    void validExRejectionShowsThePicture();
    void validExLeavesCodesWithoutARowToTheCaller_data();
    void validExLeavesCodesWithoutARowToTheCaller();
};

void tst_KitRoutines::emptyString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("account mask only") << "_._.__.___.____" << true;
    // Slashes and blanks count as mask characters too, just like the dots and underscores of the
    // account mask above.
    QTest::newRow("date mask only") << "  /  /    " << true;
    QTest::newRow("a digit") << "1" << false;
    QTest::newRow("a letter among blanks") << "  a " << false;
    // One typed digit outweighs all the placeholders around it, so a half-filled mask is not
    // blank.
    QTest::newRow("partly typed mask") << "1._.__" << false;
}

void tst_KitRoutines::emptyString()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(EmptyString(text), empty);
}

void tst_KitRoutines::ajusta_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");
    QTest::newRow("short number gets zeros") << "1" << 2 << "01";
    QTest::newRow("full number unchanged") << "01" << 2 << "01";
    QTest::newRow("blanks trimmed first") << " 1 " << 2 << "01";
    QTest::newRow("wider number") << "7" << 4 << "0007";
    // Padding is only for texts made of digits: " 1 " is trimmed to "1" and filled to "01", while
    // " A" stops after the trim.
    QTest::newRow("letter only trimmed") << " A" << 2 << "A";
    QTest::newRow("mixed not padded") << "1A" << 3 << "1A";
    // The width is a minimum. Cutting 123 down to two characters would turn it into another code.
    QTest::newRow("too long kept") << "123" << 2 << "123";
    QTest::newRow("empty stays empty") << "" << 2 << "";
    QTest::newRow("fullwidth digit only trimmed") << QStringLiteral(" \uFF11") << 2 << QStringLiteral("\uFF11");
    // These characters are digits to Unicode, and QChar::isDigit accepts them. Padding is reserved
    // for 0 to 9, so width 4 must not put two zeros in front of this pair.
    QTest::newRow("arabic-indic digits only trimmed")
        << QStringLiteral("\u0661\u0662") << 4 << QStringLiteral("\u0661\u0662");
    QTest::newRow("ascii digit beside a fullwidth one") << QStringLiteral("1\uFF12") << 4 << QStringLiteral("1\uFF12");
}

void tst_KitRoutines::ajusta()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(Ajusta(text, width), result);
}

void tst_KitRoutines::replicate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    QTest::newRow("three") << "z" << 3 << "zzz";
    QTest::newRow("longer text") << "ab" << 2 << "abab";
    QTest::newRow("zero") << "z" << 0 << "";
    QTest::newRow("negative") << "z" << -5 << "";
}

void tst_KitRoutines::replicate()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, result);
    QCOMPARE(Replicate(text, count), result);
}

void tst_KitRoutines::msgFindsTheWholeKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Hist is also the beginning of Hist_NCad, so keys have to be compared whole, up to the bar; a
    // match on the beginning could return the other entry's text.
    QTest::newRow("shorter key first in the list") << "Hist" << QStringLiteral("Histórico");
    QTest::newRow("longer key") << "Hist_NCad" << QStringLiteral("Não há histórico padrão cadastrado.");
    // Only the first bar separates key from text: Sep|a|b splits into Sep and a|b.
    QTest::newRow("text after the first bar") << "Sep"
                                              << "a|b";
    QTest::newRow("empty text") << "Vazio"
                                << "";
}

void tst_KitRoutines::msgFindsTheWholeKey()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    TMessages catalog;
    catalog.SetMessages({QStringLiteral("Hist|Histórico"),
                         QStringLiteral("Hist_NCad|Não há histórico padrão cadastrado."), QStringLiteral("Sep|a|b"),
                         QStringLiteral("Vazio|")});
    // An entry such as Vazio| has its bar, so its key is known although no text follows it. Msg
    // alone would not show that difference.
    QVERIFY(catalog.hasKey(key));
    QCOMPARE(catalog.Msg(key), text);
}

void tst_KitRoutines::msgOfAnUnknownKeyNamesIt()
{
    TMessages catalog;
    catalog.SetMessages({QStringLiteral("Hist|Histórico"), QStringLiteral("SemBarra")});
    // Three ways to miss: a key that merely begins with a known one, an entry that has no bar, and
    // a key that differs only in case.
    for (const QString &key : {QStringLiteral("Hist_N"), QStringLiteral("SemBarra"), QStringLiteral("hist")}) {
        // One call covers one message and has to come before the code that warns. Qt Test also
        // fails the test if the warning never arrives, so this line requires the warning as well
        // as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not in the catalog")));
        QVERIFY(!catalog.hasKey(key));
        const QString text = catalog.Msg(key);
        QVERIFY2(text.contains(QLatin1Char('\'') + key + QLatin1Char('\'')), qPrintable(text));
        QVERIFY(text != QStringLiteral("Histórico"));
    }
}

namespace {
// An open one-row data set, as the account lookup leaves it after finding the code.
struct FoundRow
{
    // Declared before source, which points to it, and therefore destroyed after it.
    TDataSet dataSet;
    TDataSource source;
    explicit FoundRow(int rows = 1)
    {
        // The row count is captured by value because the provider is kept by the data set and may
        // run after the constructor's argument is gone.
        dataSet.setProvider([rows](QStringList &columns, QVector<QVector<QVariant>> &data) {
            columns = {QStringLiteral("CDCONTCTBL")};
            for (int i = 0; i < rows; ++i)
                data.append({QStringLiteral("1")});
        });
        dataSet.Open();
        source.SetDataSet(&dataSet);
    }
};
} // namespace

void tst_KitRoutines::validEx_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("analytic");
    QTest::addColumn<bool>("accepted");
    // Under the picture 9.9.99.999.9999 a code may stop only where a level ends, that is after 1,
    // 3, 6, 10 or 15 characters.
    QTest::newRow("first level") << "1" << false << true;
    QTest::newRow("second level") << "1.1" << false << true;
    QTest::newRow("third level") << "1.1.01" << false << true;
    QTest::newRow("fourth level") << "1.1.01.001" << false << true;
    QTest::newRow("every level") << "1.1.01.001.0001" << false << true;
    // Five characters fall between the second level (3) and the third (6), so the last level is
    // half typed.
    QTest::newRow("incomplete level") << "1.1.0" << false << false;
    QTest::newRow("ends on a separator") << "1.1." << false << false;
    QTest::newRow("separator missing") << "11" << false << false;
    QTest::newRow("letter") << "1.a" << false << false;
    QTest::newRow("blank inside") << "1.1. 1" << false << false;
    QTest::newRow("longer than the picture") << "1.1.01.001.00011" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("analytic, every level") << "1.1.01.001.0001" << true << true;
    // The same code passes above without the option; voAnalitica accepts only a code that fills
    // all five levels.
    QTest::newRow("analytic, synthetic code") << "1.1.01" << true << false;
}

void tst_KitRoutines::validEx()
{
    QFETCH(QString, code);
    QFETCH(bool, analytic);
    QFETCH(bool, accepted);
    TestApplication app;
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    FoundRow row;
    TValidOptions options;
    if (analytic)
        options.insert(KitTypes::voAnalitica);
    QString checked = code;
    if (accepted) {
        // Acceptance has no result to compare: it is the absence of an exception.
        ValidEx(&row.source, KitTypes::ptContCtbl, checked, options, QString(), false);
    } else {
        QVERIFY_THROWS_EXCEPTION(EAbort,
                                 ValidEx(&row.source, KitTypes::ptContCtbl, checked, options, QString(), false));
    }
    QVERIFY(app.messages()->shown.isEmpty()); // the flag was clear: nothing shown either way
}

void tst_KitRoutines::validExRejectionShowsThePicture()
{
    TestApplication app;
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    FoundRow row;
    QString code = QStringLiteral("1.1.0");
    QVERIFY_THROWS_EXCEPTION(EAbort,
                             ValidEx(&row.source, KitTypes::ptContCtbl, code, TValidOptions(), QString(), true));
    // The flag is set this time, so the rejection shows one message besides throwing EAbort.
    QCOMPARE(app.messages()->shown.size(), 1);
    const QString text = app.messages()->shown.first().text;
    QVERIFY2(text.contains(QStringLiteral("9.9.99.999.9999")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1.1.0")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1Char(';'))); // the picture as the user reads it, not the mask
    QVERIFY(app.messages()->shown.first().abort);
}

void tst_KitRoutines::validExLeavesCodesWithoutARowToTheCaller_data()
{
    QTest::addColumn<bool>("open");
    // An open set with no rows and a closed set both mean that the lookup found no account.
    QTest::newRow("no row found") << true;
    QTest::newRow("closed data set") << false;
}

void tst_KitRoutines::validExLeavesCodesWithoutARowToTheCaller()
{
    QFETCH(bool, open);
    TestApplication app;
    QVERIFY2(app.isReady(), qPrintable(app.error()));
    FoundRow row(0);
    if (!open)
        row.dataSet.Close();
    // This code could not pass the picture, and the flag would make a rejection visible. Returning
    // without exception or message therefore shows that the picture was not applied.
    QString code = QStringLiteral("x.y");
    ValidEx(&row.source, KitTypes::ptContCtbl, code, TValidOptions(), QString(), true);
    QVERIFY(app.messages()->shown.isEmpty());
}

QTEST_MAIN(tst_KitRoutines)
#include "tst_kitroutines.moc"
