// The screen as its definition builds it: what a freshly opened screen shows and holds.
#include <common/testapplication.h>

#include <QApplication>
#include <QFile>
#include <QtTest>
#include <kit/adoibquery.h>
#include <kit/adoibstringfield.h>
#include <kit/btnpesquisa.h>
#include <kit/dateeditplus.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/datasource.h>
#include <vcl/edit.h>
#include <vcl/groupbox.h>
#include <vcl/label.h>
#include <vcl/maskedit.h>
#include <vcl/param.h>
#include <vcl/params.h>
#include <vcl/radiobutton.h>

// Opens the screen through the module's own entry points and compares what it shows and holds with
// literal values and one golden file. init() builds the application, then calls Initialize() and
// IniProc(), which leave the form in the global frmLancSemCodGer that the tests read; cleanup()
// takes these down in reverse. The data-driven tests carry component names as text, and control()
// or FindComponent() turns a name into the object under test. No state passes from one test to the
// next, since Qt Test calls init() and cleanup() around every data row.
class tst_Definition : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabOrderFollowsTheDefinition();
    void colours_data();
    void colours();
    void companyCodeTakesTwoCharacters();
    void fonts_data();
    void fonts();
    void historyFilterStartsAtAll();
    void childOrderOfTheParameterGroup();
    void geometry_data();
    void geometry();
    void searchButtons_data();
    void searchButtons();
    void sqlTextsPerDialect();
    void parameters_data();
    void parameters();
    void fields_data();
    void fields();
    void queriesStartClosed();
    void accountMasks_data();
    void accountMasks();
    void typingAnAccountFillsTheMask();

private:
    TControl *control(const QString &name) const;
    static QString focusedName();

    std::unique_ptr<TestApplication> app;
};

// The order is fixed: the application object first, then the module, then its screen. A failed
// check here makes Qt Test skip the test function, so the tests use frmLancSemCodGer without
// testing it again.
void tst_Definition::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    Initialize();
    IniProc();
    QVERIFY(boStCriado);
    QVERIFY(frmLancSemCodGer);
}

// Qt Test calls this even when init() stopped half way, hence the test of both the flag and the
// pointer before Close().
void tst_Definition::cleanup()
{
    if (boStCriado && frmLancSemCodGer)
        frmLancSemCodGer->Close();
    // Objects queued with deleteLater() are normally deleted by the event loop, which does not run
    // here. Sending the deferred deletes by hand destroys them now, while the module and the
    // application still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    // The application goes last, because the screen and Finalize() may still need it.
    app.reset();
}

// Gives null in two cases: the form has no component of that name, or it has one that is not a
// control, such as a query.
TControl *tst_Definition::control(const QString &name) const
{
    TComponent *component = frmLancSemCodGer->FindComponent(name);
    return component ? dynamic_cast<TControl *>(component) : nullptr;
}

// The named control that holds the keyboard focus (inner widgets count as their control).
QString tst_Definition::focusedName()
{
    // Climbs from the focused widget to the first ancestor that is a control, so focus on an
    // editor inside a date box is reported under the date box's name.
    for (QObject *o = QApplication::focusWidget(); o; o = o->parent()) {
        if (TControl *c = asControl(o))
            return c->Name();
    }
    // Reached when no widget has the focus or no ancestor is a control. The text cannot be a
    // component name, so a comparison fails with a readable value.
    return QStringLiteral("<none>");
}

// Starts at the company box and follows the focus through one full round of Tab presses.
void tst_Definition::tabOrderFollowsTheDefinition()
{
    frmLancSemCodGer->edtCdEmpresa->SetFocus();
    // The window may become active only after some events have been handled, so the comparison is
    // retried instead of made once.
    QTRY_COMPARE(focusedName(), QStringLiteral("edtCdEmpresa"));
    // Name boxes are disabled, search buttons never focus: neither appears in the chain.
    const QStringList expected
        = {QStringLiteral("medContIni"), QStringLiteral("medContFim"), QStringLiteral("depInicial"),
           QStringLiteral("depFinal"),   QStringLiteral("rbtTodos"),   QStringLiteral("edtCdEmpresa"),
           QStringLiteral("medContIni")};
    // Seven presses: the sixth comes back to edtCdEmpresa and the seventh reaches medContIni
    // again, which shows that the chain closes on itself. rbtLista does not appear, as Tab stops
    // only at the checked radio button of the group.
    for (const QString &next : expected) {
        // The receiver is looked up anew for each press, so every step starts from where the last
        // one landed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), next);
    }
    // Every box was left empty on the way, and leaving an empty box must not bring up a message.
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('|'))));
}

void tst_Definition::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPalette::ColorRole>("role");
    // This column is checked by itself and also selects the palette group that colours() reads.
    QTest::addColumn<bool>("enabled");
    const QPalette::ColorRole entry = QPalette::ToolTipBase; // clInfoBk
    const QPalette::ColorRole name = QPalette::Button;       // clBtnFace
    QTest::newRow("edtCdEmpresa") << "edtCdEmpresa" << entry << true;
    QTest::newRow("medContIni") << "medContIni" << entry << true;
    QTest::newRow("medContFim") << "medContFim" << entry << true;
    QTest::newRow("depInicial") << "depInicial" << entry << true;
    QTest::newRow("depFinal") << "depFinal" << entry << true;
    QTest::newRow("edtNmEmpresa") << "edtNmEmpresa" << name << false;
    QTest::newRow("edtContIni") << "edtContIni" << name << false;
    QTest::newRow("edtContFim") << "edtContFim" << name << false;
}

void tst_Definition::colours()
{
    QFETCH(QString, name);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(bool, enabled);
    TControl *c = control(name);
    QVERIFY(c);
    QCOMPARE(c->widget()->isEnabled(), enabled);
    // The expected colour comes from the running application's palette, so the test does not
    // depend on the theme. For edtNmEmpresa, for example, the box's Base colour in the Disabled
    // group must equal the application's Button colour.
    const QColor expected = QApplication::palette().color(role);
    // A disabled box keeps its colour: the group it paints with is the one that counts.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    QCOMPARE(c->widget()->palette().color(group, QPalette::Base), expected);
}

// Checks the limit as a property and as behaviour: of the keys 1, 2 and 3 the third is refused,
// which leaves "12".
void tst_Definition::companyCodeTakesTwoCharacters()
{
    TEdit *edit = frmLancSemCodGer->edtCdEmpresa;
    QCOMPARE(edit->MaxLength(), 2);
    edit->SetFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("123"));
    QCOMPARE(edit->Text(), QStringLiteral("12"));
}

void tst_Definition::fonts_data()
{
    QTest::addColumn<QString>("name");
    // Only the weight differs between the rows; family and size are the same for all of them and
    // stand as constants in fonts().
    QTest::addColumn<bool>("bold");
    for (const char *label : {"Label1", "Label2", "Label3", "Label4", "Label5"})
        QTest::newRow(label) << label << true;
    for (const char *edit : {"edtCdEmpresa", "edtNmEmpresa", "medContIni", "medContFim", "edtContIni", "edtContFim",
                             "depInicial", "depFinal"})
        QTest::newRow(edit) << edit << false;
    QTest::newRow("grbDadosRel") << "grbDadosRel" << true;
    QTest::newRow("GroupBox1") << "GroupBox1" << true; // takes its parent's bold font
    QTest::newRow("rbtTodos") << "rbtTodos" << true;
    QTest::newRow("rbtLista") << "rbtLista" << true;
}

void tst_Definition::fonts()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    TControl *c = control(name);
    QVERIFY(c);
    const QFont font = c->widget()->font();
    // QFont::family() returns the family that was asked for, not the one the platform substitutes,
    // so this holds on a machine without that font.
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.bold(), bold);
    // The component has a font object of its own, which must agree with the font of the widget.
    QCOMPARE(c->Font().isBold(), bold);
}

// The list button belongs to the rbtLista choice, so it stays disabled as long as rbtTodos is the
// checked one.
void tst_Definition::historyFilterStartsAtAll()
{
    QVERIFY(frmLancSemCodGer->rbtTodos->Checked());
    QVERIFY(!frmLancSemCodGer->rbtLista->Checked());
    QVERIFY(!frmLancSemCodGer->btnLista->isEnabled());
}

void tst_Definition::childOrderOfTheParameterGroup()
{
    QStringList names;
    // children() holds direct children only, in the order they were added. GroupBox1 therefore
    // closes the list, while the radio buttons inside it do not appear. asControl() filters out
    // children that are not controls.
    for (QObject *child : frmLancSemCodGer->grbDadosRel->children()) {
        if (TControl *c = asControl(child))
            names.append(c->Name());
    }
    const QStringList expected
        = {QStringLiteral("lblInstrucao"), QStringLiteral("Label1"),       QStringLiteral("Label2"),
           QStringLiteral("Label3"),       QStringLiteral("Label4"),       QStringLiteral("Label5"),
           QStringLiteral("BtnPesquisa1"), QStringLiteral("BtnPesquisa2"), QStringLiteral("BtnPesquisa3"),
           QStringLiteral("edtCdEmpresa"), QStringLiteral("edtNmEmpresa"), QStringLiteral("depInicial"),
           QStringLiteral("depFinal"),     QStringLiteral("medContIni"),   QStringLiteral("medContFim"),
           QStringLiteral("edtContIni"),   QStringLiteral("edtContFim"),   QStringLiteral("GroupBox1")};
    QCOMPARE(names, expected);
}

void tst_Definition::geometry_data()
{
    QTest::addColumn<QString>("name");
    // Positions are relative to the parent widget. rbtLista starts at 6 and is 72 wide, so it ends
    // just before btnLista at 79, both measured inside GroupBox1.
    QTest::addColumn<QRect>("rect");
    QTest::newRow("grbDadosRel") << "grbDadosRel" << QRect(0, 27, 400, 180);
    QTest::newRow("Label1") << "Label1" << QRect(8, 52, 57, 13);
    QTest::newRow("edtCdEmpresa") << "edtCdEmpresa" << QRect(82, 50, 25, 21);
    QTest::newRow("BtnPesquisa1") << "BtnPesquisa1" << QRect(112, 50, 21, 21);
    QTest::newRow("edtNmEmpresa") << "edtNmEmpresa" << QRect(138, 50, 246, 21);
    QTest::newRow("medContIni") << "medContIni" << QRect(82, 76, 100, 21);
    QTest::newRow("BtnPesquisa3") << "BtnPesquisa3" << QRect(187, 102, 21, 21);
    QTest::newRow("edtContFim") << "edtContFim" << QRect(212, 101, 172, 21);
    QTest::newRow("depFinal") << "depFinal" << QRect(82, 152, 100, 21);
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(212, 122, 173, 52);
    QTest::newRow("rbtLista") << "rbtLista" << QRect(6, 30, 72, 17);
    QTest::newRow("btnLista") << "btnLista" << QRect(79, 27, 21, 21);
}

void tst_Definition::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    TControl *c = control(name);
    QVERIFY(c);
    QCOMPARE(c->widget()->geometry(), rect);
    // The position is kept in two forms, Qt's geometry and the component's own properties; a
    // change to one must show in the other.
    QCOMPARE(QRect(c->Left(), c->Top(), c->Width(), c->Height()), rect);
}

// The tree searches (ptArvore) name the level, code and name fields, while the plain lists
// (ptLista) leave all three empty. The two account buttons share their data source and differ only
// in the box they serve.
void tst_Definition::searchButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("associate");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<TPesqType>("pesqType");
    QTest::addColumn<TPictType>("pictType");
    QTest::addColumn<QStringList>("fields"); // nivel, codigo, nome
    QTest::addColumn<QString>("emptyError");
    const QStringList none = {QString(), QString(), QString()};
    const QStringList account
        = {QStringLiteral("CDNVCONTCTBL"), QStringLiteral("CDCONTCTBL"), QStringLiteral("NMCONTCTBL")};
    QTest::newRow("company") << "BtnPesquisa1"
                             << "edtCdEmpresa"
                             << "Empresa"
                             << "dtsEmpresa" << KitTypes::ptLista << KitTypes::ptNenhum << none
                             << QStringLiteral("Não há empresa cadastrada.");
    QTest::newRow("first account") << "BtnPesquisa2"
                                   << "medContIni" << QStringLiteral("Conta Contábil") << "dtsContCtbl"
                                   << KitTypes::ptArvore << KitTypes::ptContCtbl << account
                                   << QStringLiteral("Não há conta contábil cadastrada.");
    QTest::newRow("last account") << "BtnPesquisa3"
                                  << "medContFim" << QStringLiteral("Conta Contábil") << "dtsContCtbl"
                                  << KitTypes::ptArvore << KitTypes::ptContCtbl << account
                                  << QStringLiteral("Não há conta contábil cadastrada.");
    // This button carries no text of its own for an empty table, so the last column is empty.
    QTest::newRow("history list") << "btnLista"
                                  << "rbtLista" << QStringLiteral("Histórico Padrão") << "dtsHist" << KitTypes::ptLista
                                  << KitTypes::ptNenhum << none << QString();
}

void tst_Definition::searchButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, associate);
    QFETCH(QString, title);
    QFETCH(QString, dataSource);
    QFETCH(TPesqType, pesqType);
    QFETCH(TPictType, pictType);
    QFETCH(QStringList, fields);
    QFETCH(QString, emptyError);
    // A dynamic_cast of a null pointer gives null, so an unknown name and a control of another
    // class both stop at the next check.
    auto *b = dynamic_cast<TBtnPesquisa *>(control(button));
    QVERIFY(b);
    QVERIFY(b->Associate());
    QCOMPARE(b->Associate(), control(associate)->widget());
    QCOMPARE(b->Title(), title);
    QVERIFY(b->DataSource());
    QCOMPARE(b->DataSource()->Name(), dataSource);
    QCOMPARE(b->PesqType(), pesqType);
    QCOMPARE(b->PictType(), pictType);
    QCOMPARE(QStringList({b->FieldNivel(), b->FieldCodigo(), b->FieldNome()}), fields);
    QCOMPARE(b->EmptyError(), emptyError);
    QCOMPARE(b->Hint(), QStringLiteral("Pesquisar"));
    // Without a focus policy the button stays out of the Tab chain, and a click on it leaves the
    // focus where it was.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

namespace {

// "[query.PROPERTY]" followed by its lines, in the golden file's form.
QStringList sqlSections(TfrmLancSemCodGer *form)
{
    // Three queries with four properties each give twelve sections. Their order is fixed by these
    // loops, so the golden file has to list them in the same order.
    QStringList out;
    for (TADOIBQuery *query : {form->qryEmpresa, form->qryHistorico, form->qryContCtbl}) {
        for (const char *property : {"SQL", "SQL_ORACLE", "SQL_MSSQL", "SQL_IB"}) {
            out.append(QStringLiteral("[%1.%2]").arg(query->Name(), QLatin1String(property)));
            // A property without lines adds nothing here and leaves its header standing alone, as
            // SQL_IB of qryContCtbl does.
            out.append(query->property(property).toStringList());
        }
    }
    return out;
}

QStringList goldenLines(const QString &path)
{
    // An unreadable file gives an empty list, which the caller reports together with the path.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    // Lines that begin with '#' are remarks in the golden file and take no part in the comparison.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    // Splitting "a\n" gives "a" and an empty text, so the final newline would count as an extra
    // line. Dropping blank lines at the end costs nothing, because the generated text ends with a
    // header.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void tst_Definition::sqlTextsPerDialect()
{
    // The source folder is compiled in, so the test finds the file from any working directory.
    const QString path = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/screen/golden/queries.sql.txt");
    const QStringList expected = goldenLines(path);
    QVERIFY2(!expected.isEmpty(), qPrintable(path));
    const QStringList actual = sqlSections(frmLancSemCodGer);
    // Comparing line by line up to the shorter length reports the first difference with its text.
    // The number counts the kept lines from 1, without the '#' remarks. The size check after the
    // loop catches lines that only one side has.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        const QString context = QStringLiteral("line %1 of %2").arg(i + 1).arg(path);
        QVERIFY2(
            actual.at(i) == expected.at(i),
            qPrintable(QStringLiteral("%1\n   actual: %2\n expected: %3").arg(context, actual.at(i), expected.at(i))));
    }
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(frmLancSemCodGer->qryContCtbl->property("SQL_IB").toStringList().isEmpty());
}

void tst_Definition::parameters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    // The order of the names matters, because parameters() collects them by index and compares the
    // whole list.
    QTest::newRow("qryEmpresa") << "qryEmpresa" << QStringList{"P_CDEMPRESA", "P_TCDEMPRESA"};
    QTest::newRow("qryHistorico") << "qryHistorico" << QStringList{};
    QTest::newRow("qryContCtbl") << "qryContCtbl" << QStringList{"P_CDCONTCTBL", "P_TCDCONTCTBL"};
}

void tst_Definition::parameters()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    auto *q = dynamic_cast<TADOIBQuery *>(frmLancSemCodGer->FindComponent(query));
    QVERIFY(q);
    QStringList actual;
    for (int i = 0; i < q->Params()->Count(); ++i) {
        TParam *p = q->Params()->Items(i);
        actual.append(p->Name());
        // Each parameter is a string without a declared direction, and it is null because no
        // lookup has given it a value yet.
        QCOMPARE(p->DataType(), TParam::ftString);
        QCOMPARE(p->ParamType(), TParam::ptUnknown);
        QVERIFY(p->IsNull());
    }
    QCOMPARE(actual, names);
}

void tst_Definition::fields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("visible");
    QTest::newRow("qryEmpresaCDEMPRESA") << "qryEmpresaCDEMPRESA"
                                         << "CDEMPRESA" << QStringLiteral("Código") << 2 << true;
    QTest::newRow("qryEmpresaNMEMPRESA") << "qryEmpresaNMEMPRESA"
                                         << "NMEMPRESA"
                                         << "Nome" << 40 << true;
    QTest::newRow("qryHistoricoCDHISTPADR") << "qryHistoricoCDHISTPADR"
                                            << "CDHISTPADR" << QStringLiteral("Código") << 4 << true;
    QTest::newRow("qryHistoricoDSHISTPADR") << "qryHistoricoDSHISTPADR"
                                            << "DSHISTPADR"
                                            << "Nome" << 60 << true;
    // No size in the definition: the string field's default.
    QTest::newRow("qryContCtblCDCONTCTBL") << "qryContCtblCDCONTCTBL"
                                           << "CDCONTCTBL" << QStringLiteral("Código") << 20 << true;
    QTest::newRow("qryContCtblNMCONTCTBL") << "qryContCtblNMCONTCTBL"
                                           << "NMCONTCTBL"
                                           << "Nome" << 40 << true;
    // The level field of the account tree is the one hidden field here, and its label is simply
    // its field name.
    QTest::newRow("qryContCtblCDNVCONTCTBL") << "qryContCtblCDNVCONTCTBL"
                                             << "CDNVCONTCTBL"
                                             << "CDNVCONTCTBL" << 1 << false;
}

void tst_Definition::fields()
{
    QFETCH(QString, field);
    QFETCH(QString, fieldName);
    QFETCH(QString, label);
    QFETCH(int, size);
    QFETCH(bool, visible);
    // The field components are found on the form under the query's name joined to the field's
    // name, for example qryEmpresa and CDEMPRESA.
    auto *f = dynamic_cast<TADOIBStringField *>(frmLancSemCodGer->FindComponent(field));
    QVERIFY(f);
    QCOMPARE(f->FieldName(), fieldName);
    QCOMPARE(f->DisplayLabel(), label);
    QCOMPARE(f->Size(), size);
    QCOMPARE(f->Visible(), visible);
}

// Opening the screen must not read any table. The query and the inner one behind Query() each have
// an Active state, so both are checked.
void tst_Definition::queriesStartClosed()
{
    for (TADOIBQuery *q :
         {frmLancSemCodGer->qryEmpresa, frmLancSemCodGer->qryHistorico, frmLancSemCodGer->qryContCtbl}) {
        QVERIFY2(!q->Active(), qPrintable(q->Name()));
        QVERIFY2(!q->Query()->Active(), qPrintable(q->Name()));
    }
}

void tst_Definition::accountMasks_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("medContIni") << "medContIni";
    QTest::newRow("medContFim") << "medContFim";
    QTest::newRow("qryContCtblCDCONTCTBL") << "qryContCtblCDCONTCTBL";
}

void tst_Definition::accountMasks()
{
    QFETCH(QString, target);
    // The targets are two boxes and a field, which share no type used here but do share a property
    // name, so the mask is read through QObject.
    QObject *o = frmLancSemCodGer->FindComponent(target)->object();
    // In a VCL mask the semicolons separate three parts: the picture, whether its literal
    // characters are kept in the text (1 means they are), and the character shown for an empty
    // place.
    QCOMPARE(o->property("EditMask").toString(), QStringLiteral("9.9.99.999.9999;1;_"));
}

void tst_Definition::typingAnAccountFillsTheMask()
{
    TMaskEdit *edit = frmLancSemCodGer->medContIni;
    edit->SetFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("1101"));
    // The mask supplies the dots as the digits arrive: 1, 1 and 01 become "1.1.01". Places not yet
    // filled add neither blanks nor further dots to Text().
    QCOMPARE(edit->Text(), QStringLiteral("1.1.01"));
}

// The class is declared in a source file and uses Q_OBJECT, so its generated moc code has to be
// included below.
QTEST_MAIN(tst_Definition)
#include "tst_definition.moc"
