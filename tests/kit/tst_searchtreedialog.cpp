/*
 * Drives a kit::SearchTreeDialog over a small chart of accounts with simulated keys and mouse, and
 * checks the rows in view, the current one and the table row picked. Each test builds its own
 * dialog, requires showActive() to succeed before sending events, and reads the outcome through
 * visibleCodes(), currentCode() and pickedRow(), so the tests share no state. pickedRow() counts
 * rows of the table given to the dialog, whatever the tree or filter shows, and is -1 when nothing
 * was picked. The same chart also goes through a TDataSet, to compare a table read from it with
 * one given as texts.
 */
#include "kit/searchfilteredit.h"
#include "kit/searchtable.h"
#include "kit/searchtreedialog.h"

#include "kit/searchdata.h"
#include "kit/searchtreemodel.h"

#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>
#include <common/dialogdriving.h>
#include <vcl/dataset.h>

using kit::SearchTreeDialog;

using namespace dialogdriving;

namespace {

kit::SearchTable chart()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}, {QStringLiteral("Nível"), false}};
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

// The chart as a query hands it over: fixed-width codes padded with blanks, the level a number,
// optionally one name outside Latin-1 (given to the text chart as well).
void fillChartDataSet(TDataSet &dataSet, kit::SearchTable &text, bool wide)
{
    // The wide chart changes text itself, which the caller then uses for its text dialog, so both
    // sources carry the same name.
    if (wide)
        text.rows = [&] {
            kit::SearchRows rows;
            for (QStringList row : text.rows) {
                if (row.at(0) == QLatin1String("1.1.02"))
                    row[1] = QStringLiteral("Clientes Δ €");
                rows.append(row);
            }
            return rows;
        }();
    // "1.1" becomes "1.1" plus twelve blanks here and its level "2" the number 2, so reading the
    // data set has to cut the blanks and turn the level back into text.
    QVector<QVector<QVariant>> rows;
    for (const QStringList &row : text.rows)
        rows.append({row.at(0).leftJustified(15), row.at(1), row.at(2).toInt()});
    dataSet.setProvider([rows](QStringList &columns, QVector<QVector<QVariant>> &data) {
        columns = {QStringLiteral("CDCONTCTBL"), QStringLiteral("NMCONTCTBL"), QStringLiteral("CDNVCONTCTBL")};
        data = rows;
    });
    dataSet.Open();
}

// The codes the user sees, top to bottom, as the expansion leaves them.
QStringList visibleCodes(const QTreeView *view)
{
    // indexBelow() steps over the children of collapsed rows. An empty model gives an invalid
    // first index, so the list is then empty.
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
    void fewMatchesOfALargeChartShowInTreeOrder_data();
    void fewMatchesOfALargeChartShowInTreeOrder();
    void editedFilterShowsSameTreeAsFreshFilter_data();
    void editedFilterShowsSameTreeAsFreshFilter();
    void clearingFilterRestoresTree();
    void downInFilterMovesThroughVisibleRows();
    void rightAndLeftExpandAndCollapse();
    void enterPicksUnderFilter();
    void enterWithNoMatchDoesNothing();
    void escapeCancels();
    void doubleClickPicksSyntheticAccount();
    void chartFromDataSetShowsAndPicksAsText_data();
    void chartFromDataSetShowsAndPicksAsText();
    void filteredRowsKeepTheirIndentation();
    void longFilteredListReachesItsEnd_data();
    void longFilteredListReachesItsEnd();
};

void TestSearchTreeDialog::opensWithTopLevelExpanded()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Plano de contas"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    // Only the roots are expanded: 1.1 and 1.2 show, but 1.1.01 stays hidden under the collapsed
    // 1.1.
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

    // The ancestors come along although their names do not match; the current row is the match
    // itself, not the first row shown.
    QTest::newRow("leaf by name") << "caixa" << QStringList{"1", "1.1", "1.1.01", "1.1.01.001"} << "1.1.01.001";
    // A match does not bring its children: the two accounts under 1.1.01 are left out.
    QTest::newRow("accents and capitals") << "DISPONIVEL" << QStringList{"1", "1.1", "1.1.01"} << "1.1.01";
    QTest::newRow("two siblings") << "circulante" << QStringList{"1", "1.1", "1.2"} << "1.1";
    QTest::newRow("match under a match") << "fornecedores" << QStringList{"2", "2.1", "2.1.01"} << "2.1";
    QTest::newRow("code prefix") << "1.1.01" << QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.002"}
                                 << "1.1.01";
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

void TestSearchTreeDialog::fewMatchesOfALargeChartShowInTreeOrder_data()
{
    // Called from here, the function fills the table of this test, so both tests run the same
    // filters with the same expected rows.
    filterShowsAncestorsExpanded_data();
}

// The same filters over the chart hidden among a thousand other accounts, the rows handed over
// out of code order: a handful of matches is put in tree order without a pass over the chart.
void TestSearchTreeDialog::fewMatchesOfALargeChartShowInTreeOrder()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    QFETCH(QString, current);
    kit::SearchTable table = chart();
    kit::SearchRows rows;
    rows.append({QStringLiteral("9"), QStringLiteral("Compensação"), QStringLiteral("1")});
    // The added accounts match none of the filters: they lie under 9 and are named "Conta" and a
    // number. Padding to four digits gives the codes 9.0001 to 9.1000, handed over highest first.
    for (int i = 1000; i >= 1; --i)
        rows.append({QStringLiteral("9.%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Conta %1").arg(i),
                     QStringLiteral("2")});
    // The chart goes in backwards, so 3 comes first and 1 last: children stand before their
    // parents in the table, yet the expected tree order is the same as for the sorted chart.
    for (qsizetype i = table.rows.size() - 1; i >= 0; --i)
        rows.append(table.rows.at(i));
    table.rows = rows;
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), table);
    QVERIFY(showActive(dialog));

    QTest::keyClicks(dialog.filterEdit(), typed);
    QCOMPARE(visibleCodes(dialog.view()), visible);
    QCOMPARE(currentCode(dialog.view()), current);
}

// Steps of an edit in the filter box: text is typed at the cursor, "<" is a backspace, "^" goes
// to the start of the box and "*" selects it all, so the next letter replaces it.
void typeSteps(QLineEdit *edit, const QString &steps)
{
    // Each character is a key event of its own, so the box passes through every text in between.
    // The three marks cannot be typed as letters. keyClicks() reduces text to Latin-1, which would
    // lose a sign such as €, hence the separate path for characters outside ASCII.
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

    QTest::newRow("letters typed one by one") << "caixa g"
                                              << "caixa g";
    // Eight backspaces leave "ci", which also matches "Fornecedores Nacionais"; rows dropped while
    // the text grew longer have to come back.
    QTest::newRow("letters erased widen again") << "circulante<<<<<<<<"
                                                << "ci";
    QTest::newRow("erased then other letters") << "forn<<<<ativo"
                                               << "ativo";
    // Home puts the t in front, turning "ivo" into "tivo": Passivo matched the first and must go
    // with the second.
    QTest::newRow("letter typed before the rest") << "ivo^t"
                                                  << "tivo";
    // Disponível has no c, so the account that matched before now shows only as the parent of
    // Caixa Geral and Bancos Conta Movimento.
    QTest::newRow("all replaced by one letter") << "disponivel*c"
                                                << "c";
    QTest::newRow("accented letter after plain ones") << "circula<<<<<<<<não"
                                                      << "não";
    QTest::newRow("code digits typed and erased") << "1.1.01.00<<<"
                                                  << "1.1.01";
    QTest::newRow("one digit then its level") << "2*2.1"
                                              << "2.1";
    QTest::newRow("down to nothing and back") << "caixaz<"
                                              << "caixa";
}

void TestSearchTreeDialog::editedFilterShowsSameTreeAsFreshFilter()
{
    QFETCH(QString, steps);
    QFETCH(QString, text);
    SearchTreeDialog edited(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(edited));
    typeSteps(edited.filterEdit(), steps);
    QCOMPARE(edited.filterEdit()->text(), text);

    // The reference dialog gets the final text straight, with no erasing or replacing. Comparing
    // the current row too means that nothing of an earlier position may linger in the edited one.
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
             (QStringList{"1", "1.1", "1.1.01", "1.1.01.001", "1.1.01.002", "1.1.02", "1.2", "2", "2.1", "3"}));
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.1.01.001"));
}

void TestSearchTreeDialog::downInFilterMovesThroughVisibleRows()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    // From 1 the two steps go to 1.1 and then 1.2, passing over 1.1.01 and 1.1.02 inside the
    // collapsed 1.1.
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
    // Right opens 1.1 and leaves the current row where it is, which the next Left relies on to
    // close it again. 1.1.01 itself appears collapsed.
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
    // Row 1 among the roots is account 2, whose column 1 holds the name. It has a child, yet a
    // double click picks it as it would a leaf, giving table row 7.
    const QModelIndex passivo = view->model()->index(1, 1);
    QCOMPARE(passivo.data().toString(), QStringLiteral("Passivo"));
    const QPoint center = view->visualRect(passivo).center();

    // A double click arrives as a click and then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, center);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 7);
}

void TestSearchTreeDialog::chartFromDataSetShowsAndPicksAsText_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<bool>("picks");
    // Six filters for each of two charts give twelve rows. downs counts the presses of Down after
    // typing, and picks tells whether Enter should find a row to take.
    for (const bool wide : {false, true}) {
        const char *const kind = wide ? "text outside Latin-1" : "Latin-1 text";
        QTest::addRow("%s, no filter", kind) << wide << "" << 3 << true;
        QTest::addRow("%s, one letter", kind) << wide << "c" << 2 << true;
        QTest::addRow("%s, code with its blanks cut", kind) << wide << "1.1.01" << 1 << true;
        QTest::addRow("%s, word across accents", kind) << wide << "disponivel" << 0 << true;
        // Only the wide chart has a name with €, so picks is wide itself: in the Latin-1 chart
        // nothing matches and Enter must pick nothing.
        QTest::addRow("%s, sign outside Latin-1", kind) << wide << "€" << 0 << wide;
        QTest::addRow("%s, letter then erased", kind) << wide << "ativo<<<<<" << 4 << true;
    }
}

void TestSearchTreeDialog::chartFromDataSetShowsAndPicksAsText()
{
    QFETCH(bool, wide);
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(bool, picks);
    kit::SearchTable text = chart();
    TDataSet dataSet;
    // May rewrite text, so it has to come before text is compared or given to a dialog.
    fillChartDataSet(dataSet, text, wide);
    const kit::SearchTable read
        = kit::searchTableOf(&dataSet, QStringLiteral("CDCONTCTBL"), QStringLiteral("NMCONTCTBL"));
    QCOMPARE(read.rows.size(), text.rows.size());
    // Row 5 is the one the wide chart renames. Its code comes back without blanks and its level as
    // "3", though only the code and name fields are named in the call.
    QCOMPARE(read.rows.at(5), (QStringList{QStringLiteral("1.1.02"), text.rows.at(5).at(1), QStringLiteral("3")}));

    SearchTreeDialog fromText(QStringLiteral("Plano de contas"), text);
    SearchTreeDialog fromDataSet(QStringLiteral("Plano de contas"), read);
    for (SearchTreeDialog *dialog : {&fromText, &fromDataSet}) {
        QVERIFY(showActive(*dialog));
        typeSteps(dialog->filterEdit(), typed);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Down);
    }
    QCOMPARE(visibleCodes(fromDataSet.view()), visibleCodes(fromText.view()));
    QCOMPARE(currentCode(fromDataSet.view()), currentCode(fromText.view()));
    const QModelIndex current = fromDataSet.view()->currentIndex();
    // With no current row sibling() gives an invalid index whose data is empty on both sides, so
    // this also holds for a filter without matches.
    QCOMPARE(current.sibling(current.row(), 1).data().toString(),
             fromText.view()->currentIndex().sibling(fromText.view()->currentIndex().row(), 1).data().toString());

    QTest::keyClick(fromText.filterEdit(), Qt::Key_Return);
    QTest::keyClick(fromDataSet.filterEdit(), Qt::Key_Return);
    // Rejected is also the result of a dialog that was never closed, so it covers the case in
    // which Enter finds no row.
    QCOMPARE(fromDataSet.result(), int(picks ? QDialog::Accepted : QDialog::Rejected));
    // Checked on its own, so that two dialogs that both fail to pick cannot pass by agreeing.
    QCOMPARE(fromText.pickedRow() >= 0, picks);
    QCOMPARE(fromDataSet.pickedRow(), fromText.pickedRow());
}

// Under a filter the rows stand in a list, each indented by its level as the tree indents it.
void TestSearchTreeDialog::filteredRowsKeepTheirIndentation()
{
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), chart());
    QVERIFY(showActive(dialog));
    QTreeView *view = dialog.view();
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("caixa"));
    QCOMPARE(visibleCodes(view), (QStringList{"1", "1.1", "1.1.01", "1.1.01.001"}));

    QStyleOptionViewItem option;
    option.initFrom(view);
    const QStyledItemDelegate plain;
    QList<int> indents;
    for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
        indents.append(view->itemDelegate()->sizeHint(option, i).width() - plain.sizeHint(option, i).width());
    const int step = view->indentation();
    QCOMPARE(indents, (QList<int>{0, step, 2 * step, 3 * step}));
    // The other columns and the unfiltered tree are the view's own to indent.
    const QModelIndex name = view->model()->index(3, 1);
    QCOMPARE(view->itemDelegate()->sizeHint(option, name), plain.sizeHint(option, name));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QCOMPARE(dialog.pickedRow(), 3);
}

// A filter that matches thousands of rows hands them to the view as it scrolls; every row can
// still be reached with the keys and picked.
void TestSearchTreeDialog::longFilteredListReachesItsEnd_data()
{
    QTest::addColumn<bool>("fromView");
    // An int holds key and modifiers together; QKeyCombination::fromCombined() splits them again
    // in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::newRow("End in the view") << true << int(Qt::Key_End) << 1;
    QTest::newRow("Ctrl+End in the view") << true << int(Qt::Key_End | Qt::ControlModifier) << 1;
    // From 1.0001 to 1.2000 are 1999 steps: 400 presses suffice if a page moves five rows, and
    // 3000 single steps leave 1001 that must stay on the last row.
    QTest::newRow("Page Down from the filter box") << false << int(Qt::Key_PageDown) << 400;
    QTest::newRow("Down from the filter box") << false << int(Qt::Key_Down) << 3000;
}

void TestSearchTreeDialog::longFilteredListReachesItsEnd()
{
    QFETCH(bool, fromView);
    QFETCH(int, key);
    QFETCH(int, presses);
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}};
    // Row 0 is the parent, so 1.2000 ends up as table row 2000. This table has no level column;
    // the codes alone make the tree.
    table.rows.append({QStringLiteral("1"), QStringLiteral("Ativo")});
    for (int i = 1; i <= 2000; ++i)
        table.rows.append({QStringLiteral("1.%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Conta %1").arg(i)});
    SearchTreeDialog dialog(QStringLiteral("Plano de contas"), table);
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("conta"));
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.0001"));
    // The 2000 matches and their parent make 2001 rows, a count the model has to report once the
    // last row has been reached.
    QVERIFY(dialog.view()->model()->rowCount() < 2001); // not all of them laid out at once

    QWidget *target = fromView ? static_cast<QWidget *>(dialog.view()) : dialog.filterEdit();
    if (fromView)
        dialog.view()->setFocus();
    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("1.2000"));
    QCOMPARE(dialog.view()->model()->rowCount(), 2001);

    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 2000);
}

QTEST_MAIN(TestSearchTreeDialog)
#include "tst_searchtreedialog.moc"
