// The screen's checks before a report action as the user meets them: boxes filled with key
// presses, the report buttons clicked, one refusal at a time with the focus on the field it
// names; and the warning-only check before report editing. On SQLite and Firebird embedded.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/datafolders.h>
#include <kit/dateeditplus.h>
#include <kit/kitsettings.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/radiobutton.h>
#include <vcl/speedbutton.h>

using reportscreen::holdsFocus;
using reportscreen::typeIn;
using reportscreen::typeInto;

namespace {

// These texts are compared in full with what the screen shows, so accents and the final full stop
// count. A change of wording on the screen has to be made here too.
const QString kAccountOrder = QStringLiteral("Conta inicial deve ser menor ou igual a conta final.");
const QString kDateOrder = QStringLiteral("Data inicial deve ser menor ou igual a data final.");
const QString kBadDate = QStringLiteral("Data inválida.");

// What the user typed into each box; a null text leaves the box alone.
struct Entries
{
    // Null and empty are different here: fill() skips a null text, while an empty one still goes
    // through typeInto(). A {} in a data row gives a null text, so that box is not visited at all.
    QString company, first, last, from, to;
};

} // namespace

// Lets whole Entries values be a column of a data table and come back through QFETCH. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Entries)

class tst_Validation : public QObject
{
    Q_OBJECT
private slots:
    // Global data: Qt Test runs each test function, with each of its own rows, once for every
    // database row added here.
    void initTestCase_data();
    void init();
    void cleanup();

    void accountOrderIsByCharacters_data();
    void accountOrderIsByCharacters();
    void accountOrderIsByTheDatabasesBytes_data();
    void accountOrderIsByTheDatabasesBytes();
    void dateOrderIsByDate_data();
    void dateOrderIsByDate();
    void firstFailedCheckIsTheOnlyOneShown_data();
    void firstFailedCheckIsTheOnlyOneShown();
    void focusedCodeBoxIsLookedUpBeforeAnyOtherCheck_data();
    void focusedCodeBoxIsLookedUpBeforeAnyOtherCheck();
    void impossibleDateIsRefusedOnLeavingAndBeforePrint_data();
    void impossibleDateIsRefusedOnLeavingAndBeforePrint();
    void clearedBoxCountsAsEmpty_data();
    void clearedBoxCountsAsEmpty();
    void editWarnsOnlyAboutTheEmptyFocusedField_data();
    void editWarnsOnlyAboutTheEmptyFocusedField();

private:
    void fill(const Entries &entries);
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Print clicked: true when the report ran and wrote its file without a word to the user.
    bool printPasses();
    // Print clicked and refused with exactly message; nothing was asked, bound or written.
    void verifyPrintRefused(const QString &message);
    // Gives null both when no child has that name and when the widget found is not a TControl, so
    // a misspelt name in a data row ends up as null.
    TControl *control(const QString &name) const { return dynamic_cast<TControl *>(form->findChild<QWidget *>(name)); }
    // The texts on screen joined by line breaks, used to explain a failed check.
    QString shown() const { return app->messages()->texts().join(QLatin1Char('\n')); }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<RecordingReportPresenter> reports;
    std::unique_ptr<QTemporaryDir> out;
    // Not owned by the test. It is set by screensession::open() and has to be set again when a
    // test reopens the screen, because cleanup() hands this pointer to screensession::close().
    TfrmLancSemCodGer *form = nullptr;
};

void tst_Validation::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_Validation::init()
{
    // A database that cannot be used on this machine skips the row instead of failing it.
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // This list is global and outlives a screen. verifyPrintRefused() takes an empty list as proof
    // that nothing was bound, so values left by an earlier row would make it fail.
    stHist.clear();
    // Reports are read from the source tree while a test runs; cleanup() takes the override back.
    kit::setFolderOverride(QStringLiteral("reports"), QStringLiteral(CONTABIL_SOURCE_DIR "/reports"));
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<RecordingReportPresenter>();
    // Each row gets a new folder of its own. verifyPrintRefused() needs it empty and printPasses()
    // looks for the printed file in it, so a file from another row cannot affect either answer.
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/validation-XXXXXX"));
    QVERIFY(out->isValid());
    reports->printFile = out->filePath(QStringLiteral("printed.pdf"));
}

void tst_Validation::cleanup()
{
    // Jobs still running may use the presenter, so they are waited for before it is destroyed, and
    // the presenter goes before the screen is closed.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    kit::setFolderOverride(QStringLiteral("reports"), QString());
    // Undoes the picture set by accountOrderIsByTheDatabasesBytes(). It is done here and not in
    // that test because a failed QVERIFY returns at once and would leave the setting to the rows
    // that follow. For the other tests there is nothing to remove.
    kit::settings().remove(QStringLiteral("pictures/ContCtbl"));
}

void tst_Validation::fill(const Entries &entries)
{
    // The boxes are filled in this order: company, accounts, dates. Keys are given without
    // separators, as in 01012026 for 01/01/2026.
    const QList<QPair<QWidget *, QString>> boxes = {{form->edtCdEmpresa, entries.company},
                                                    {form->medContIni, entries.first},
                                                    {form->medContFim, entries.last},
                                                    {form->depInicial, entries.from},
                                                    {form->depFinal, entries.to}};
    for (const auto &[box, keys] : boxes)
        if (!keys.isNull())
            typeInto(box, keys);
}

bool tst_Validation::printPasses()
{
    // Earlier messages are dropped so that only those caused by this click decide the answer.
    app->messages()->clear();
    click(form->sbtPrint);
    if (!RecordingReportPresenter::waitForJobs())
        return false;
    // The lists start empty with the presenter made in init(), so a size of one means one run in
    // the whole row. Calling this twice in a row would find two and return false; calling it after
    // a refused print is fine, because a refusal adds nothing.
    return app->messages()->shown.isEmpty() && reports->params.size() == 1 && reports->written.size() == 1
        && QFile::exists(reports->printFile);
}

// The checks in here return only from this function when they fail. A caller must look at
// QTest::currentTestFailed() afterwards, or it would carry on with a test that has already failed.
void tst_Validation::verifyPrintRefused(const QString &message)
{
    app->messages()->clear();
    click(form->sbtPrint);
    // Waiting comes before the checks below, since a report wrongly started would write its file
    // only later and the folder would still look empty.
    QVERIFY(RecordingReportPresenter::waitForJobs());
    // The whole list is compared, so a second message fails the test as surely as a wrong one.
    QCOMPARE(app->messages()->texts(), QStringList{message});
    // A refusal is a message that aborts the action without being marked as an error; both flags
    // are checked.
    QVERIFY(app->messages()->shown.first().abort);
    QVERIFY(!app->messages()->shown.first().error);
    QVERIFY(reports->asked.isEmpty());
    QVERIFY(reports->params.isEmpty());
    QVERIFY(reports->written.isEmpty());
    QVERIFY(QDir(out->path()).isEmpty());
    QVERIFY(stHist.isEmpty()); // under "Todos" the binding would have left "T"
}

// The keys are what is typed, firstCode is what the picture makes of the initial one: 1101 becomes
// 1.1.01. The order is judged on the punctuated texts, character by character.
void tst_Validation::accountOrderIsByCharacters_data()
{
    QTest::addColumn<QString>("firstKeys");
    QTest::addColumn<QString>("lastKeys");
    QTest::addColumn<QString>("firstCode");
    QTest::addColumn<bool>("refused");
    // "10" goes through the account picture as "1.0", a level-2 code added to the chart.
    QTest::newRow("initial 2 against final 10 is refused: characters, not numbers") << "2"
                                                                                    << "10"
                                                                                    << "2" << true;
    // The first characters decide: "1" of 1.0 comes before "2", so the range is in order although
    // 10 is the larger number.
    QTest::newRow("initial 10 against final 2 passes") << "10"
                                                       << "2"
                                                       << "1.0" << false;
    QTest::newRow("an initial code that is a prefix of the final passes") << "11"
                                                                          << "1101"
                                                                          << "1.1" << false;
    // 1.1.01 and 1.1 agree up to the end of the shorter one, and the shorter one sorts first. The
    // initial code is therefore the greater and the range is refused.
    QTest::newRow("a final code that is a prefix of the initial is refused") << "1101"
                                                                             << "11"
                                                                             << "1.1.01" << true;
    QTest::newRow("equal codes pass") << "1101"
                                      << "1101"
                                      << "1.1.01" << false;
    QTest::newRow("a full code against its own synthetic parent is refused") << "11010010001"
                                                                             << "1101001"
                                                                             << "1.1.01.001.0001" << true;
}

void tst_Validation::accountOrderIsByCharacters()
{
    QFETCH(QString, firstKeys);
    QFETCH(QString, lastKeys);
    QFETCH(QString, firstCode);
    QFETCH(bool, refused);
    QString error;
    // The code has to be in the chart before fill() runs, because leaving an account box looks its
    // code up and an unknown one would bring up a message.
    QVERIFY2(
        app->execute(QStringLiteral("INSERT INTO CONTCTBL VALUES ('1.0', 'Conta de teste', '2', 'S', 'N')"), &error),
        qPrintable(error));
    fill({QStringLiteral("1"), firstKeys, lastKeys, QStringLiteral("01012026"), QStringLiteral("31012026")});
    // Silence here shows that both codes were found and the dates accepted, so a refusal below can
    // only come from the checks made on printing.
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QCOMPARE(form->medContIni->Text(), firstCode);
    if (refused) {
        verifyPrintRefused(kAccountOrder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(holdsFocus(form->medContIni));
        QCOMPARE(form->medContIni->Text(), firstCode); // the check changes no box
    } else {
        QVERIFY2(printPasses(), qPrintable(shown()));
        // The report receives the code with its points, so the initial keys 10 must arrive as
        // P_CDCONTINI=1.0.
        QVERIFY(reports->params.first().contains(QStringLiteral("P_CDCONTINI=") + firstCode));
    }
}

// The order wanted is that of the single bytes named in the rows, which differs from Unicode
// order. Œ is U+0152 and Š is U+0160, yet 0x8C comes after 0x8A, so Œ1 to Š1 is refused. In the
// same way € (U+20AC, byte 0x80) comes before Š, and é (U+00E9, byte 0xE9) after Œ. Comparing
// QString values directly would get these three rows wrong.
void tst_Validation::accountOrderIsByTheDatabasesBytes_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("refused");
    // A is 0x41 and "?" is 0x3F. A letter turned into "?" would sort before A1 and let this range
    // pass, while the byte 0x8A sorts after it.
    QTest::newRow("Š1 (0x8A) after A1 is refused, where Latin-1 made it '?'") << "Š1"
                                                                              << "A1" << true;
    QTest::newRow("A1 before Š1 passes") << "A1"
                                         << "Š1" << false;
    QTest::newRow("Œ1 (0x8C) after Š1 (0x8A) is refused") << "Œ1"
                                                          << "Š1" << true;
    QTest::newRow("€1 (0x80) before Š1 passes") << "€1"
                                                << "Š1" << false;
    QTest::newRow("é1 (0xE9) after Œ1 is refused") << "é1"
                                                   << "Œ1" << true;
    QTest::newRow("a digit before every letter passes") << "91"
                                                        << "A1" << false;
}

void tst_Validation::accountOrderIsByTheDatabasesBytes()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, refused);
    // Codes of any characters, as a chart kept under another picture may hold.
    kit::settings().setValue(QStringLiteral("pictures/ContCtbl"), QStringLiteral("cc;0;_"));
    kit::settings().sync();
    // init() has already opened the screen under the usual picture, so it is closed and opened
    // again to take up the new one.
    form->Close();
    // Deferred deletion normally waits for the event loop, which does not run between these lines.
    // Sending the events by hand destroys the old screen before the new one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IniProc();
    // The old pointer is dangling by now. Without this line the test would use a destroyed screen,
    // and so would cleanup().
    form = frmLancSemCodGer;
    QVERIFY(form);
    // Both codes go into the chart before they are typed, so that the lookup on leaving each box
    // finds them. The single arg() call fills both places marked %1.
    for (const QString &code : {first, last}) {
        QString error;
        QVERIFY2(app->execute(QStringLiteral("INSERT INTO CONTCTBL VALUES ('%1', 'Conta %1', '1', 'S', 'N')").arg(code),
                              &error),
                 qPrintable(error));
    }
    typeInto(form->edtCdEmpresa, QStringLiteral("1"));
    for (auto [box, code] : {std::pair{form->medContIni, first}, std::pair{form->medContFim, last}}) {
        // Typing no text only puts the focus in the box; the characters are then sent one by one
        // to whichever widget holds the focus.
        typeIn(box, QString());
        for (const QChar c : code) // letters beyond ASCII come with their text, as a keyboard sends them
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Tab leaves the box, which sets off the lookup of its code.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    typeInto(form->depInicial, QStringLiteral("01012026"));
    typeInto(form->depFinal, QStringLiteral("31012026"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    // Confirms that the letters beyond ASCII reached the boxes unchanged; otherwise the order
    // check would be judging other codes than the row names.
    QCOMPARE(form->medContIni->Text(), first);
    QCOMPARE(form->medContFim->Text(), last);
    if (refused) {
        verifyPrintRefused(kAccountOrder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(holdsFocus(form->medContIni));
    } else {
        QVERIFY2(printPasses(), qPrintable(shown()));
    }
}

void tst_Validation::dateOrderIsByDate_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");
    // The limits are inclusive: a range of a single day is valid.
    QTest::newRow("equal dates pass") << "15012026"
                                      << "15012026" << false;
    QTest::newRow("a final date one day before the initial is refused") << "15012026"
                                                                        << "14012026" << true;
    // As texts "31/12/2026" sorts after "01/01/2027": the dates must compare as dates.
    QTest::newRow("a range across the new year passes") << "31122026"
                                                        << "01012027" << false;
    // Compared as texts, "01/01/2027" would sort before "31/12/2026" and this inverted range would
    // pass.
    QTest::newRow("a range inverted across the new year is refused") << "01012027"
                                                                     << "31122026" << true;
    // The opposite trap: as texts, "28/01/2026" sorts after "03/02/2026" and a good range would be
    // refused.
    QTest::newRow("a later month with an earlier day passes") << "28012026"
                                                              << "03022026" << false;
}

void tst_Validation::dateOrderIsByDate()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    // Accounts 1 and 4 are in order. They have to be, since account order is checked before date
    // order and would otherwise be the message shown.
    fill({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), from, to});
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    if (refused) {
        verifyPrintRefused(kDateOrder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(holdsFocus(form->depInicial));
    } else {
        QVERIFY2(printPasses(), qPrintable(shown()));
    }
}

// Most of these rows break more than one rule, and the message expected tells which check comes
// first. Together they pin the order: an empty company before an empty initial account, empty
// dates before inverted accounts, those before inverted dates, and the history last. Moving a
// check on the screen shows up here.
void tst_Validation::firstFailedCheckIsTheOnlyOneShown_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("lista"); // "Lista" chosen and nothing picked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Swapping a and z, or d1 and d2, in a row gives an inverted range: Entries{c, z, a, d2, d1}
    // has accounts 4 to 1 and dates 31/01 to 01/01.
    const QString c = QStringLiteral("1"), a = QStringLiteral("1"), z = QStringLiteral("4");
    const QString d1 = QStringLiteral("01012026"), d2 = QStringLiteral("31012026");
    QTest::newRow("nothing filled: the company is named") << Entries{} << true << "Empresa deve ser informada."
                                                          << "edtCdEmpresa";
    QTest::newRow("company and initial account empty: only the company is named")
        << Entries{{}, {}, z, d1, d2} << false << "Empresa deve ser informada."
        << "edtCdEmpresa";
    QTest::newRow("only the company filled: the initial account is named")
        << Entries{c, {}, {}, {}, {}} << false << "Conta inicial deve ser informada."
        << "medContIni";
    QTest::newRow("the final account empty") << Entries{c, a, {}, d1, d2} << false << "Conta final deve ser informada."
                                             << "medContFim";
    QTest::newRow("both dates empty: the initial date is named")
        << Entries{c, a, z, {}, {}} << true << "Data inicial deve ser informada."
        << "depInicial";
    QTest::newRow("only the final date empty") << Entries{c, a, z, d1, {}} << false << "Data final deve ser informada."
                                               << "depFinal";
    // Accounts 4 to 1 are inverted as well, but the missing date is reported first: emptiness is
    // settled before any range is compared.
    QTest::newRow("an empty date is named before inverted accounts")
        << Entries{c, z, a, {}, d2} << false << "Data inicial deve ser informada."
        << "depInicial";
    QTest::newRow("inverted accounts are named before inverted dates")
        << Entries{c, z, a, d2, d1} << true << kAccountOrder << "medContIni";
    QTest::newRow("inverted dates are named before an empty history list")
        << Entries{c, a, z, d2, d1} << true << kDateOrder << "depInicial";
    QTest::newRow("Lista with nothing picked names the history on the Lista choice")
        << Entries{c, a, z, d1, d2} << true << QStringLiteral("Histórico padrão deve ser informado.") << "rbtLista";
    // An empty message marks a row that must print; its focus column is then not read.
    QTest::newRow("Todos with nothing picked passes") << Entries{c, a, z, d1, d2} << false << QString() << QString();
}

void tst_Validation::firstFailedCheckIsTheOnlyOneShown()
{
    QFETCH(Entries, entries);
    QFETCH(bool, lista);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    fill(entries);
    if (lista)
        click(form->rbtLista);
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    if (message.isEmpty()) {
        QVERIFY2(printPasses(), qPrintable(shown()));
        return;
    }
    verifyPrintRefused(message);
    if (QTest::currentTestFailed())
        return;
    // Catches a name in the data that matches no control before its focus is asked for.
    QVERIFY(control(focus));
    QVERIFY2(holdsFocus(control(focus)), qPrintable(QApplication::focusWidget()->objectName()));
}

// Clicking the report button does not count as leaving the box, so a code just typed has not been
// looked up when print starts. Print does that first, for the box in focus. boxText and
// companyName are what the code box and the company name must hold afterwards.
void tst_Validation::focusedCodeBoxIsLookedUpBeforeAnyOtherCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("companyName");
    const QString noCompany = QStringLiteral("Empresa não cadastrada.");
    const QString noAccount = QStringLiteral("Conta contábil não cadastrada.");
    QTest::newRow("an unknown company is reported before the empty fields") << "edtCdEmpresa"
                                                                            << "99" << noCompany << "edtCdEmpresa"
                                                                            << "99"
                                                                            << "";
    // The box must show 09 even though the lookup failed: the padding is done before the search
    // and is not taken back.
    QTest::newRow("an unknown company of one digit is padded, then reported") << "edtCdEmpresa"
                                                                              << "9" << noCompany << "edtCdEmpresa"
                                                                              << "09"
                                                                              << "";
    QTest::newRow("an unknown initial account is reported before the empty company")
        << "medContIni"
        << "9999" << noAccount << "medContIni"
        << "9.9.99"
        << "";
    QTest::newRow("an unknown final account is reported before the empty company")
        << "medContFim"
        << "9999" << noAccount << "medContFim"
        << "9.9.99"
        << "";
    // An empty box is not looked up, so the message is the one for a missing company and not the
    // one for an unknown company.
    QTest::newRow("an empty focused company box leaves the word to the emptiness check")
        << "edtCdEmpresa"
        << ""
        << "Empresa deve ser informada."
        << "edtCdEmpresa"
        << ""
        << "";
    // Here the lookup succeeds: 1 becomes 01, the name is filled in, and the checks move on to the
    // empty initial account, where the focus goes.
    QTest::newRow("a known company is padded and looked up; the next check speaks")
        << "edtCdEmpresa"
        << "1"
        << "Conta inicial deve ser informada."
        << "medContIni"
        << "01" << QStringLiteral("Comércio Exemplo Ltda");
}

void tst_Validation::focusedCodeBoxIsLookedUpBeforeAnyOtherCheck()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, boxText);
    QFETCH(QString, companyName);
    auto *field = form->findChild<QWidget *>(box);
    QVERIFY(field);
    typeIn(field, keys); // still in the box when the button is clicked
    QVERIFY(holdsFocus(control(box)));
    // Nothing has been said yet, so the message that follows comes from the print click.
    QVERIFY(app->messages()->shown.isEmpty());
    verifyPrintRefused(message);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(holdsFocus(control(focus)));
    // The box may be the company edit or a masked account box, so its text is read through the
    // property by name and not through either class.
    QCOMPARE(field->property("Text").toString(), boxText);
    QCOMPARE(form->edtNmEmpresa->Text(), companyName);
}

// A bad date is refused at two moments, on leaving the field and on print. The rows cover both
// limits of the range, several ways out of the field, and dates that are complete but impossible
// as well as half typed.
void tst_Validation::impossibleDateIsRefusedOnLeavingAndBeforePrint_data()
{
    QTest::addColumn<bool>("final");
    QTest::addColumn<QString>("keys");
    // The test knows only "Tab", "Shift+Tab" and "click". Any other text that is not empty would
    // move nothing and yet be expected to bring up the message.
    QTest::addColumn<QString>("leave"); // how the user leaves the field before print; empty: stays
    QTest::addColumn<QString>("company");
    QTest::newRow("31 February in the initial date, left with Tab, then print") << false << "31022026"
                                                                                << "Tab"
                                                                                << "1";
    QTest::newRow("31 February in the final date, print while still in it") << true << "31022026"
                                                                            << ""
                                                                            << "1";
    QTest::newRow("a half-typed initial date, left with Shift+Tab, then print") << false << "3102"
                                                                                << "Shift+Tab"
                                                                                << "1";
    QTest::newRow("a half-typed final date, print while still in it") << true << "310"
                                                                      << ""
                                                                      << "1";
    QTest::newRow("month 13 in the final date, left by a click on the company, then print") << true << "01132026"
                                                                                            << "click"
                                                                                            << "1";
    QTest::newRow("an impossible date is named before the empty company") << false << "31022026"
                                                                          << ""
                                                                          << "";
}

void tst_Validation::impossibleDateIsRefusedOnLeavingAndBeforePrint()
{
    // The word final is special only in certain places of a C++ declaration, so it can name a
    // variable here.
    QFETCH(bool, final);
    QFETCH(QString, keys);
    QFETCH(QString, leave);
    QFETCH(QString, company);
    TDateEditPlus *date = final ? form->depFinal : form->depInicial;
    // Everything else is in order, the other date included.
    fill({company, QStringLiteral("1"), QStringLiteral("4"), final ? QStringLiteral("01012026") : QString(),
          final ? QString() : QStringLiteral("31012026")});
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    typeIn(date, keys);
    if (leave == QLatin1String("Tab"))
        QTest::keyClick(date, Qt::Key_Tab);
    else if (leave == QLatin1String("Shift+Tab"))
        QTest::keyClick(date, Qt::Key_Tab, Qt::ShiftModifier);
    else if (leave == QLatin1String("click"))
        QTest::mouseClick(form->edtCdEmpresa, Qt::LeftButton);
    if (!leave.isEmpty()) {
        // Leaving the field must bring up one message and put the focus back, also when the user
        // clicked on another box.
        QCOMPARE(app->messages()->texts(), QStringList{kBadDate});
        QVERIFY(app->messages()->shown.first().abort);
        QVERIFY(holdsFocus(date)); // the user is kept in the field
    } else {
        QVERIFY(app->messages()->shown.isEmpty());
    }
    // The helper clears the messages first, so this is a second refusal, raised by print itself
    // while the bad date is still in the box.
    verifyPrintRefused(kBadDate);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(holdsFocus(date));

    // Corrected, the same screen prints.
    app->messages()->clear();
    // The new dates keep the range in order against the other limit: 01/01 to 28/02 for the final
    // date, 15/01 to 31/01 for the initial one.
    typeInto(date, final ? QStringLiteral("28022026") : QStringLiteral("15012026"));
    if (company.isEmpty())
        typeInto(form->edtCdEmpresa, QStringLiteral("1"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    // This also shows that the refused attempts left no trace, since printPasses() accepts exactly
    // one run in the whole row.
    QVERIFY2(printPasses(), qPrintable(shown()));
}

// A box that held text and was emptied must behave like one never filled. In a masked box the
// separators may remain, and they must not be taken for a code or a date.
void tst_Validation::clearedBoxCountsAsEmpty_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("byBackspace"); // else select all and Delete
    QTest::addColumn<QString>("message");
    QTest::newRow("a company typed and erased") << "edtCdEmpresa"
                                                << "1" << true << "Empresa deve ser informada.";
    QTest::newRow("an account typed and cleared") << "medContIni"
                                                  << "1101" << false << "Conta inicial deve ser informada.";
    QTest::newRow("a date half typed and erased") << "depInicial"
                                                  << "3102" << true << "Data inicial deve ser informada.";
    QTest::newRow("a whole date cleared") << "depFinal"
                                          << "31012026" << false << "Data final deve ser informada.";
}

void tst_Validation::clearedBoxCountsAsEmpty()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(bool, byBackspace);
    QFETCH(QString, message);
    // Every box is filled first, so that the one cleared below is the only one empty when print is
    // clicked.
    fill({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("01012026"),
          QStringLiteral("31012026")});
    auto *field = form->findChild<QWidget *>(box);
    typeIn(field, keys);
    if (byBackspace) {
        QTest::keyClick(field, Qt::Key_End);
        // Twelve presses are more than the ten characters of a date such as 31/02/2026; the ones
        // left over have nothing to erase.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
    }
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown())); // nothing to look up or check
    verifyPrintRefused(message);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(holdsFocus(control(box)));
}

// Before editing, only the field in focus is checked, and only for being empty. The rows with
// other empty fields or inverted ranges must therefore stay silent where print would refuse.
void tst_Validation::editWarnsOnlyAboutTheEmptyFocusedField_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");
    const QString c = QStringLiteral("1"), a = QStringLiteral("1"), z = QStringLiteral("4");
    const QString d1 = QStringLiteral("01012026"), d2 = QStringLiteral("31012026");
    QTest::newRow("in the empty final account: warned, and edit goes on") << Entries{c, a, {}, d1, d2} << "medContFim"
                                                                          << "Conta final deve ser informada.";
    QTest::newRow("in the empty company with every field empty: only the company is named")
        << Entries{} << "edtCdEmpresa"
        << "Empresa deve ser informada.";
    QTest::newRow("in the empty initial account, the company empty too") << Entries{{}, {}, z, d1, d2} << "medContIni"
                                                                         << "Conta inicial deve ser informada.";
    QTest::newRow("in the empty initial date") << Entries{c, a, z, {}, d2} << "depInicial"
                                               << "Data inicial deve ser informada.";
    QTest::newRow("in the empty final date") << Entries{c, a, z, d1, {}} << "depFinal"
                                             << "Data final deve ser informada.";
    QTest::newRow("in a filled company with every other field empty: silent")
        << Entries{c, {}, {}, {}, {}} << "edtCdEmpresa" << QString();
    // The focus is in an account box that has text, so neither the accounts 4 to 1 nor the
    // inverted dates are mentioned.
    QTest::newRow("in a filled account with both ranges inverted: silent")
        << Entries{c, z, a, d2, d1} << "medContIni" << QString();
    QTest::newRow("on the Todos choice with every field empty: silent") << Entries{} << "rbtTodos" << QString();
}

void tst_Validation::editWarnsOnlyAboutTheEmptyFocusedField()
{
    QFETCH(Entries, entries);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    fill(entries);
    click(form->rbtLista); // nothing picked: no history check either
    // This click comes last so that the focus ends in the field under test. In the row for
    // rbtTodos it also switches the choice back from Lista.
    QTest::mouseClick(form->findChild<QWidget *>(focus), Qt::LeftButton);
    QVERIFY(holdsFocus(control(focus)));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));

    // The focus stays where the user left it until the report takes over (the designer window
    // then becomes the active one).
    bool focusKept = false;
    // Takes the reading at the moment the report receives its parameters, so it has to be set
    // before the click. Asking after the jobs have ended would be too late, as the focus may have
    // moved to the designer by then.
    reports->onParams = [&] { focusKept = holdsFocus(control(focus)); };
    click(form->sbtReportEdit);
    QVERIFY(RecordingReportPresenter::waitForJobs());
    if (message.isEmpty()) {
        QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    } else {
        QCOMPARE(app->messages()->texts(), QStringList{message});
        // The same kind of text as before print, but without the abort: it warns and lets the
        // action go on.
        QVERIFY(!app->messages()->shown.first().abort);
    }
    // It starts as false, so this fails when the focus moved and also when the parameters were
    // never handed over.
    QVERIFY(focusKept);
    // The action went on to the report: its query received the screen's values.
    QVERIFY(!reports->params.isEmpty());
    QCOMPARE(reports->params.first().size(), 6);
}

// Q_OBJECT is used in a .cpp file, so the generated moc code has to be included here, after the
// class it describes.
QTEST_MAIN(tst_Validation)
#include "tst_validation.moc"
