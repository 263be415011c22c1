// Texts shaped once and drawn again: whatever was drawn before, each text comes out exactly as
// QPainter::drawText draws it in its box (cut with an ellipsis when it does not fit), so that a
// kept text never shows in place of another that differs only in its box's width, its size,
// bold or italic, and the pages look the same as when every text was shaped afresh.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <report/engine/paintercanvas.h>
#include <report/engine/reportfonts.h>
#include <report/engine/textpainter_p.h>

namespace {

// One text to draw, with everything that may change how it looks. The alignment is the horizontal
// part; both drawing functions add the vertical centring themselves.
struct Step
{
    QString text;
    int width = 0; // the box's, in pixels
    double points = 8;
    bool bold = false;
    bool italic = false;
    int alignment = Qt::AlignLeft;
};

// Two pixels stay free above and below the box, which is 20 high.
constexpr int kHeight = 24;

// What drawText shows for the step, as the pages drew every text before they were kept.
QImage drawnByQt(const report::ReportFonts &fonts, const Step &step)
{
    // The image is 20 pixels wider than the box, which starts at 10. That leaves a margin on both
    // sides, so text running out of its box shows up in the comparison.
    QImage image(step.width + 20, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFont font = fonts.font(step.points, step.bold, step.italic);
    painter.setFont(font);
    // Measured with the painter's own font, which is resolved for the image's resolution, so the
    // widths are those the text is drawn with.
    const QFontMetricsF metrics(painter.font());
    const QRectF box(10, 2, step.width, kHeight - 4);
    // A text exactly as wide as the box is still drawn whole; the ellipsis comes in just when it
    // is wider.
    const QString shown = metrics.horizontalAdvance(step.text) <= box.width()
        ? step.text
        : metrics.elidedText(step.text, Qt::ElideRight, box.width());
    painter.drawText(box, step.alignment | Qt::AlignVCenter, shown);
    return image;
}

// Draws through a TextPainter that the caller keeps from step to step, while image, painter and
// canvas are new each time. Size, format, background and box match drawnByQt, or the images could
// not be compared pixel by pixel.
QImage drawnKept(report::TextPainter *text, const Step &step, const void *kind = nullptr)
{
    QImage image(step.width + 20, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    report::PainterCanvas canvas(&painter);
    // The face stands for size, bold and italic together, and draw gets it in place of a font.
    const int face = text->face(canvas, step.points, step.bold, step.italic);
    text->draw(canvas, QRectF(10, 2, step.width, kHeight - 4), step.alignment | Qt::AlignVCenter, step.text, face,
               kind);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class tst_TextPainter : public QObject
{
    Q_OBJECT
private slots:
    void keptTextsNeverShowInPlaceOfAnother_data();
    void keptTextsNeverShowInPlaceOfAnother();
    void textsOfAKindThatNeverRepeatsAreDrawnRight();
};

void tst_TextPainter::keptTextsNeverShowInPlaceOfAnother_data()
{
    // How many texts the painter may keep. 64 is more than any row has steps, so nothing is pushed
    // out there; the last row sets 2.
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QList<Step>>("steps");
    const QString history = QStringLiteral("Recebimento de clientes - histórico 7476");
    // The widths fall here and rise in the next row, so neither a whole text kept from a wide box
    // nor a cut one from a narrow box can pass for the other.
    QTest::newRow("the same text in a narrower box is cut")
        << 64 << QList<Step>{{history, 300}, {history, 120}, {history, 60}};
    QTest::newRow("the same text in a wider box after a narrower one is whole again")
        << 64 << QList<Step>{{history, 60}, {history, 120}, {history, 300}};
    // After the width come size, bold and italic. The last step repeats the first, to see that the
    // upright text is still right after the other three.
    QTest::newRow("bold, italic and both after upright") << 64
                                                         << QList<Step>{{history, 300},
                                                                        {history, 300, 8, true},
                                                                        {history, 300, 8, false, true},
                                                                        {history, 300, 8, true, true},
                                                                        {history, 300}};
    QTest::newRow("a larger size after a smaller, where only the larger is cut")
        << 64 << QList<Step>{{history, 220, 8}, {history, 220, 9}, {history, 220, 12}, {history, 220, 8}};
    QTest::newRow("the same text aligned right, centred and left")
        << 64
        << QList<Step>{{QStringLiteral("39.270,95"), 120, 8, false, false, Qt::AlignRight},
                       {QStringLiteral("39.270,95"), 120, 8, false, false, Qt::AlignHCenter},
                       {QStringLiteral("39.270,95"), 120, 8, false, false, Qt::AlignLeft}};
    // The third text is the first without its last digit, so it differs in length as well. The
    // fourth is the first again.
    QTest::newRow("texts that differ in one character") << 64
                                                        << QList<Step>{{QStringLiteral("3.1.01.004.0020"), 120},
                                                                       {QStringLiteral("3.1.01.004.0021"), 120},
                                                                       {QStringLiteral("3.1.01.004.002"), 120},
                                                                       {QStringLiteral("3.1.01.004.0020"), 120}};
    // Aligned right, the trailing space can move the text, so the first two steps must not share a
    // kept shape. A line break and a tab are things drawText treats in its own way, and the result
    // has to follow it.
    QTest::newRow("a trailing space, a line break and a tab drawn as drawText draws them")
        << 64
        << QList<Step>{{QStringLiteral("Ref. 01/2026 "), 300, 8, false, false, Qt::AlignRight},
                       {QStringLiteral("Ref. 01/2026"), 300, 8, false, false, Qt::AlignRight},
                       {QStringLiteral("Ref.\n01/2026"), 300},
                       {QStringLiteral("Ref.\t01/2026"), 300}};
    // Four different texts or boxes compete for two places. Data and the bold Conta each come back
    // after two others were drawn, and the history returns in a wider box than the one it was cut
    // for.
    QTest::newRow("texts pushed out of a full cache come back right")
        << 2
        << QList<Step>{{QStringLiteral("Data"), 120},
                       {QStringLiteral("Conta"), 120, 8, true},
                       {history, 90},
                       {QStringLiteral("Data"), 120},
                       {history, 300},
                       {QStringLiteral("Conta"), 120, 8, true}};
}

void tst_TextPainter::keptTextsNeverShowInPlaceOfAnother()
{
    QFETCH(int, capacity);
    QFETCH(QList<Step>, steps);
    // Both drawings take their font from this one object, so a difference between the images comes
    // from how the text was drawn and not from the font chosen.
    const report::ReportFonts fonts = report::ReportFonts::forFamily(QStringLiteral("Liberation Sans"));
    // One painter serves all the steps of a row, since what an earlier step left behind is what
    // could spoil a later one. The expected image is drawn from scratch every time.
    report::TextPainter text(fonts, capacity);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        const QImage expected = drawnByQt(fonts, step);
        const QImage actual = drawnKept(&text, step);
        // Images are equal when their size and all their pixels are, so a shift by a single pixel
        // fails. The message counts the steps from 1.
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("step %1: '%2' in %3 px, %4 pt%5%6 is not drawn as drawText draws it")
                                .arg(i + 1)
                                .arg(step.text)
                                .arg(step.width)
                                .arg(step.points)
                                .arg(step.bold ? QStringLiteral(" bold") : QString())
                                .arg(step.italic ? QStringLiteral(" italic") : QString())));
    }
}

void tst_TextPainter::textsOfAKindThatNeverRepeatsAreDrawnRight()
{
    // An entry's amount: hardly ever the same twice, so its texts stop being kept, and each is
    // shaped afresh into the same place.
    const report::ReportFonts fonts = report::ReportFonts::forFamily(QStringLiteral("Liberation Sans"));
    report::TextPainter text(fonts);
    // Its address names the kind, not its value. The loop and the steps after it must pass the
    // same one, or those steps would be drawn as texts of another kind.
    const int amounts = 0;
    // Gives 300 different texts, from 1000,00 and 1001,01 up to 1299,99; the cents are padded to
    // two digits.
    for (int i = 0; i < 300; ++i)
        drawnKept(&text,
                  {QStringLiteral("%1,%2").arg(1000 + i).arg(i % 100, 2, 10, QLatin1Char('0')), 120, 8, false, false,
                   Qt::AlignRight},
                  &amounts);
    // Drawn once the loop has run, when this kind has had 300 texts without a repeat. 1010,10 was
    // among them (i = 10), the long amount is too wide for 60 pixels and gets cut, and the last
    // step is the first one in bold.
    const QList<Step> steps = {{QStringLiteral("98.765,43"), 120, 8, false, false, Qt::AlignRight},
                               {QStringLiteral("1010,10"), 120, 8, false, false, Qt::AlignRight},
                               {QStringLiteral("123.456.789.012.345,67"), 60, 8, false, false, Qt::AlignRight},
                               {QStringLiteral("98.765,43"), 120, 8, true, false, Qt::AlignRight}};
    // The steps follow one another in the same painter, so a text shaped into the place of the one
    // before must leave nothing of it behind.
    for (const Step &step : steps)
        QVERIFY2(drawnKept(&text, step, &amounts) == drawnByQt(fonts, step), qPrintable(step.text));
}

QTEST_MAIN(tst_TextPainter)
#include "tst_textpainter.moc"
