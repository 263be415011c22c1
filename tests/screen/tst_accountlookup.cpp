// The two account boxes as the user meets them: digits typed through the account mask, Tab to
// leave, F2 for the tree; on SQLite and on Firebird embedded.
#include <common/screensession.h>

#include <QApplication>
#include <QtTest>
#include <kit/adoibquery.h>
#include <kit/btnpesquisa.h>
#include <kit/dateeditplus.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>

namespace {
// The date box may hand the focus to an inner part of its own.
bool holdsFocus(TControl *control)
{
    // focusWidget is null when no widget of the application has the focus, and the answer is then
    // false. isAncestorOf does not count the widget itself, hence the separate comparison.
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control->widget() || control->widget()->isAncestorOf(focus));
}
} // namespace

// Each test gets a new application and screen and drives the initial and final account boxes with
// real clicks and keys. Rows with a final column run the same body for either pair: codeBox and
// nameBox pick the pair under test, and the negated flag reaches the other one. Messages and
// searches are recorded by the application object, so a test can read afterwards what the user
// would have seen.
class tst_AccountLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void knownAccountShowsTheName_data();
    void knownAccountShowsTheName();
    void refusedAccountKeepsTheUserInTheBox_data();
    void refusedAccountKeepsTheUserInTheBox();
    void blankBoxRunsNoLookup();
    void finalLookupLeavesTheInitialName();
    void treeSearchFillsOnlyItsOwnPair();
    void lettersNeverEnter_data();
    void lettersNeverEnter();

private:
    TMaskEdit *codeBox(bool final) const { return final ? form->medContFim : form->medContIni; }
    TEdit *nameBox(bool final) const { return final ? form->edtContFim : form->edtContIni; }
    void typeAndLeave(TMaskEdit *box, const QString &keys);
    std::unique_ptr<TestApplication> app;
    // Set by screensession::open for each test; the pointer is not kept from one test to the next.
    TfrmLancSemCodGer *form = nullptr;
};

// Global rows: init and the tests run again for each database added here, and init skips a
// database that is unavailable.
void tst_AccountLookup::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_AccountLookup::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
}

void tst_AccountLookup::cleanup()
{
    screensession::close(app, form);
}

// Leaves the old content in place, since it types from the start without clearing. That suits an
// empty box; a test that enters a shorter code over a longer one has to clear the box itself.
void tst_AccountLookup::typeAndLeave(TMaskEdit *box, const QString &keys)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), box);
    // A click can put the caret anywhere in the mask. Home takes it to the first position, so that
    // 1101 fills the code from its first level.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Tab);
}

void tst_AccountLookup::knownAccountShowsTheName_data()
{
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // The keys carry no points. The mask supplies them: 1101 reads 1.1.01, and 11010010001 reads
    // 1.1.01.001.0001.
    QTest::newRow("initial, synthetic") << false << "1101"
                                        << "1.1.01" << QStringLiteral("DISPONÍVEL");
    QTest::newRow("initial, analytic") << false << "11010010001"
                                       << "1.1.01.001.0001" << QStringLiteral("Caixa Geral");
    QTest::newRow("final, analytic") << true << "41010010001"
                                     << "4.1.01.001.0001" << QStringLiteral("Salários");
}

void tst_AccountLookup::knownAccountShowsTheName()
{
    QFETCH(bool, final);
    QFETCH(QString, keys);
    QFETCH(QString, code);
    QFETCH(QString, name);
    typeAndLeave(codeBox(final), keys);
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QCOMPARE(codeBox(final)->Text(), code); // as typed: the lookup writes nothing back
    QCOMPARE(nameBox(final)->Text(), name);
    // The other pair was never touched, so a name there would mean that the lookup wrote to the
    // wrong side.
    QVERIFY(nameBox(!final)->Text().isEmpty());
    // Tab must have moved on: from the initial box to the final one, and from the final box to the
    // first date. The cast gives both branches of the conditional a common pointer type.
    QVERIFY(holdsFocus(final ? static_cast<TControl *>(form->depInicial) : form->medContFim));
}

void tst_AccountLookup::refusedAccountKeepsTheUserInTheBox_data()
{
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("storedCode"); // an account added to the chart before typing
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxText");
    const QString missing = QStringLiteral("Conta contábil não cadastrada.");
    QTest::newRow("initial, not in the chart") << false << QString() << "9999" << missing << "9.9.99";
    QTest::newRow("final, not in the chart") << true << QString() << "9999" << missing << "9.9.99";
    // Three keys leave the third level half filled. With no such account stored, the answer is the
    // same as for a complete unknown code.
    QTest::newRow("incomplete, not in the chart") << false << QString() << "110" << missing << "1.1.0";
    // A stored code that breaks the picture is the kit's to refuse, naming the picture.
    QTest::newRow("incomplete, in the chart") << false << "1.1.0"
                                              << "110"
                                              << "9.9.99.999.9999"
                                              << "1.1.0";
}

void tst_AccountLookup::refusedAccountKeepsTheUserInTheBox()
{
    QFETCH(bool, final);
    QFETCH(QString, storedCode);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(QString, boxText);
    // The row with a stored code needs its account in the chart before the lookup, otherwise it
    // would end in the "not registered" message like the others.
    if (!storedCode.isEmpty()) {
        QString error;
        QVERIFY2(
            app->execute(QStringLiteral("INSERT INTO CONTCTBL VALUES ('%1', 'Conta fora do formato', '3', 'S', 'N')")
                             .arg(storedCode),
                         &error),
            qPrintable(error));
    }
    // A name already shown for the box must go with the change.
    typeAndLeave(codeBox(final), QStringLiteral("1101"));
    QCOMPARE(nameBox(final)->Text(), QStringLiteral("DISPONÍVEL"));

    QWidget *focusDuringMessage = nullptr;
    // The hook runs while the message is being shown and writes to a local variable by reference,
    // so it is taken off again before this function ends.
    app->messages()->onShow = [&] { focusDuringMessage = QApplication::focusWidget(); };
    // Done step by step because typeAndLeave does not clear. The box holds 1.1.01 at this point,
    // and 110 typed over it could leave the last 1 standing, which would look up the known account
    // again.
    QTest::mouseClick(codeBox(final), Qt::LeftButton);
    codeBox(final)->selectAll();
    QTest::keyClick(codeBox(final), Qt::Key_Delete);
    QTest::keyClick(codeBox(final), Qt::Key_Home);
    QTest::keyClicks(codeBox(final), keys);
    QTest::keyClick(codeBox(final), Qt::Key_Tab);
    app->messages()->onShow = nullptr;

    QCOMPARE(app->messages()->shown.size(), 1);
    QVERIFY2(app->messages()->shown.first().text.contains(message), qPrintable(app->messages()->shown.first().text));
    // A refusal is marked abort and not error, for an unknown account and for an incomplete stored
    // one alike.
    QVERIFY(app->messages()->shown.first().abort);
    QVERIFY(!app->messages()->shown.first().error);
    // The account boxes take the focus back after the message, not before it.
    QVERIFY(focusDuringMessage != codeBox(final));
    QCOMPARE(QApplication::focusWidget(), codeBox(final));
    QCOMPARE(codeBox(final)->Text(), boxText);
    // The name of 1.1.01 was on display before, so an empty box shows that it was removed and not
    // merely never filled.
    QVERIFY(nameBox(final)->Text().isEmpty());
}

void tst_AccountLookup::blankBoxRunsNoLookup()
{
    // The query has to be closed at the start, or finding it closed at the end would say nothing
    // about the two visits in between.
    QVERIFY(!form->qryContCtbl->Active());
    // With an empty string no key is typed: the box is clicked, entered and left with Tab.
    typeAndLeave(form->medContIni, QString());
    typeAndLeave(form->medContFim, QString());
    QVERIFY(!form->qryContCtbl->Active());
    QVERIFY(app->messages()->shown.isEmpty());
    QVERIFY(holdsFocus(form->depInicial));
}

void tst_AccountLookup::finalLookupLeavesTheInitialName()
{
    typeAndLeave(form->medContIni, QStringLiteral("1101"));
    QCOMPARE(QApplication::focusWidget(), form->medContFim);
    // Typed without a click, carrying on in the box where Tab left the focus, as a user filling
    // both accounts in one go.
    QTest::keyClicks(form->medContFim, QStringLiteral("41010010001"));
    QTest::keyClick(form->medContFim, Qt::Key_Tab);
    QVERIFY(app->messages()->shown.isEmpty());
    QCOMPARE(form->edtContFim->Text(), QStringLiteral("Salários"));
    QCOMPARE(form->medContIni->Text(), QStringLiteral("1.1.01"));
    QCOMPARE(form->edtContIni->Text(), QStringLiteral("DISPONÍVEL"));
}

// The initial pair is filled first and the search is made from the final box, so a result that
// landed in the wrong pair would replace 1.1.01 and its name.
void tst_AccountLookup::treeSearchFillsOnlyItsOwnPair()
{
    typeAndLeave(form->medContIni, QStringLiteral("1101"));
    QTest::mouseClick(form->medContFim, Qt::LeftButton);
    // The answer to the search has to be in place before F2, because the key click returns with
    // the search already answered.
    app->searches()->codes = {QStringLiteral("1.1.01.001.0001")};
    QTest::keyClick(form->medContFim, Qt::Key_F2);

    QCOMPARE(app->searches()->requests.size(), 1);
    const kit::SearchRequest &request = app->searches()->requests.first();
    QCOMPARE(request.kind, kit::SearchKind::Tree);
    QCOMPARE(request.title, QStringLiteral("Conta Contábil"));
    QCOMPARE(request.source, QStringLiteral("BtnPesquisa3"));
    QCOMPARE(request.table.columns.size(), 3);
    QCOMPARE(request.table.columns.at(0).title, QStringLiteral("Código"));
    QVERIFY(request.table.columns.at(0).visible);
    QVERIFY(request.table.columns.at(1).visible);
    QVERIFY(!request.table.columns.at(2).visible); // the level serves the tree, not the reader
    QVERIFY(request.table.rows.size() > 20);       // the whole chart, not the typed account

    QVERIFY(app->messages()->shown.isEmpty());
    QCOMPARE(form->medContFim->Text(), QStringLiteral("1.1.01.001.0001"));
    QCOMPARE(form->edtContFim->Text(), QStringLiteral("Caixa Geral"));
    QCOMPARE(form->medContIni->Text(), QStringLiteral("1.1.01"));
    QCOMPARE(form->edtContIni->Text(), QStringLiteral("DISPONÍVEL"));
    // Unlike Tab, the search leaves the user in the box it was started from.
    QCOMPARE(QApplication::focusWidget(), form->medContFim);
}

void tst_AccountLookup::lettersNeverEnter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters only") << "abc"
                                  << "";
    // A refused letter takes up no position: of 1a1x the two digits remain, and the mask puts the
    // point between them.
    QTest::newRow("letters between digits") << "1a1x"
                                            << "1.1";
    QTest::newRow("punctuation") << "';1"
                                 << "1";
}

// The box is never left here, so the text is compared as the mask took it, before any lookup.
void tst_AccountLookup::lettersNeverEnter()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QTest::mouseClick(form->medContIni, Qt::LeftButton);
    QTest::keyClick(form->medContIni, Qt::Key_Home);
    QTest::keyClicks(form->medContIni, keys);
    QCOMPARE(form->medContIni->Text(), text);
}

QTEST_MAIN(tst_AccountLookup)
#include "tst_accountlookup.moc"
