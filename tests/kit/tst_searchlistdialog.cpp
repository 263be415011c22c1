/*
 * Drives a kit::SearchListDialog with simulated keys and mouse and checks which rows it shows,
 * which one is current and which one it hands back. Each dialog test builds its own dialog over
 * companies() and requires showActive() to succeed before it sends events, so no test depends on
 * another. Two numberings meet here: the view counts only the rows that pass the filter, while
 * pickedRow() counts rows of the table and is -1 until something is picked. Text folding is
 * checked on its own through kit::searchFold().
 */
#include "kit/searchfilteredit.h"
#include "kit/searchfold.h"
#include "kit/searchlistdialog.h"
#include "kit/searchtable.h"

#include <QTest>
#include <QTreeView>
#include <common/dialogdriving.h>

using kit::SearchListDialog;

using namespace dialogdriving;

namespace {

// Companies as the lookup query returns them: not in code order, a hidden column, a city that
// is shown but not searched.
kit::SearchTable companies()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")},
                     {QStringLiteral("Razão social")},
                     {QStringLiteral("Cidade")},
                     {QStringLiteral("Ativa"), false}};
    table.rows = {
        {"001", "Comércio Exemplo Ltda", "Recife", "S"}, {"002", "Indústria São João S.A.", "Olinda", "S"},
        {"010", "SERVIÇOS GERAIS ME", "Caruaru", "N"},   {"1.1.01.001", "Açougue Central", "Recife", "S"},
        {"020", "Padaria Pão Quente", "Recife", "S"},
    };
    return table;
}

// Reads column 0 of the top-level rows straight from the model, which is enough for a flat list;
// an empty model gives an empty list.
QStringList shownCodes(const QTreeView *view)
{
    QStringList codes;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        codes.append(model->index(r, 0).data().toString());
    return codes;
}

} // namespace

// QTest runs the private slots as tests in the order declared. A slot ending in _data is not a
// test: it fills the table whose rows the slot of the same name is run with, once per row, so the
// two names must stay in step.
class TestSearchListDialog : public QObject
{
    Q_OBJECT

private slots:
    void searchFold_data();
    void searchFold();
    void opensOnTheFilterWithFirstRowCurrent();
    void typingNarrowsRows_data();
    void typingNarrowsRows();
    void navigationKeysStayInFilter();
    void enterPicksCurrentRow_data();
    void enterPicksCurrentRow();
    void enterInViewPicks();
    void doubleClickPicks();
    void escapeRejects();
    void enterWithNoRowsDoesNothing();
};

void TestSearchListDialog::searchFold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");

    QTest::newRow("accents") << "Comércio Exemplo"
                             << "comercio exemplo";
    QTest::newRow("capitals with accents") << "AÇÃO ÓTIMA Ü"
                                           << "acao otima u";
    QTest::newRow("plain text kept") << "1.1.01 abc-xyz"
                                     << "1.1.01 abc-xyz";
    // Each ã is an a followed by a separate combining tilde (U+0303), so folding must drop marks
    // that already stand apart as well as those inside a composed letter.
    QTest::newRow("already decomposed") << QString::fromUtf8("Sa\u0303o Joa\u0303o") << "sao joao";
    QTest::newRow("outside latin-1") << "Őrség Ĉapelo"
                                     << "orseg capelo";
    // Lower-casing U+0130 can give an i followed by a combining dot; the expected text has a plain
    // i.
    QTest::newRow("capital dotted I") << "İstanbul"
                                      << "istanbul";
    // The stroke of Ł is no combining mark in Unicode, so only its case changes, while ó and ź
    // lose their accents; ß stays as it is.
    QTest::newRow("no decomposition keeps the letter") << "Łódź ß"
                                                       << "łodz ß";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSearchListDialog::searchFold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(kit::searchFold(text), folded);
}

void TestSearchListDialog::opensOnTheFilterWithFirstRowCurrent()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Empresas"));
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());
    QCOMPARE(dialog.filterEdit()->placeholderText(), QStringLiteral("Filtrar por código ou nome"));
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("001"));
    QCOMPARE(dialog.pickedRow(), -1);

    // Only the visible columns, headed by their titles.
    const QAbstractItemModel *model = dialog.view()->model();
    QCOMPARE(model->columnCount(), 3);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(titles, (QStringList{"Código", "Razão social", "Cidade"}));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Olinda"));
}

void TestSearchListDialog::typingNarrowsRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("name without accents") << "comercio" << QStringList{"001"};
    QTest::newRow("name in capitals with accents") << "COMÉRCIO" << QStringList{"001"};
    QTest::newRow("two words") << "sao joao" << QStringList{"002"};
    QTest::newRow("data in capitals") << "servicos" << QStringList{"010"};
    QTest::newRow("cedilla") << "acougue" << QStringList{"1.1.01.001"};
    QTest::newRow("code prefix") << "1.1.01" << QStringList{"1.1.01.001"};
    QTest::newRow("inside codes, query order kept") << "01" << QStringList{"001", "010", "1.1.01.001"};
    QTest::newRow("code or name") << "02" << QStringList{"002", "020"};
    // Three companies are in Recife, but the city takes no part in the search, so the list is
    // empty.
    QTest::newRow("other columns not searched") << "recife" << QStringList{};
    QTest::newRow("no match") << "xyz" << QStringList{};
}

void TestSearchListDialog::typingNarrowsRows()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));

    QTest::keyClicks(dialog.filterEdit(), typed);
    QCOMPARE(dialog.filterEdit()->text(), typed);
    QCOMPARE(shownCodes(dialog.view()), codes);
    // value(0) gives an empty string for an empty list, so the filters without a match also check
    // that no row is current.
    QCOMPARE(currentCode(dialog.view()), codes.value(0));

    // Erasing the filter brings every row back.
    for (int i = 0; i < typed.size(); ++i)
        QTest::keyClick(dialog.filterEdit(), Qt::Key_Backspace);
    QCOMPARE(shownCodes(dialog.view()).size(), 5);
}

void TestSearchListDialog::navigationKeysStayInFilter()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));
    QLineEdit *filter = dialog.filterEdit();

    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("010"));
    QTest::keyClick(filter, Qt::Key_Up);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("002"));
    // Five rows fit on one page, so Page Down lands on the last row and Page Up on the first.
    QTest::keyClick(filter, Qt::Key_PageDown);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("020"));
    QTest::keyClick(filter, Qt::Key_PageUp);
    QCOMPARE(currentCode(dialog.view()), QStringLiteral("001"));

    QCOMPARE(QApplication::focusWidget(), filter);
    QVERIFY(filter->text().isEmpty());
    // The current row is the selected one, as the user sees it.
    QCOMPARE(dialog.view()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(dialog.view()->selectionModel()->selectedRows().first().row(), 0);
}

void TestSearchListDialog::enterPicksCurrentRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("picked");

    QTest::newRow("first row at once") << "" << 0 << 0;
    QTest::newRow("after moving down") << "" << 3 << 3;
    // "01" leaves table rows 0, 2 and 3; two steps down reach the third shown row, which is table
    // row 3, not 2.
    QTest::newRow("under a filter, as a table row") << "01" << 2 << 3;
    // "02" leaves table rows 1 and 4; the first Down reaches row 4 and the other four have nowhere
    // to go.
    QTest::newRow("past the last row") << "02" << 5 << 4;
}

void TestSearchListDialog::enterPicksCurrentRow()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(int, picked);
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));

    QTest::keyClicks(dialog.filterEdit(), typed);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.pickedRow(), picked);
}

void TestSearchListDialog::enterInViewPicks()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));
    // With the focus here the keys are handled by the view itself, not passed on from the filter.
    // Key_Enter is the keypad key; the other tests send Key_Return.
    dialog.view()->setFocus();
    QTest::keyClick(dialog.view(), Qt::Key_Down);
    QTest::keyClick(dialog.view(), Qt::Key_Enter);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 1);
}

void TestSearchListDialog::doubleClickPicks()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));
    QTreeView *view = dialog.view();
    // visualRect() is in viewport coordinates, hence the clicks go to viewport() and not to the
    // view.
    const QRect rect = view->visualRect(view->model()->index(3, 1));
    QVERIFY(!rect.isEmpty());

    // A double click arrives as a click and then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 3);
}

void TestSearchListDialog::escapeRejects()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("pao"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Escape);

    // A dialog's result() is Rejected from the start, as that is its zero value; the dialog no
    // longer being visible is what shows that Escape closed it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.pickedRow(), -1);
}

void TestSearchListDialog::enterWithNoRowsDoesNothing()
{
    SearchListDialog dialog(QStringLiteral("Empresas"), companies());
    QVERIFY(showActive(dialog));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("zz"));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.pickedRow(), -1);

    // One letter less still matches nothing; back to "" the first row is current again.
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Backspace);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.pickedRow(), 0);
}

QTEST_MAIN(TestSearchListDialog)
#include "tst_searchlistdialog.moc"
