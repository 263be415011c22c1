// The fonts and text colours a two-level definition gives its controls, as they stand once the
// form is built: a control on its parent's font follows the font the derived definition gives
// that parent, a control with a font of its own keeps it, and a change the derived definition
// makes to an inherited control's font reaches it.
#include <common/testapplication.h>

#include <QtTest>
#include <vcl/application.h>
#include <vcl/colors.h>
#include <vcl/form.h>

// Adjacent string literals join at compile time, so CONTABIL_SOURCE_DIR and the argument must both
// be literals; Q_CLASSINFO takes no run-time string.
#define TEST_DEFINITION(file) CONTABIL_SOURCE_DIR "/tests/vcl/data/" file

class TfrmFontBase : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("fontbase.dfm"))
public:
    using TForm::TForm;
};

// Carries its own "Definition" entry beside the one of its base class. The derived rows look up
// controls of both levels, so both definitions have to be applied.
class TfrmFontDerived : public TfrmFontBase
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("fontderived.dfm"))
public:
    using TfrmFontBase::TfrmFontBase;
};

class tst_FormFonts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsShowTheirFonts_data();
    void controlsShowTheirFonts();

private:
    std::unique_ptr<TestApplication> app;
};

// Runs before each row of the table, so no form or font setting carries over from one row to the
// next.
void tst_FormFonts::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

void tst_FormFonts::cleanup()
{
    // No event loop runs between the tests, so objects given to deleteLater are deleted here,
    // while the application they rely on still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

// Bit values, so that one int column can hold a combination of styles.
enum Style { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

void tst_FormFonts::controlsShowTheirFonts_data()
{
    QTest::addColumn<bool>("derived");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("style");
    QTest::addColumn<TColor>("color");
    QTest::newRow("base: the box takes the form's font") << false << "grbCaixa" << 11 << int(Plain) << clWindowText;
    QTest::newRow("base: a label on its parent's font") << false << "lblHerdada" << 11 << int(Plain) << clWindowText;
    QTest::newRow("base: a label with a font of its own") << false << "lblPropria" << 13 << int(Italic) << clGray;
    QTest::newRow("derived: the box has the font the derived definition gives it")
        << true << "grbCaixa" << 11 << int(Bold) << clRed;
    // The same label is plain in clWindowText in the base row above. Nothing but its parent's font
    // has changed, to bold and clRed.
    QTest::newRow("derived: a base label on its parent's font follows the box")
        << true << "lblHerdada" << 11 << int(Bold) << clRed;
    QTest::newRow("derived: a base label with a font of its own keeps it")
        << true << "lblPropria" << 13 << int(Italic) << clGray;
    QTest::newRow("derived: a base label whose font the derived definition changes")
        << true << "lblMudada" << 11 << int(Underline) << clWindowText;
    QTest::newRow("derived: a new label on its parent's font") << true << "lblNova" << 11 << int(Bold) << clRed;
    QTest::newRow("derived: a new edit on its parent's font") << true << "edtNovo" << 11 << int(Bold) << clRed;
}

void tst_FormFonts::controlsShowTheirFonts()
{
    QFETCH(bool, derived);
    QFETCH(QString, control);
    QFETCH(int, pixelSize);
    QFETCH(int, style);
    QFETCH(TColor, color);
    TForm *form = nullptr;
    // The type of the pointer passed to CreateForm picks the form class, so each level needs a
    // pointer of its own type before both meet in the common TForm pointer.
    if (derived) {
        TfrmFontDerived *created = nullptr;
        Application->CreateForm(created);
        form = created;
    } else {
        TfrmFontBase *created = nullptr;
        Application->CreateForm(created);
        form = created;
    }
    // Deletes the form on every way out from here, including the early return a failed comparison
    // makes.
    std::unique_ptr<TForm> owner(form);
    auto *c = dynamic_cast<TControl *>(form->FindComponent(control));
    QVERIFY(c);

    // What the widget shows...
    const QFont font = c->widget()->font();
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bool(style & Bold));
    QCOMPARE(font.italic(), bool(style & Italic));
    QCOMPARE(font.underline(), bool(style & Underline));
    const QPalette palette = c->widget()->palette();
    const QColor text = vcl::toQColor(color);
    QCOMPARE(palette.color(QPalette::Active, QPalette::WindowText), text);
    // Labels draw with WindowText and edits with Text. Checking both roles lets one test serve
    // each kind of control in the table.
    QCOMPARE(palette.color(QPalette::Active, QPalette::Text), text);
    // ...and what the control says its font is.
    QCOMPARE(c->Font().Height, -pixelSize);
    QCOMPARE(c->Font().isBold(), bool(style & Bold));
    QCOMPARE(c->Font().Color, color);
}

QTEST_MAIN(tst_FormFonts)
#include "tst_formfonts.moc"
