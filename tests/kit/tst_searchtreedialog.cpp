#include "kit/searchfilteredit.h"
#include "kit/searchtable.h"
#include "kit/searchtreedialog.h"

#include <QTest>
#include <common/dialogdriving.h>
#include <QTreeView>

using kit::SearchTreeDialog;

using namespace dialogdriving;

namespace {

kit::SearchTable chart()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")},
                     {QStringLiteral("Nível"), false}};
    table.rows = {
        {"1", "Ativo", "1"},
        {"1.1", "Ativo Circulante", "2"},
        {"1.1.01", "Disponível", "3"},
        {"1.1.01.001", "Caixa Geral", "4"},
        {"1.1.01.002", "Bancos Conta Movimento", "4"},
        {"1.1.02", "Clientes", "3"},
        {"1.2", "Ativo Não Circulante", "2"},
        {"2", "Passivo", "1"},
        {"2.1", "Fornecedores", "2"},
        {"2.1.01", "Fornecedores Nacionais", "3"},
        {"3", "Receitas", "1"},
    };
    return table;
}

// The codes the user sees, top to bottom, as the expansion leaves them.
QStringList visibleCodes(const QTreeView *view)
{
    QStringList codes;
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
        codes.append(i.data().toString());
    return codes;
}

} // namespace

class TestSearchTreeDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTopLevelExpanded();
    void filterShowsAncestorsExpanded_data();
    void filterShowsAncestorsExpanded();
    void editedFilterShowsSameTreeAsFreshFilter_data();
    void editedFilterShowsSameTreeAsFreshFilter();
    void clearingFilterRestoresTree();
    void downInFilterMovesThroughVisibleRows();
    void rightAndLeftExpandAndCollapse();
    void enterPicksUnderFilter();
    void enterWithNoMatchDoesNothing();
    void escapeCancels();
    void doubleClickPicksSyntheticAccount();
};

void TestSearchTreeDialog::opensWithTopLevelExpanded()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plano de contas"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    QCOMPARE(visibleCodes(dialog.view()), (QStringList{"1", "1.1", "1.2", "2", "2.1", "3"}));
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1"));

    const QAbstractItemModel *model = dialog.view()->model();
    QCOMPARE(model->columnCount(), 2);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Ativo"));
}

void TestSearchTreeDialog::filterShowsAncestorsExpanded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("current");

    QTest::newRow("leaf by name") << "caixa"
        << QStringList{"1", "1.1", "1.1.01", "1.1.01.001"} << "1.1.01.001";
    QTest::newRow("accents and capitals") << "DISPONIVEL"
        << QStringList{"1", "1.1", "1.1.01"} << "1.1.01";
    QTest::newRow("two siblings") << "circulante"
        << QStringList{"1", "1.1", "1.2"} << "1.1";
    QTest::newRow("match under a match") << "fornecedores"
        << QStringList{"2", "2.1", "2.1.01"} << "2.1";
    QTest::newRow("code prefix") << "1.1.01"
        << QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.002"} << "1.1.01";
    QTest::newRow("root without children") << "receitas" << QStringList{"3"} << "3";
    QTest::newRow("nothing") << "zzz" << QStringList{} << "";
}

void TestSearchTreeDialog::filterShowsAncestorsExpanded()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    QFETCH(QString, current);
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));

    QTest::keyClicks(dialog.filterEdit(), typed);
    QCOMPARE(visibleCodes(dialog.view()), visible);
    QCOMPARE(currentCode(dialog.view()), current);
}

// Steps of an edit in the filter box: text is typed at the cursor, "<" is a backspace, "^" goes
// to the start of the box and "*" selects it all, so the next letter replaces it.
void typeSteps(QLineEdit *edit, const QString &steps)
{
    for (const QChar c : steps) {
        if (c == QLatin1Char('<'))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (c == QLatin1Char('^'))
            QTest::keyClick(edit, Qt::Key_Home);
        else if (c == QLatin1Char('*'))
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else if (c.unicode() < 0x80)
            QTest::keyClicks(edit, QString(c));
        else // a letter from a dead key or an input method: its text alone
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void TestSearchTreeDialog::editedFilterShowsSameTreeAsFreshFilter_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters typed one by one") << "caixa g" << "caixa g";
    QTest::newRow("letters erased widen again") << "circulante<<<<<<<<" << "ci";
    QTest::newRow("erased then other letters") << "forn<<<<ativo" << "ativo";
    QTest::newRow("letter typed before the rest") << "ivo^t" << "tivo";
    QTest::newRow("all replaced by one letter") << "disponivel*c" << "c";
    QTest::newRow("accented letter after plain ones") << "circula<<<<<<<<não" << "não";
    QTest::newRow("code digits typed and erased") << "1.1.01.00<<<" << "1.1.01";
    QTest::newRow("one digit then its level") << "2*2.1" << "2.1";
    QTest::newRow("down to nothing and back") << "caixaz<" << "caixa";
}

void TestSearchTreeDialog::editedFilterShowsSameTreeAsFreshFilter()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    SearchTreeDialog edited(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(edited));
    typeSteps(edited.filterEdit(), steps);
    QCOMPARE(edited.filterEdit()->text(), text);

    SearchTreeDialog fresh(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(fresh));
    typeSteps(fresh.filterEdit(), text);
    QCOMPARE(visibleCodes(edited.view()), visibleCodes(fresh.view()));
    QCOMPARE(currentCode(edited.view()), currentCode(fresh.view()));
}

void TestSearchTreeDialog::clearingFilterRestoresTree()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("caixa"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Backspace);
    QVERIFY(dialog.filterEdit()->text().isEmpty());

    // The whole tree again, top level expanded, opened down to the account the filter found.
    QCOMPARE(visibleCodes(dialog.view()),
             (QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.002", "1.1.02", "1.2", "2",
                          "2.1", "3"}));
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.1.01.001"));
}

void TestSearchTreeDialog::downInFilterMovesThroughVisibleRows()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.2"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Up);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.2"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());

    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 6);
}

void TestSearchTreeDialog::rightAndLeftExpandAndCollapse()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTreeView *view = dialog.view();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(currentCode(view), QStringLiteral("1.1"));

    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(visibleCodes(view).mid(0, 5), (QStringList{"1", "1.1", "1.1.01", "1.1.02", "1.2"}));
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(visibleCodes(view), (QStringList{"1", "1.1", "1.2", "2", "2.1", "3"}));

    // Left on a collapsed account goes to its parent; once more collapses the parent.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(currentCode(view), QStringLiteral("1"));
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(visibleCodes(view), (QStringList{"1", "2", "2.1", "3"}));
}

void TestSearchTreeDialog::enterPicksUnderFilter()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("caixa"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 3);
}

void TestSearchTreeDialog::enterWithNoMatchDoesNothing()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("zzz"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);

    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pickedRow(), -1);
}

void TestSearchTreeDialog::escapeCancels()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Escape);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.pickedRow(), -1);
}

void TestSearchTreeDialog::doubleClickPicksSyntheticAccount()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTreeView *view = dialog.view();
    const QModelIndex passivo = view->model()->index(1, 1);
    QCOMPARE(passivo.data().toString(), QStringLiteral("Passivo"));
    const QPoint center = view->visualRect(passivo).center();

    // A double click arrives as a click and then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 7);
}

QTEST_MAIN(TestSearchTreeDialog)
#include "tst_searchtreedialog.moc"
