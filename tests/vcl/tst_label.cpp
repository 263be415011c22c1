// A label of fixed width whose caption is wider than the label draws the caption condensed,
// and goes back to the face's natural width once the caption, the face or the width lets it.
#include <QtTest>
#include <vcl/label.h>

class tst_Label : public QObject
{
    Q_OBJECT
private slots:
    void captionFitsTheLabel_data();
    void captionFitsTheLabel();
};

namespace {

const QString kLong = QStringLiteral("Um texto longo demais para caber no rótulo");

bool condensed(const TLabel &label)
{
    return label.font().stretch() > 0 && label.font().stretch() < 100;
}

} // namespace

void tst_Label::captionFitsTheLabel_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("condensed");
    // Each row starts from the long caption drawn condensed in a label 60 pixels wide at 11.
    QTest::newRow("the long caption stays condensed") << kLong << 11 << 60 << true;
    QTest::newRow("a short caption is drawn at the natural width") << QStringLiteral("Ok") << 11 << 60 << false;
    QTest::newRow("a caption that fits at 11 pixels is condensed at 30") << QStringLiteral("Conta") << 30 << 60 << true;
    QTest::newRow("the long caption in a label wide enough") << kLong << 11 << 1000 << false;
}

void tst_Label::captionFitsTheLabel()
{
    QFETCH(QString, caption);
    QFETCH(int, pixelSize);
    QFETCH(int, width);
    QFETCH(bool, condensed);

    TLabel label(nullptr);
    label.SetAutoSize(false);
    label.resize(60, 40);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    label.setFont(font);
    label.SetCaption(kLong);
    QVERIFY(::condensed(label));

    if (caption == QStringLiteral("Conta")) {
        // Fits first at the small face; the larger face is what makes it too wide.
        label.SetCaption(caption);
        QVERIFY(!::condensed(label));
    }
    font.setPixelSize(pixelSize);
    label.setFont(font);
    label.resize(width, 40);
    label.SetCaption(caption);
    QCOMPARE(::condensed(label), condensed);
    QCOMPARE(label.font().pixelSize(), pixelSize);
}

QTEST_MAIN(tst_Label)
#include "tst_label.moc"
