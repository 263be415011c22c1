// The screen with the real message boxes and search dialogs, answered with key presses: after
// every modal dialog the screen must have its window and focus back, so the user's next keys
// land where they belong.
#include <common/screensession.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <kit/btnpesquisa.h>
#include <kit/multipickdialog.h>
#include <kit/searchfilteredit.h>
#include <kit/searchlistdialog.h>
#include <kit/searchpresenter.h>
#include <kit/searchtreedialog.h>
#include <screen/unitstate.h>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/radiobutton.h>

namespace {

// Runs answer on the modal dialog of type T once it is up and active; a dialog nobody answers
// within five seconds is rejected, so a failure cannot hang the run.
template<class T>
void whenModalUp(std::function<void(T *)> answer, QStringList *seen)
{
    // Both objects live on the heap because this function returns before the dialog opens. Call it
    // before the key or click that opens the dialog: that call blocks until the dialog closes, and
    // the timer fires inside the dialog's own event loop.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, answer, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        T *dialog = qobject_cast<T *>(modal);
        if (!dialog || !QTest::qWaitForWindowActive(dialog, 1000)) {
            // Once time is up the polling ends without calling answer. The cast is to QDialog, not
            // T, so an unexpected kind of dialog is closed too; with no modal dialog up there is
            // nothing to reject.
            if (clock->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                if (auto *stuck = qobject_cast<QDialog *>(modal))
                    stuck->reject();
            }
            return;
        }
        // Stopped before answering, so that one call serves one dialog. deleteLater matters
        // because this lambda belongs to the timer's connection: deleting the timer at once would
        // destroy the lambda while it is still running.
        timer->stop();
        timer->deleteLater();
        delete clock;
        // The text is read before the answer closes the box. if constexpr drops this branch for
        // the other dialog types, which need no text() and leave seen untouched.
        if constexpr (std::is_same_v<T, QMessageBox>)
            seen->append(dialog->text());
        answer(dialog);
    });
    timer->start();
}

// Tests mostly pass focused() here, not a known box, so the keys go where a user's would; if the
// focus were lost, the later checks on the boxes would fail.
void typeInto(QWidget *widget, const QString &keys)
{
    QTest::keyClicks(widget, keys);
}

} // namespace

class tst_RealDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unknownCompanyKeepsTheKeyboardInTheBox();
    void unknownAccountKeepsTheKeyboardInTheBox();
    void companyPickedFromTheRealListByKeyboard();
    void accountPickedFromTheRealTreeByKeyboard();
    void historiesPickedFromTheRealListShowInTheHint();

private:
    // Asked afresh at every step, because each Tab or closed dialog can move the focus.
    QWidget *focused() const { return QApplication::focusWidget(); }
    std::unique_ptr<TestApplication> app;
    // Filled in by screensession::open() together with app, and handed back to close() in
    // cleanup().
    TfrmLancSemCodGer *form = nullptr;
    QStringList boxes;
};

void tst_RealDialogs::init()
{
    QString error;
    QVERIFY2(screensession::open(app, TestApplication::Database::Sqlite, form, &error), qPrintable(error));
    Application->setMessagePresenter(nullptr); // the real message boxes
    kit::setSearchPresenter(nullptr);          // the real search dialogs
    // The list is a member shared by all tests, so texts from an earlier one must not remain.
    boxes.clear();
}

void tst_RealDialogs::cleanup()
{
    screensession::close(app, form);
}

void tst_RealDialogs::unknownCompanyKeepsTheKeyboardInTheBox()
{
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    typeInto(focused(), QStringLiteral("99"));
    // Armed before Tab, since leaving the box with the unknown code 99 is what raises the message,
    // and keyClick does not return until that message is answered.
    whenModalUp<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, &boxes);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(boxes, QStringList{QStringLiteral("Empresa não cadastrada.")});
    // The focus must return to the company box, not move on to the next one as Tab normally would.
    QCOMPARE(focused(), static_cast<QWidget *>(form->edtCdEmpresa));
    // The next keys reach the box: the user corrects the code and goes on.
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    // Replaces the rejected 99, which the preceding Ctrl+A selected. The single digit 2 becomes 02
    // on leaving the box, and the name found for it is shown.
    typeInto(focused(), QStringLiteral("2"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(form->edtCdEmpresa->Text(), QStringLiteral("02"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
    // With a valid code the same Tab now moves on to the first account box.
    QCOMPARE(focused(), static_cast<QWidget *>(form->medContIni));
}

void tst_RealDialogs::unknownAccountKeepsTheKeyboardInTheBox()
{
    QTest::mouseClick(form->medContIni, Qt::LeftButton);
    typeInto(focused(), QStringLiteral("99"));
    whenModalUp<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, &boxes);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(boxes, QStringList{QStringLiteral("Conta contábil não cadastrada.")});
    QCOMPARE(focused(), static_cast<QWidget *>(form->medContIni));
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    // Only digits are typed, without the dots: 1101 stands for account 1.1.01, whose name is
    // DISPONÍVEL.
    typeInto(focused(), QStringLiteral("1101"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(form->edtContIni->Text(), QStringLiteral("DISPONÍVEL"));
    QCOMPARE(focused(), static_cast<QWidget *>(form->medContFim));
}

void tst_RealDialogs::companyPickedFromTheRealListByKeyboard()
{
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    whenModalUp<kit::SearchListDialog>(
        [](kit::SearchListDialog *dialog) {
            // The filter is typed without accent or capital and must still find Indústria Modelo
            // S.A.; Return then picks it.
            QTest::keyClicks(dialog->filterEdit(), QStringLiteral("industria"));
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Return);
        },
        &boxes);
    QTest::keyClick(focused(), Qt::Key_F2);
    // Code and name are both filled in before the box is left, and the focus is back in it. The
    // Tab that follows must lead to the same name and then go on to the next box.
    QCOMPARE(form->edtCdEmpresa->Text(), QStringLiteral("02"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
    QCOMPARE(focused(), static_cast<QWidget *>(form->edtCdEmpresa));
    QTest::keyClick(focused(), Qt::Key_Tab); // the picked code is looked up on leaving
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
    QCOMPARE(focused(), static_cast<QWidget *>(form->medContIni));
}

void tst_RealDialogs::accountPickedFromTheRealTreeByKeyboard()
{
    QTest::mouseClick(form->medContFim, Qt::LeftButton);
    whenModalUp<kit::SearchTreeDialog>(
        [](kit::SearchTreeDialog *dialog) {
            // The whole dotted code is typed, so the filter narrows the tree to this account
            // before Return picks it.
            QTest::keyClicks(dialog->filterEdit(), QStringLiteral("4.1.01.001.0001"));
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Return);
        },
        &boxes);
    QTest::keyClick(focused(), Qt::Key_F2);
    QCOMPARE(form->medContFim->Text(), QStringLiteral("4.1.01.001.0001"));
    QCOMPARE(form->edtContFim->Text(), QStringLiteral("Salários"));
    // The pick belongs to the box where F2 was pressed; the other end of the range stays empty.
    QVERIFY(form->medContIni->Text().isEmpty());
    QCOMPARE(focused(), static_cast<QWidget *>(form->medContFim));
}

void tst_RealDialogs::historiesPickedFromTheRealListShowInTheHint()
{
    // The list option is chosen first; with nothing picked yet, the button shows its plain hint.
    QTest::mouseClick(form->rbtLista, Qt::LeftButton);
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Pesquisar"));
    whenModalUp<kit::MultiPickDialog>(
        [](kit::MultiPickDialog *dialog) {
            // Space typed in the filter marks the entry found. The mark on 0003 must survive
            // clearing the filter and searching for 0001, so that Return accepts both.
            QTest::keyClicks(dialog->filterEdit(), QStringLiteral("0003"));
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Space);
            dialog->filterEdit()->clear();
            QTest::keyClicks(dialog->filterEdit(), QStringLiteral("0001"));
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Space);
            QTest::keyClick(dialog->filterEdit(), Qt::Key_Return);
        },
        &boxes);
    QTest::mouseClick(form->btnLista, Qt::LeftButton);
    // Marked as 0003 then 0001, the codes come back in code order: joined by a bare comma in
    // stHist, and by a comma and a space in the hint.
    QCOMPARE(stHist, QStringLiteral("0001,0003"));
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Históricos escolhidos: 0001, 0003"));

    // Cancelled, the list leaves the pick and its hint as they were.
    whenModalUp<kit::MultiPickDialog>(
        [](kit::MultiPickDialog *dialog) { QTest::keyClick(dialog->filterEdit(), Qt::Key_Escape); }, &boxes);
    // The list opens a second time, which needs its own whenModalUp call because the first one
    // ended with its dialog. Escape must not clear the two codes already chosen.
    QTest::mouseClick(form->btnLista, Qt::LeftButton);
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Históricos escolhidos: 0001, 0003"));
    QVERIFY(boxes.isEmpty());
}

QTEST_MAIN(tst_RealDialogs)
#include "tst_realdialogs.moc"
