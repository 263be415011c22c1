// The properties every control understands, as the definition reader applies them: each one
// reaches the control, names are matched without regard to case, and a value of the wrong kind
// is an error naming the definition, the line, the component and the property.
#include <QtTest>
#include <vcl/edit.h>
#include <vcl/form.h>
#include <vcl/formreader.h>
#include <vcl/vclexception.h>

#include <functional>

namespace {

// A form holding one edit that carries the assignment; the assignment stands on line 3.
QString definition(const QString &assignment, bool onForm)
{
    if (onForm)
        return QStringLiteral("object frmProps: TForm\n  Caption = 'x'\n  %1\nend\n").arg(assignment);
    return QStringLiteral("object frmProps: TForm\n  object edt: TEdit\n  %1\n  end\nend\n").arg(assignment);
}

// Turns a style set into a sorted list of names, so that two equal sets give equal lists and a
// failed comparison prints readable names.
QStringList styleNames(const QSet<TFontStyle> &styles)
{
    // Indexed by the enum value, so the order must follow the declaration of TFontStyle. A style
    // added there without a name here would read past the end of the array.
    static const char *const names[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
    QStringList list;
    for (const TFontStyle style : styles)
        list.append(QLatin1String(names[style]));
    // QSet iterates in no defined order. After sorting, a set of underline and bold gives fsBold,
    // fsUnderline, and the table has to list its names alphabetically too.
    list.sort();
    return list;
}

// What the test reads back from the control, by the name the table uses.
QVariant observe(TControl *control, const QString &what)
{
    // Built once, on the first call. Each key must be spelled exactly as in the expected column,
    // since the lookup minds case, and a new name in the table needs a reader here. The
    // focusPolicy entry asks the underlying Qt widget and casts the enum to int, the form in which
    // the table holds it.
    static const QHash<QString, std::function<QVariant(TControl *)>> readers = {
        {QStringLiteral("Left"), [](TControl *c) { return QVariant(c->Left()); }},
        {QStringLiteral("Top"), [](TControl *c) { return QVariant(c->Top()); }},
        {QStringLiteral("Width"), [](TControl *c) { return QVariant(c->Width()); }},
        {QStringLiteral("Height"), [](TControl *c) { return QVariant(c->Height()); }},
        {QStringLiteral("TabOrder"), [](TControl *c) { return QVariant(c->TabOrder()); }},
        {QStringLiteral("TabStop"), [](TControl *c) { return QVariant(c->TabStop()); }},
        {QStringLiteral("focusPolicy"), [](TControl *c) { return QVariant(int(c->widget()->focusPolicy())); }},
        {QStringLiteral("Enabled"), [](TControl *c) { return QVariant(c->Enabled()); }},
        {QStringLiteral("Visible"), [](TControl *c) { return QVariant(c->Visible()); }},
        {QStringLiteral("Hint"), [](TControl *c) { return QVariant(c->Hint()); }},
        {QStringLiteral("HelpContext"), [](TControl *c) { return QVariant(c->HelpContext()); }},
        {QStringLiteral("Color"), [](TControl *c) { return QVariant(c->Color()); }},
        {QStringLiteral("ParentFont"), [](TControl *c) { return QVariant(c->ParentFont()); }},
        {QStringLiteral("Font.Name"), [](TControl *c) { return QVariant(c->Font().Name); }},
        {QStringLiteral("Font.Height"), [](TControl *c) { return QVariant(c->Font().Height); }},
        {QStringLiteral("Font.Color"), [](TControl *c) { return QVariant(c->Font().Color); }},
        {QStringLiteral("Font.Charset"), [](TControl *c) { return QVariant(c->Font().Charset); }},
        {QStringLiteral("Font.Style"), [](TControl *c) { return QVariant(styleNames(c->Font().Style)); }},
    };
    // For an unknown name value() gives an empty std::function, which tests as false. Calling it
    // would throw std::bad_function_call.
    const auto reader = readers.value(what);
    // Stops the whole program, so that a misspelt name in the table isn't mistaken for a property
    // that failed to arrive.
    if (!reader)
        qFatal("no reader for %s", qPrintable(what));
    return reader(control);
}

} // namespace

// Two tests driven by tables. QtTest pairs a slot with the slot of the same name plus _data, calls
// that one first to fill the rows, then runs the test once per row with a new form and reader.
class tst_ControlProperties : public QObject
{
    Q_OBJECT
private slots:
    void propertiesReachTheControl_data();
    void propertiesReachTheControl();
    void valuesOfTheWrongKindAreRefused_data();
    void valuesOfTheWrongKindAreRefused();
};

void tst_ControlProperties::propertiesReachTheControl_data()
{
    QTest::addColumn<QString>("assignment");
    // A map lets one row check side effects as well, such as a neighbouring property that must
    // stay as it was.
    QTest::addColumn<QVariantMap>("expected"); // what the control shows afterwards, by name

    // The Top entry shows that moving the control across leaves the other coordinate at 0.
    QTest::newRow("Left moves the control across") << "Left = 12" << QVariantMap{{"Left", 12}, {"Top", 0}};
    QTest::newRow("Top moves the control down") << "Top = 34" << QVariantMap{{"Top", 34}, {"Left", 0}};
    QTest::newRow("Width keeps the height") << "Width = 56" << QVariantMap{{"Width", 56}};
    QTest::newRow("Height keeps the width") << "Height = 21" << QVariantMap{{"Height", 21}};
    QTest::newRow("TabOrder") << "TabOrder = 3" << QVariantMap{{"TabOrder", 3}};
    // ClickFocus without the tab key is what remains when TabStop is off; StrongFocus, in the next
    // row, accepts both.
    QTest::newRow("TabStop off leaves the control to the mouse")
        << "TabStop = False" << QVariantMap{{"TabStop", false}, {"focusPolicy", int(Qt::ClickFocus)}};
    QTest::newRow("TabStop on") << "TabStop = True"
                                << QVariantMap{{"TabStop", true}, {"focusPolicy", int(Qt::StrongFocus)}};
    QTest::newRow("Enabled off") << "Enabled = False" << QVariantMap{{"Enabled", false}};
    QTest::newRow("Visible off") << "Visible = False" << QVariantMap{{"Visible", false}};
    QTest::newRow("Visible on") << "Visible = True" << QVariantMap{{"Visible", true}};
    QTest::newRow("Hint") << "Hint = 'Código da empresa'" << QVariantMap{{"Hint", QStringLiteral("Código da empresa")}};
    // The number doesn't fit in 16 bits, so a context cut to that size would show up here.
    QTest::newRow("HelpContext") << "HelpContext = 1060055" << QVariantMap{{"HelpContext", 1060055}};
    QTest::newRow("Color by name") << "Color = clInfoBk" << QVariantMap{{"Color", clInfoBk}};
    // 12632256 is $C0C0C0, the same value as clSilver, so a number and a name lead to the same
    // colour.
    QTest::newRow("Color by number") << "Color = 12632256" << QVariantMap{{"Color", clSilver}};
    QTest::newRow("ParentFont off") << "ParentFont = False" << QVariantMap{{"ParentFont", false}};
    // The text never mentions ParentFont. Setting a single part of the font is enough to turn it
    // off, which the following font rows check as well.
    QTest::newRow("Font.Name leaves the parent's font")
        << "Font.Name = 'Arial'" << QVariantMap{{"Font.Name", QStringLiteral("Arial")}, {"ParentFont", false}};
    QTest::newRow("Font.Height") << "Font.Height = -13" << QVariantMap{{"Font.Height", -13}, {"ParentFont", false}};
    QTest::newRow("Font.Color") << "Font.Color = clRed" << QVariantMap{{"Font.Color", clRed}, {"ParentFont", false}};
    QTest::newRow("Font.Charset by name")
        << "Font.Charset = ANSI_CHARSET" << QVariantMap{{"Font.Charset", 0}, {"ParentFont", false}};
    QTest::newRow("Font.Charset by number") << "Font.Charset = 255" << QVariantMap{{"Font.Charset", 255}};
    // The expected names stand in alphabetical order because styleNames() sorts what it reads.
    QTest::newRow("Font.Style") << "Font.Style = [fsBold, fsUnderline]"
                                << QVariantMap{{"Font.Style", QStringList{"fsBold", "fsUnderline"}},
                                               {"ParentFont", false}};
    // An empty set still counts as an assignment: no style is set, yet ParentFont goes off.
    QTest::newRow("Font.Style empty") << "Font.Style = []"
                                      << QVariantMap{{"Font.Style", QStringList()}, {"ParentFont", false}};
    // Both halves of the dotted name are matched without case, the part before the point and the
    // part after it.
    QTest::newRow("names in any case") << "fOnT.hEiGhT = 9" << QVariantMap{{"Font.Height", 9}};
    // The property is read without an error, and the hint stays empty.
    QTest::newRow("ShowHint is accepted and changes nothing") << "ShowHint = True" << QVariantMap{{"Hint", QString()}};
    QTest::newRow("ParentColor is accepted and changes nothing")
        << "ParentColor = False" << QVariantMap{{"Color", clWindow}};
}

// Loads the definition with the assignment on the edit, finds the edit by name and compares what
// observe() reads with each entry of the map.
void tst_ControlProperties::propertiesReachTheControl()
{
    QFETCH(QString, assignment);
    QFETCH(QVariantMap, expected);
    TForm form(nullptr);
    FormReader reader(&form);
    reader.read(definition(assignment, false), QStringLiteral("props"));
    // The values are read only after finish(), so the checks see what a completed load leaves
    // behind.
    reader.finish();
    // The cast gives null both when edt is missing and when it is of another class; the check
    // below then leaves the test before the pointer is used.
    auto *edit = dynamic_cast<TEdit *>(form.FindComponent(QStringLiteral("edt")));
    QVERIFY(edit);
    // QCOMPARE returns at the first difference, so later entries of the same row go unchecked once
    // one fails.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(observe(edit, it.key()), it.value());
}

void tst_ControlProperties::valuesOfTheWrongKindAreRefused_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<bool>("onForm");
    QTest::addColumn<QString>("error"); // after "props, linha 3: <component>: "

    QTest::newRow("a text for a number") << "Left = 'x'" << false << "property Left needs a number, not 'x'";
    // A fraction is refused, neither rounded nor cut to 1.
    QTest::newRow("a fraction for a number") << "Width = 1.5" << false << "property Width needs a number, not 1.5";
    QTest::newRow("a number for True or False")
        << "Enabled = 1" << false << "property Enabled needs True or False, not 1";
    // Yes is a name just as True is, so here the spelling decides and not the kind of value.
    QTest::newRow("another name for True or False")
        << "TabStop = Yes" << false << "property TabStop needs True or False, not Yes";
    QTest::newRow("a number for a hint") << "Hint = 12" << false << "property Hint needs a text";
    QTest::newRow("a name that is no colour")
        << "Color = clNothing" << false << "property Color needs a colour, not clNothing";
    QTest::newRow("a text for a font colour")
        << "Font.Color = 'red'" << false << "property Font.Color needs a colour, not 'red'";
    QTest::newRow("a number for a font name") << "Font.Name = 3" << false << "property Font.Name needs a text";
    QTest::newRow("an unknown character set")
        << "Font.Charset = KLINGON_CHARSET" << false << "property Font.Charset has an invalid value KLINGON_CHARSET";
    QTest::newRow("a style outside a set") << "Font.Style = fsBold" << false << "property Font.Style needs a set";
    // The set is well formed and its first member is known. The message names only the member that
    // failed and leaves out the property.
    QTest::newRow("an unknown style") << "Font.Style = [fsBold, fsShiny]" << false << "unknown font style fsShiny";
    // Accepted properties have their value checked too, even though they change nothing on the
    // control.
    QTest::newRow("a text for an accepted property")
        << "ShowHint = 'sim'" << false << "property ShowHint has an invalid value 'sim'";
    QTest::newRow("a set for an accepted property")
        << "Cursor = [crHand]" << false << "property Cursor has an invalid value [crHand]";
    // For the form the message ends before the offending value: "needs True or False" here,
    // against "needs True or False, not 1" for the edit.
    QTest::newRow("the form's Visible takes True or False")
        << "Visible = 1" << true << "property Visible needs True or False";
    QTest::newRow("the form's Left takes a number") << "Left = 'x'" << true << "property Left needs a number";
}

void tst_ControlProperties::valuesOfTheWrongKindAreRefused()
{
    QFETCH(QString, assignment);
    QFETCH(bool, onForm);
    QFETCH(QString, error);
    TForm form(nullptr);
    FormReader reader(&form);
    // Both markers are filled in one call, so a percent sign in the error text is not taken for a
    // marker. The first row gives "props, linha 3: edt: property Left needs a number, not 'x'".
    const QString expected = QStringLiteral("props, linha 3: %1: %2")
                                 .arg(onForm ? QStringLiteral("frmProps") : QStringLiteral("edt"), error);
    // The macro checks only the type of the exception, so the inner catch compares the message and
    // then throws again. If QCOMPARE fails it returns from the lambda alone, and the macro then
    // also reports that nothing was thrown.
    QVERIFY_THROWS_EXCEPTION(EDefinitionError, [&] {
        try {
            // The error has to come from read() itself, as finish() is not called here.
            reader.read(definition(assignment, onForm), QStringLiteral("props"));
        } catch (const EDefinitionError &e) {
            QCOMPARE(e.Message(), expected);
            throw;
        }
    }());
}

// The controls are built on widgets, which need the application object that QTEST_MAIN creates
// before the tests run.
QTEST_MAIN(tst_ControlProperties)
#include "tst_controlproperties.moc"
