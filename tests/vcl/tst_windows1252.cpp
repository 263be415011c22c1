// Texts ordered as the bytes the database holds them in: Windows-1252, unsigned, byte by byte.
// Letters of 0x80 to 0x9F (Š, Œ, €) are bytes of their own there, not the '?' Latin-1 makes
// of them, and they come after every ASCII character and before the accented letters of 0xC0 up.
#include <QtTest>
#include <vcl/windows1252.h>

class tst_Windows1252 : public QObject
{
    Q_OBJECT
private slots:
    void ordersAsTheDatabasesBytes_data();
    void ordersAsTheDatabasesBytes();
};

void tst_Windows1252::ordersAsTheDatabasesBytes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // of a against b

    QTest::newRow("Š (0x8A) after A, where Latin-1 would make it '?' before it") << "Š1"
                                                                                 << "A1" << 1;
    QTest::newRow("Œ (0x8C) after Š (0x8A)") << "Œ"
                                             << "Š" << 1;
    QTest::newRow("€ (0x80) before Š (0x8A)") << "€"
                                              << "Š" << -1;
    QTest::newRow("€ (0x80) after every ASCII character") << "€"
                                                          << "~" << 1;
    QTest::newRow("é (0xE9) after Œ (0x8C)") << "é"
                                             << "Œ" << 1;
    QTest::newRow("é (0xE9) after e") << "é"
                                      << "f" << 1;
    QTest::newRow("digits by character, not by number") << "2"
                                                        << "10" << 1;
    QTest::newRow("a prefix first") << "1.1"
                                    << "1.1.01" << -1;
    QTest::newRow("equal texts") << "1.1.Š"
                                 << "1.1.Š" << 0;
    QTest::newRow("a character the code page lacks after every byte") << "→"
                                                                      << "ÿ" << 1;
}

void tst_Windows1252::ordersAsTheDatabasesBytes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(vcl::compareWindows1252(a, b), order);
    QCOMPARE(vcl::compareWindows1252(b, a), -order);
}

QTEST_GUILESS_MAIN(tst_Windows1252)
#include "tst_windows1252.moc"
