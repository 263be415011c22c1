// The classes a definition may name: found in any case, unknown names refused, and a class
// registered after its name was asked for (a module loaded later) found from then on.
#include <QApplication>
#include <QtTest>
#include <vcl/classregistry.h>
#include <vcl/label.h>

#include <memory>

class tst_ClassRegistry : public QObject
{
    Q_OBJECT
private slots:
    void namesInAnyCase_data();
    void namesInAnyCase();
    void classRegisteredAfterItWasAskedFor();
};

void tst_ClassRegistry::namesInAnyCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("as the class spells itself") << "TLabel" << true;
    QTest::newRow("in lower case") << "tlabel" << true;
    QTest::newRow("in mixed case") << "tLaBeL" << true;
    QTest::newRow("an unknown class") << "TLabelNada" << false;
    QTest::newRow("a known class with more letters") << "TLabels" << false;
}

void tst_ClassRegistry::namesInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    // Asked twice: what the first answer leaves behind must not change the second.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(ClassRegistry::isRegistered(name), known);
        std::unique_ptr<TComponent> made(ClassRegistry::create(name, nullptr));
        QCOMPARE(made != nullptr, known);
        if (made)
            QVERIFY(dynamic_cast<TLabel *>(made.get()));
    }
}

void tst_ClassRegistry::classRegisteredAfterItWasAskedFor()
{
    const QString name = QStringLiteral("TRotuloTardio");
    QVERIFY(!ClassRegistry::isRegistered(name));
    QVERIFY(!ClassRegistry::create(name, nullptr));
    ClassRegistry::registerClass(name, [](TComponent *owner) -> TComponent * { return new TLabel(owner); });
    QVERIFY(ClassRegistry::isRegistered(name));
    QVERIFY(ClassRegistry::isRegistered(name.toUpper()));
    std::unique_ptr<TComponent> made(ClassRegistry::create(name, nullptr));
    QVERIFY(dynamic_cast<TLabel *>(made.get()));
    // The classes known before are still found.
    QVERIFY(ClassRegistry::isRegistered(QStringLiteral("TLabel")));
}

QTEST_MAIN(tst_ClassRegistry)
#include "tst_classregistry.moc"
