// A speed button built from a definition shows its picture: the first image of the strip as
// the icon, the second (NumGlyphs = 2) when the button is disabled, the corner colour clear,
// and its caption beside the picture whatever the order the definition gives them in.
#include <common/testapplication.h>

#include <QtTest>
#include <vcl/application.h>
#include <vcl/form.h>
#include <vcl/speedbutton.h>

#define TEST_DEFINITION(file) CONTABIL_SOURCE_DIR "/tests/vcl/data/" file

class TfrmBotoes : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("speedbuttons.dfm"))
public:
    using TForm::TForm;
};

class tst_SpeedButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pictureOfTheDefinition_data();
    void pictureOfTheDefinition();
    void captionBesideThePicture();

private:
    TSpeedButton *button(const QString &name);

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<TfrmBotoes> form;
};

void tst_SpeedButton::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    TfrmBotoes *created = nullptr;
    Application->CreateForm(created);
    form.reset(created);
}

void tst_SpeedButton::cleanup()
{
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

TSpeedButton *tst_SpeedButton::button(const QString &name)
{
    return dynamic_cast<TSpeedButton *>(form->FindComponent(name));
}

void tst_SpeedButton::pictureOfTheDefinition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("colour"); // of the top left pixel; the bottom left one is clear
    QTest::newRow("two pictures: the first one normally") << "sbtDuas" << int(QIcon::Normal) << QColor(Qt::red);
    QTest::newRow("two pictures: the second one disabled") << "sbtDuas" << int(QIcon::Disabled) << QColor(Qt::blue);
    QTest::newRow("one picture: the whole strip normally") << "sbtLegenda" << int(QIcon::Normal) << QColor(Qt::red);
}

void tst_SpeedButton::pictureOfTheDefinition()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QColor, colour);
    TSpeedButton *b = button(name);
    QVERIFY(b);
    QVERIFY(!b->icon().isNull());
    const QList<QSize> sizes = b->icon().availableSizes(QIcon::Mode(mode));
    QCOMPARE(sizes.size(), 1);
    const QImage image = b->icon().pixmap(sizes.first(), QIcon::Mode(mode)).toImage();
    QCOMPARE(image.height(), 2);
    QCOMPARE(image.width(), name == QStringLiteral("sbtDuas") ? 2 : 4);
    QCOMPARE(image.pixelColor(0, 0), colour);
    QCOMPARE(image.pixelColor(0, 1).alpha(), 0);
}

void tst_SpeedButton::captionBesideThePicture()
{
    TSpeedButton *titled = button(QStringLiteral("sbtLegenda"));
    QVERIFY(titled);
    QCOMPARE(titled->text(), QStringLiteral("Legenda"));
    QCOMPARE(titled->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    TSpeedButton *plain = button(QStringLiteral("sbtDuas"));
    QVERIFY(plain);
    QCOMPARE(plain->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

QTEST_MAIN(tst_SpeedButton)
#include "tst_speedbutton.moc"
