// The company box as the user meets it: type a code, leave with Tab, or press F2 for the list;
// on SQLite and on Firebird embedded.
#include <common/screensession.h>

#include <QApplication>
#include <QtTest>
#include <kit/adoibquery.h>
#include <kit/btnpesquisa.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>

namespace {
// Records which widget receives the focus, with how many messages had been shown by then.
class FocusInLog : public QObject
{
public:
    // Takes a function instead of a number because the count must be read anew at the moment of
    // each focus arrival.
    explicit FocusInLog(std::function<int()> shown)
        : m_shown(std::move(shown))
    {
    }
    // Kept in order of arrival. The widget pointers are for comparison and are not owned.
    QList<QPair<QWidget *, int>> entries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees the events of objects that are not widgets
        // too; the type check is what makes the cast below valid.
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            entries.append({static_cast<QWidget *>(watched), m_shown()});
        // False lets the event travel on, so that logging does not alter how the focus moves.
        return false;
    }

private:
    std::function<int()> m_shown;
};
} // namespace

// Each test gets a new application and screen and works on the company code box and the name box
// beside it. Most go through typeAndLeave, since Tab is what starts the lookup, and then read the
// boxes, the focus and the recorded messages. The search tests set the answer first and press F2.
// Table rows are compared with the sample companies, of which there are four.
class tst_CompanyLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void knownCodeShowsTheName_data();
    void knownCodeShowsTheName();
    void unknownCodeIsRefused_data();
    void unknownCodeIsRefused();
    void typingEmptiesTheNameAtOnce();
    void blankBoxRunsNoLookup_data();
    void blankBoxRunsNoLookup();
    void searchFillsCodeAndName_data();
    void searchFillsCodeAndName();
    void databaseErrorIsShownOnceAndRecovers();

private:
    void typeAndLeave(const QString &keys);
    std::unique_ptr<TestApplication> app;
    TfrmLancSemCodGer *form = nullptr;
};

// Adds the global rows that make the tests run once for each database. The firebird column read
// further down with QFETCH_GLOBAL belongs to these rows.
void tst_CompanyLookup::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_CompanyLookup::init()
{
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
}

void tst_CompanyLookup::cleanup()
{
    screensession::close(app, form);
}

// Clicks into the company box, types keys and leaves it with Tab, as a user does.
void tst_CompanyLookup::typeAndLeave(const QString &keys)
{
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    // With everything selected, the first key replaces the old code. When no keys are given, the
    // old content stays as it was.
    form->edtCdEmpresa->selectAll();
    QTest::keyClicks(form->edtCdEmpresa, keys);
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);
}

void tst_CompanyLookup::knownCodeShowsTheName_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("one digit gets its zero") << "1"
                                             << "01" << QStringLiteral("Comércio Exemplo Ltda");
    QTest::newRow("full code") << "03"
                               << "03" << QStringLiteral("Serviços Alfa Ltda");
    // The blank does not count as part of the code: it is dropped first, and the 4 that remains is
    // padded to 04.
    QTest::newRow("leading blank") << " 4"
                                   << "04" << QStringLiteral("Agropecuária São João Ltda");
}

void tst_CompanyLookup::knownCodeShowsTheName()
{
    QFETCH(QString, keys);
    QFETCH(QString, code);
    QFETCH(QString, name);
    typeAndLeave(keys);
    QCOMPARE(form->edtCdEmpresa->Text(), code);
    QCOMPARE(form->edtNmEmpresa->Text(), name);
    QVERIFY(app->messages()->shown.isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->medContIni); // the Tab went through
}

void tst_CompanyLookup::unknownCodeIsRefused_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("not in the table") << "99"
                                      << "99";
    // In this row and the next two the punctuation has to reach the lookup as an ordinary code
    // that matches no company. A statement broken by it would come back as a database error, with
    // another text and the error mark set.
    QTest::newRow("quote") << "'"
                           << "'";
    QTest::newRow("semicolon") << ";"
                               << ";";
    QTest::newRow("quote and semicolon") << "';"
                                         << "';";
    // The box takes two characters, so the 3 is lost and the code looked up is 12, which no
    // company has.
    QTest::newRow("third key is not taken") << "123"
                                            << "12";
}

void tst_CompanyLookup::unknownCodeIsRefused()
{
    QFETCH(QString, keys);
    QFETCH(QString, boxText);
    // A known company first, so that the name box has something to lose.
    typeAndLeave(QStringLiteral("2"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));

    QWidget *focusDuringMessage = nullptr;
    // Captures a local variable by reference, so the hook is removed as soon as the typing is
    // done.
    app->messages()->onShow = [&] { focusDuringMessage = QApplication::focusWidget(); };
    typeAndLeave(keys);
    app->messages()->onShow = nullptr;

    QCOMPARE(app->messages()->shown.size(), 1);
    QCOMPARE(app->messages()->shown.first().text, QStringLiteral("Empresa não cadastrada."));
    // A refusal is marked abort and not error; the database failure tested at the end has the two
    // marks the other way round.
    QVERIFY(app->messages()->shown.first().abort);
    QVERIFY(!app->messages()->shown.first().error);
    QCOMPARE(focusDuringMessage, form->edtCdEmpresa); // the box gets the focus before the message
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    // The refused code stays as typed, ready to be corrected, while the name of the previous
    // company is gone.
    QCOMPARE(form->edtCdEmpresa->Text(), boxText);
    QVERIFY(form->edtNmEmpresa->Text().isEmpty());

    // The odd text was only a code: the table still lists its four companies.
    app->messages()->clear();
    // F2 now picks company 01, so besides counting the rows this shows that the box works normally
    // after a refusal.
    app->searches()->codes = {QStringLiteral("01")};
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_F2);
    QCOMPARE(app->searches()->requests.size(), 1);
    QCOMPARE(app->searches()->requests.first().table.rows.size(), 4);
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Comércio Exemplo Ltda"));
}

// The name goes with the first change to the code, not on leaving the box, so a name never stands
// beside a code it does not belong to.
void tst_CompanyLookup::typingEmptiesTheNameAtOnce()
{
    typeAndLeave(QStringLiteral("1"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Comércio Exemplo Ltda"));

    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    QVERIFY(form->edtNmEmpresa->Text() == QStringLiteral("Comércio Exemplo Ltda")); // entering alone changes nothing
    // Shortens 01 by one character with no Tab after it, so no lookup has run when the name is
    // checked.
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Backspace);
    QVERIFY(form->edtNmEmpresa->Text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_CompanyLookup::blankBoxRunsNoLookup_data()
{
    QTest::addColumn<QString>("keys");
    QTest::newRow("empty") << QString();
    // Two blanks count as an empty box. They stay as they are, whereas a blank before a digit is
    // dropped.
    QTest::newRow("blanks") << "  ";
}

void tst_CompanyLookup::blankBoxRunsNoLookup()
{
    QFETCH(QString, keys);
    // Checked beforehand, because a query already open would make the same check after the visit
    // meaningless.
    QVERIFY(!form->qryEmpresa->Active());
    typeAndLeave(keys);
    QVERIFY(!form->qryEmpresa->Active()); // no query ran
    QVERIFY(app->messages()->shown.isEmpty());
    QCOMPARE(form->edtCdEmpresa->Text(), keys); // not adjusted either
    QVERIFY(form->edtNmEmpresa->Text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), form->medContIni);
}

void tst_CompanyLookup::searchFillsCodeAndName_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("pick") << QStringList{QStringLiteral("03")} << "03" << QStringLiteral("Serviços Alfa Ltda");
    // An empty list of codes stands for a search closed without a choice: company 01, typed before
    // it, must survive with its name.
    QTest::newRow("cancel keeps the typed company") << QStringList() << "01" << QStringLiteral("Comércio Exemplo Ltda");
}

void tst_CompanyLookup::searchFillsCodeAndName()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, code);
    QFETCH(QString, name);
    typeAndLeave(QStringLiteral("1"));
    QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    // Set before F2, since the search is answered from this list while the key is being handled.
    app->searches()->codes = codes;
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_F2);

    QCOMPARE(app->searches()->requests.size(), 1);
    const kit::SearchRequest &request = app->searches()->requests.first();
    QCOMPARE(request.kind, kit::SearchKind::List);
    QCOMPARE(request.title, QStringLiteral("Empresa"));
    QCOMPARE(request.table.columns.size(), 2);
    QCOMPARE(request.table.columns.at(0).title, QStringLiteral("Código"));
    QCOMPARE(request.table.columns.at(1).title, QStringLiteral("Nome"));
    QCOMPARE(request.table.rows.size(), 4); // every company, not only the typed one
    QCOMPARE(request.table.rows.first(), (QStringList{QStringLiteral("01"), QStringLiteral("Comércio Exemplo Ltda")}));

    QCOMPARE(form->edtCdEmpresa->Text(), code);
    QCOMPARE(form->edtNmEmpresa->Text(), name);
    // A pick or a cancel both return to the company box; moving on is left to the user's Tab.
    QCOMPARE(QApplication::focusWidget(), form->edtCdEmpresa);
    QVERIFY(app->messages()->shown.isEmpty());

    // Leaving the box afterwards looks the picked code up again and agrees.
    QTest::keyClick(form->edtCdEmpresa, Qt::Key_Tab);
    QCOMPARE(form->edtNmEmpresa->Text(), name);
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_CompanyLookup::databaseErrorIsShownOnceAndRecovers()
{
    // The statement that breaks the query depends on the database, so the test asks which one the
    // current global row stands for.
    QFETCH_GLOBAL(bool, firebird);
    // SQLite renames the table under the screen's connection; Firebird renames the name column,
    // which breaks the same query.
    const QString breakSql = firebird ? QStringLiteral("ALTER TABLE EMPRESA ALTER COLUMN NMEMPRESA TO NMEMPRESA_X")
                                      : QStringLiteral("ALTER TABLE EMPRESA RENAME TO X");
    const QString repairSql = firebird ? QStringLiteral("ALTER TABLE EMPRESA ALTER COLUMN NMEMPRESA_X TO NMEMPRESA")
                                       : QStringLiteral("ALTER TABLE X RENAME TO EMPRESA");
    QString error;
    QVERIFY2(app->execute(breakSql, &error), qPrintable(error));

    // The order of focus arrivals against the messages shown tells whether the handler itself
    // moved the focus back before the error reached the user.
    FocusInLog focusLog([this] { return int(app->messages()->shown.size()); });
    qApp->installEventFilter(&focusLog);
    // The company box must already have the focus at this point. Otherwise the click inside
    // typeAndLeave would log an arrival there, and the loop below accepts none.
    typeAndLeave(QStringLiteral("1"));
    qApp->removeEventFilter(&focusLog);

    QCOMPARE(app->messages()->shown.size(), 1);
    // A database failure is marked error and not abort, and its text must differ from the refusal,
    // so that the user is not told that the company does not exist.
    QVERIFY(app->messages()->shown.first().error);
    QVERIFY(!app->messages()->shown.first().abort);
    QVERIFY(app->messages()->shown.first().text != QStringLiteral("Empresa não cadastrada."));
    QVERIFY(form->edtNmEmpresa->Text().isEmpty());
    // The focus only went forward, to the next box, and stays there: nothing moves it back.
    bool wentForward = false;
    for (const auto &[widget, shownBefore] : std::as_const(focusLog.entries)) {
        QVERIFY2(widget != form->edtCdEmpresa, "the focus went back to the company box");
        // Counts an arrival at the next box if no message had been shown by then. An entry for
        // medContIni with 0 proves that Tab moved the focus itself; one with 1 could be the focus
        // coming back after the message.
        if (shownBefore == 0)
            wentForward = wentForward || widget == form->medContIni;
    }
    QVERIFY(wentForward);
    QCOMPARE(QApplication::focusWidget(), form->medContIni);

    QVERIFY2(app->execute(repairSql, &error), qPrintable(error));
    app->messages()->clear();
    // The same screen is used again after the repair: typing 2 must give 02 and its name, so the
    // failed query has not left the lookup unusable.
    typeAndLeave(QStringLiteral("2"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('\n'))));
    QCOMPARE(form->edtCdEmpresa->Text(), QStringLiteral("02"));
    QCOMPARE(form->edtNmEmpresa->Text(), QStringLiteral("Indústria Modelo S.A."));
}

QTEST_MAIN(tst_CompanyLookup)
#include "tst_companylookup.moc"
