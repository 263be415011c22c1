/*
 * Drives the multi-pick dialog with simulated keys and clicks, then compares what the list shows
 * with what the dialog returns. Every test builds its own dialog over the same five-row table and
 * shows it before sending input, because key handling and the focus checks need an active window.
 * Marks are read in two ways: checkedCodes looks at the boxes in the filtered view, while
 * checkedRows gives zero-based rows of the whole table, hidden ones included. Most keys go to the
 * filter field, where letters narrow the list and the arrows, Space and Enter act on it.
 */
#include "kit/multipickdialog.h"
#include "kit/searchfilteredit.h"
#include "kit/searchtable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <common/dialogdriving.h>

using kit::MultiPickDialog;

using namespace dialogdriving;

namespace {

// The tests rely on the row index being the code minus one: "01" is row 0 and "05" is row 4.
// "Pagamento" stands in the first and last rows, so one filter can match rows that are not
// neighbours.
kit::SearchTable histories()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Histórico")}};
    table.rows = {
        {"01", "Pagamento de fornecedores"},  {"02", "Recebimento de clientes"}, {"03", "Depósito bancário"},
        {"04", "Transferência entre contas"}, {"05", "Pagamento de salários"},
    };
    return table;
}

// Reads the view's own model, so rows hidden by the filter are left out and the order is the one
// on screen.
QStringList shownCodes(const QTreeView *view)
{
    QStringList codes;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        codes.append(view->model()->index(r, 0).data().toString());
    return codes;
}

// The codes whose box the user sees checked.
QStringList checkedCodes(const QTreeView *view)
{
    QStringList codes;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex index = view->model()->index(r, 0);
        // A cell with no check state gives an invalid variant, which converts to Qt::Unchecked, so
        // it is not listed.
        if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
            codes.append(index.data().toString());
    }
    return codes;
}

// QTest::keyClicks types a string; repeating a key that has no letter, such as an arrow, needs
// this loop.
void keyClicks(QWidget *widget, Qt::Key key, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(widget, key);
}

} // namespace

// The slots share no state. Each dialog lives on the stack, so a failed check, which returns from
// the slot at once, still destroys it.
class TestMultiPickDialog : public QObject
{
    Q_OBJECT

private slots:
    void spaceTogglesCurrentRowFromFilter();
    void checkedRowsComeInTableOrder();
    void markAllActsOnFilteredRows();
    void clearAllActsOnFilteredRows();
    void marksSurviveFilterChanges();
    void setCheckedRowsShowsChecks();
    void escapeCancels();
    void filterFollowsTypedAndErasedLetters_data();
    void filterFollowsTypedAndErasedLetters();
};

void TestMultiPickDialog::spaceTogglesCurrentRowFromFilter()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    QLineEdit *filter = dialog.filterEdit();
    QCOMPARE(QApplication::focusWidget(), filter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Históricos padrão"));

    // No arrow was pressed yet: the first row is current as soon as the dialog opens.
    QTest::keyClick(filter, Qt::Key_Space);
    QCOMPARE(checkedCodes(dialog.view()), QStringList{"01"});
    // Two steps down from row 0 reach row 2, code "03". Checking a row must not move the current
    // one, or this count would be off.
    keyClicks(filter, Qt::Key_Down, 2);
    QTest::keyClick(filter, Qt::Key_Space);
    QCOMPARE(checkedCodes(dialog.view()), (QStringList{"01", "03"}));
    // The same row again: a second Space takes the mark off and leaves "01" alone.
    QTest::keyClick(filter, Qt::Key_Space);
    QCOMPARE(checkedCodes(dialog.view()), QStringList{"01"});
    // A plain Space is a command here. Had it been typed as well, the filter would hold blanks.
    QVERIFY(filter->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), filter);

    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedRows(), QVector<int>{0});
}

// Marks rows 4, 1 and 3 in that order and expects 1, 3, 4 back, so the result does not depend on
// the order of marking.
void TestMultiPickDialog::checkedRowsComeInTableOrder()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    // Space in the view itself, bottom row first.
    QTreeView *view = dialog.view();
    view->setFocus();
    // From row 0, four steps down reach row 4; three up then give row 1, and two down give row 3.
    keyClicks(view, Qt::Key_Down, 4);
    QTest::keyClick(view, Qt::Key_Space);
    keyClicks(view, Qt::Key_Up, 3);
    QTest::keyClick(view, Qt::Key_Space);
    keyClicks(view, Qt::Key_Down, 2);
    QTest::keyClick(view, Qt::Key_Space);
    // Key_Enter is the keypad key, distinct from the Key_Return used in the other tests; it must
    // confirm from the list too.
    QTest::keyClick(view, Qt::Key_Enter);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedRows(), (QVector<int>{1, 3, 4}));
}

void TestMultiPickDialog::markAllActsOnFilteredRows()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("Nenhum marcado"));
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("PAGAMENTO"));
    QCOMPARE(shownCodes(dialog.view()), (QStringList{"01", "05"}));

    // Only the two rows left by the filter are marked: "01" is row 0 and "05" is row 4.
    QTest::mouseClick(dialog.checkAllButton(), Qt::LeftButton);
    QCOMPARE(dialog.checkedRows(), (QVector<int>{0, 4}));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("2 marcados"));
    // The click left the focus in the filter, where Enter still confirms.
    QCOMPARE(QApplication::focusWidget(), dialog.filterEdit());

    // With all five rows back, the three that were hidden during the click must still be unmarked.
    dialog.filterEdit()->clear();
    QCOMPARE(checkedCodes(dialog.view()), (QStringList{"01", "05"}));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.checkedRows(), (QVector<int>{0, 4}));
}

void TestMultiPickDialog::clearAllActsOnFilteredRows()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    // With an empty filter the button reaches all five rows.
    QTest::mouseClick(dialog.checkAllButton(), Qt::LeftButton);
    QCOMPARE(dialog.checkedRows(), (QVector<int>{0, 1, 2, 3, 4}));

    // "ento" is found in "Pagamento" and "Recebimento", so rows 0, 1 and 4 are shown and lose
    // their marks, while hidden rows 2 and 3 keep theirs.
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("ento"));
    QCOMPARE(shownCodes(dialog.view()), (QStringList{"01", "02", "05"}));
    QTest::mouseClick(dialog.uncheckAllButton(), Qt::LeftButton);
    QCOMPARE(dialog.checkedRows(), (QVector<int>{2, 3}));
    QCOMPARE(dialog.countLabel()->text(), QStringLiteral("2 marcados")); // counts hidden rows too
}

void TestMultiPickDialog::marksSurviveFilterChanges()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Down);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Space);
    // The mark belongs to table row 1, not to a position in the view: "03" is now the first line
    // shown and must appear unchecked.
    QTest::keyClicks(dialog.filterEdit(), QStringLiteral("deposito"));
    QCOMPARE(shownCodes(dialog.view()), QStringList{"03"});
    QVERIFY(checkedCodes(dialog.view()).isEmpty());
    QCOMPARE(dialog.checkedRows(), QVector<int>{1});

    // The current row follows the filter, so this marks "03", row 2, next to the hidden row 1.
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Space);
    QCOMPARE(dialog.checkedRows(), (QVector<int>{1, 2}));
}

void TestMultiPickDialog::setCheckedRowsShowsChecks()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    // Out of order, with a repeat and two rows outside the table: 3 counts once, 99 and -1 are
    // dropped, and 0 and 3 remain. It is called before the dialog is shown, and the boxes must
    // still appear checked.
    dialog.setCheckedRows({3, 0, 3, 99, -1});
    QVERIFY(showActive(dialog));
    QCOMPARE(dialog.checkedRows(), (QVector<int>{0, 3}));
    QCOMPARE(checkedCodes(dialog.view()), (QStringList{"01", "04"}));
}

void TestMultiPickDialog::escapeCancels()
{
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Space);
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Escape);

    // A new QDialog already has the result 0, which is Rejected, so the visibility check below is
    // what proves that Escape closed it.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestMultiPickDialog::filterFollowsTypedAndErasedLetters_data()
{
    // What the user types, '<' for Backspace, '_' for Shift+Space, and the codes the list then shows.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"01", "02", "03", "04", "05"};
    QTest::newRow("nothing typed") << QString() << all;
    // A "c" occurs in every row but "Pagamento de salários", so only "05" drops out.
    QTest::newRow("one letter") << QStringLiteral("c") << QStringList{"01", "02", "03", "04"};
    QTest::newRow("accent typed") << QStringLiteral("ÊNCIA") << QStringList{"04"};
    QTest::newRow("plain typed, accented text") << QStringLiteral("deposito") << QStringList{"03"};
    QTest::newRow("capitals") << QStringLiteral("SALÁRIOS") << QStringList{"05"};
    QTest::newRow("code") << QStringLiteral("04") << QStringList{"04"};
    QTest::newRow("no row") << QStringLiteral("xyz") << QStringList{};
    QTest::newRow("all erased") << QStringLiteral("pag<<<") << all;
    // "pagamentos" matches no row; two erasures leave "pagament", which brings back both payments.
    QTest::newRow("erased to a wider filter") << QStringLiteral("pagamentos<<") << QStringList{"01", "05"};
    QTest::newRow("erased, then another") << QStringLiteral("xyz<<<rece") << QStringList{"02"};
    // One letter and three Backspaces: the two extra ones do nothing, and "ban" then finds
    // "bancário".
    QTest::newRow("erased past the start") << QStringLiteral("a<<<ban") << QStringList{"03"};
    QTest::newRow("words with a space") << QStringLiteral("pagamento_de") << QStringList{"01", "05"};
    QTest::newRow("words with spaces") << QStringLiteral("pagamento_de_s") << QStringList{"05"};
}

void TestMultiPickDialog::filterFollowsTypedAndErasedLetters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    MultiPickDialog dialog(QStringLiteral("Históricos padrão"), histories());
    QVERIFY(showActive(dialog));
    QCOMPARE(shownCodes(dialog.view()), (QStringList{"01", "02", "03", "04", "05"}));
    // Keys go one at a time, so the filter passes through each intermediate text, widening as well
    // as narrowing. A blank needs Shift because a plain Space marks a row.
    for (const QChar c : typed) {
        if (c == QLatin1Char('<'))
            QTest::keyClick(dialog.filterEdit(), Qt::Key_Backspace);
        else if (c == QLatin1Char('_'))
            QTest::keyClick(dialog.filterEdit(), Qt::Key_Space, Qt::ShiftModifier);
        else
            QTest::keyClicks(dialog.filterEdit(), QString(c));
    }
    QCOMPARE(shownCodes(dialog.view()), shown);
    // Typing alone, Shift+Space included, must mark nothing.
    QVERIFY(checkedCodes(dialog.view()).isEmpty());
    // The first row shown is the current one, so Space marks it.
    QTest::keyClick(dialog.filterEdit(), Qt::Key_Space);
    // mid(0, 1) is the first expected code, or an empty list when no row is shown, where Space
    // must do nothing.
    QCOMPARE(checkedCodes(dialog.view()), shown.mid(0, 1));
}

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMultiPickDialog)
#include "tst_multipickdialog.moc"
