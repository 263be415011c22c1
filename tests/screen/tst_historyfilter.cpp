// The standard-history group as the user meets it: the two choices clicked with the mouse and
// the list button picking histories; on SQLite and on Firebird embedded.
#include <common/screensession.h>

#include <QtTest>
#include <kit/btnpesquisa.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/radiobutton.h>

// Clicks the two history choices and the list button, then checks the module's filter text stHist,
// the button's state and hint, and the search requests and messages the application recorded. The
// answer a search gives is placed in searches()->codes before the click. stHist is a module global
// that the choices clear, so tests that need an earlier pick set it after clicking a choice. Each
// test runs once for every database row of initTestCase_data().
class tst_HistoryFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void screenOpensOnAll();
    void choicesDriveTheListButton_data();
    void choicesDriveTheListButton();
    void listButtonPicksHistories_data();
    void listButtonPicksHistories();
    void disabledListButtonDoesNothing();
    void historiesAreReadAfreshOnEveryClick();
    void emptyTableShowsTheEmptyHalfOfTheTitle();
    void newChoiceDropsTheEarlierPick();

private:
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    std::unique_ptr<TestApplication> app;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_HistoryFilter::initTestCase_data()
{
    // These are global data rows: the whole set of tests is repeated for each, and
    // currentDatabase() tells init() which one is in turn.
    screensession::addDatabaseRows();
}

void tst_HistoryFilter::init()
{
    // The text is the reason why the database cannot be used; an empty text means that it can.
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // The filter text belongs to the module, not to the form, so it could carry a pick over from
    // the test before.
    stHist.clear();
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
}

void tst_HistoryFilter::cleanup()
{
    screensession::close(app, form);
}

void tst_HistoryFilter::screenOpensOnAll()
{
    QVERIFY(form->rbtTodos->isChecked());
    QVERIFY(!form->rbtLista->isChecked());
    QVERIFY(!form->btnLista->isEnabled());
}

void tst_HistoryFilter::choicesDriveTheListButton_data()
{
    QTest::addColumn<bool>("lista");
    QTest::newRow("Lista") << true;
    QTest::newRow("Todos after Lista") << false;
}

void tst_HistoryFilter::choicesDriveTheListButton()
{
    QFETCH(bool, lista);
    // rbtTodos is checked when the screen opens. Choosing rbtLista first makes the later click on
    // rbtTodos a real change.
    if (!lista)
        click(form->rbtLista);
    // Set only now, since the click above clears the text. The check further down then proves that
    // the second click cleared it.
    stHist = QStringLiteral("0002"); // an earlier pick
    click(lista ? form->rbtLista : form->rbtTodos);
    QCOMPARE(form->rbtLista->isChecked(), lista);
    QCOMPARE(form->btnLista->isEnabled(), lista);
    QVERIFY(stHist.isEmpty());
    QVERIFY(app->messages()->shown.isEmpty());
    QVERIFY(app->searches()->requests.isEmpty()); // choosing opens no list
}

void tst_HistoryFilter::listButtonPicksHistories_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("hint"); // the list button's, as the mouse pointer shows it
    // The codes are picked as 0007, 0001 and stored in ascending order. The filter text joins them
    // with a bare comma, while the hint puts a space after it.
    QTest::newRow("two, picked out of order")
        << QString() << QStringList{QStringLiteral("0007"), QStringLiteral("0001")} << "0001,0007"
        << "Históricos escolhidos: 0001, 0007";
    QTest::newRow("one replaces an earlier pick") << "0001,0007" << QStringList{QStringLiteral("0002")} << "0002"
                                                  << "Históricos escolhidos: 0002";
    // An empty list of codes stands for a cancelled search.
    QTest::newRow("cancel keeps the earlier pick") << "0001,0007" << QStringList() << "0001,0007"
                                                   << "Históricos escolhidos: 0001, 0007";
    QTest::newRow("cancel with nothing picked") << QString() << QStringList() << ""
                                                << "Pesquisar";
}

void tst_HistoryFilter::listButtonPicksHistories()
{
    QFETCH(QString, before);
    QFETCH(QStringList, codes);
    QFETCH(QString, after);
    QFETCH(QString, hint);
    click(form->rbtLista);
    // Must follow the click on rbtLista, which empties the text.
    stHist = before;
    app->searches()->codes = codes;
    click(form->btnLista);

    QCOMPARE(stHist, after);
    QCOMPARE(form->btnLista->toolTip(), hint);
    QCOMPARE(app->searches()->requests.size(), 1);
    const kit::SearchRequest &request = app->searches()->requests.first();
    QCOMPARE(request.kind, kit::SearchKind::MultiPick);
    QCOMPARE(request.title, QStringLiteral("Histórico")); // the caption half only
    QCOMPARE(request.table.columns.at(request.table.keyColumn).title, QStringLiteral("Código"));
    // All 15 histories are offered, whatever was picked before.
    QCOMPARE(request.table.rows.size(), 15);
    QVERIFY(app->messages()->shown.isEmpty());
    QVERIFY(form->rbtLista->isChecked());
    QVERIFY(form->btnLista->isEnabled());
}

void tst_HistoryFilter::disabledListButtonDoesNothing()
{
    stHist = QStringLiteral("0001");
    // Had the list opened, this answer would have replaced 0001, so the unchanged text shows that
    // the click did nothing.
    app->searches()->codes = {QStringLiteral("0002")};
    click(form->btnLista);
    QVERIFY(app->searches()->requests.isEmpty());
    QCOMPARE(stHist, QStringLiteral("0001"));
}

// The first click sees 15 rows. After an INSERT made outside the screen the second sees 16, so the
// button must query again and not reuse its earlier result.
void tst_HistoryFilter::historiesAreReadAfreshOnEveryClick()
{
    click(form->rbtLista);
    app->searches()->codes = {QStringLiteral("0001")};
    click(form->btnLista);
    QCOMPARE(stHist, QStringLiteral("0001"));

    QString error;
    QVERIFY2(
        app->execute(QStringLiteral("INSERT INTO HISTPADR (CDHISTPADR, DSHISTPADR) VALUES ('0099', 'Histórico novo')"),
                     &error),
        qPrintable(error));
    app->searches()->codes = {QStringLiteral("0099"), QStringLiteral("0001")};
    click(form->btnLista);

    QCOMPARE(app->searches()->requests.size(), 2);
    QCOMPARE(app->searches()->requests.first().table.rows.size(), 15);
    // The reference is taken after the last click, because a further request could move the list's
    // elements.
    const kit::SearchRequest &second = app->searches()->requests.last();
    QCOMPARE(second.table.rows.size(), 16);
    QCOMPARE(second.table.rows.last(), (QStringList{QStringLiteral("0099"), QStringLiteral("Histórico novo")}));
    // The second pick replaces the first, and its codes 0099, 0001 are sorted again.
    QCOMPARE(stHist, QStringLiteral("0001,0099"));
}

void tst_HistoryFilter::emptyTableShowsTheEmptyHalfOfTheTitle()
{
    QString error;
    // With the table empty there is nothing to offer: the screen shows one message and never asks
    // for a search.
    QVERIFY2(app->execute(QStringLiteral("DELETE FROM HISTPADR"), &error), qPrintable(error));
    click(form->rbtLista);
    stHist = QStringLiteral("0001");
    app->searches()->codes = {QStringLiteral("0001")};
    click(form->btnLista);

    QVERIFY(app->searches()->requests.isEmpty());
    QCOMPARE(app->messages()->shown.size(), 1);
    QCOMPARE(app->messages()->shown.first().text, QStringLiteral("Não há histórico padrão cadastrado."));
    // The message is plain information. It neither aborts the action nor counts as an error, and
    // the earlier pick stays.
    QVERIFY(!app->messages()->shown.first().abort);
    QVERIFY(!app->messages()->shown.first().error);
    QCOMPARE(stHist, QStringLiteral("0001"));
}

// The text and the hint must change together: choosing rbtTodos resets the hint, and returning to
// rbtLista starts with no pick and an enabled button.
void tst_HistoryFilter::newChoiceDropsTheEarlierPick()
{
    click(form->rbtLista);
    app->searches()->codes = {QStringLiteral("0002")};
    click(form->btnLista);
    QCOMPARE(stHist, QStringLiteral("0002"));
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Históricos escolhidos: 0002"));
    click(form->rbtTodos);
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Pesquisar"));
    click(form->rbtLista);
    QVERIFY(stHist.isEmpty());
    QVERIFY(form->btnLista->isEnabled());
    QCOMPARE(form->btnLista->toolTip(), QStringLiteral("Pesquisar"));
}

QTEST_MAIN(tst_HistoryFilter)
#include "tst_historyfilter.moc"
