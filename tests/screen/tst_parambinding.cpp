// What the report's query receives from the screen: the screen filled with key presses, a report
// button clicked, and the parameter values the query got, with their kinds; on SQLite and
// Firebird embedded, with the shipped report and small definitions that declare fewer names.
#include <common/recordingreportpresenter.h>
#include <common/reportscreen.h>
#include <common/screensession.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/btnpesquisa.h>
#include <kit/datafolders.h>
#include <kit/dateeditplus.h>
#include <kit/kitsettings.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/params.h>
#include <vcl/radiobutton.h>
#include <vcl/speedbutton.h>

using reportscreen::typeIn;

namespace {

// Fills the screen by key presses, clicks a report button and compares the parameters that the
// report's query received. ValueRecorder takes the place of the report's output: it keeps each
// binding as "NAME=value" texts through its base class and also as the values themselves. run()
// clicks and then waits for the report jobs, so the recorder must be read only after it returns.
// The filter text stHist, the report folder and the account picture live outside the form, so
// init() and cleanup() put them back between tests.
const QString kShippedReports = QStringLiteral(CONTABIL_SOURCE_DIR "/reports");
const QString kFixtureReports = QStringLiteral(CONTABIL_SOURCE_DIR "/tests/screen/data/");
// Day zero of the VCL's TDateTime, which is what an empty date box sends.
const QString kZeroDate = QStringLiteral("1899-12-30T00:00:00");
// The padding for an empty final account: all twenty places are filled.
const QString kTwentyZ = QStringLiteral("zzzzzzzzzzzzzzzzzzzz");

// Also keeps the values themselves, to tell a text from a date-time and an empty text from a null.
class ValueRecorder : public RecordingReportPresenter
{
public:
    // One entry for each binding, at the same index as in actions and in the base class's params.
    QList<QHash<QString, QVariant>> values;
    QList<report::ReportAction> actions;

    void queryParams(report::ReportAction action, const TParams &params) override
    {
        // The base class runs first and records the texts, so both records grow together.
        RecordingReportPresenter::queryParams(action, params);
        // A hash does not keep the order of the parameters; tests that care about the order
        // compare the texts in params.
        QHash<QString, QVariant> byName;
        for (int i = 0; i < params.Count(); ++i)
            byName.insert(params.Items(i)->Name(), params.Items(i)->Value());
        values.append(byName);
        actions.append(action);
    }
};

// An empty QString that is not null passes, a null one does not. The two print alike, so a
// comparison of texts could not tell them apart.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && !value.toString().isNull();
}

} // namespace

class tst_ParamBinding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void filledScreenIsSentAsTyped_data();
    void filledScreenIsSentAsTyped();
    void everyActionSendsTheSameValues_data();
    void everyActionSendsTheSameValues();
    void todosSendsTWhateverWasPicked_data();
    void todosSendsTWhateverWasPicked();
    void finalAccountIsPaddedToTwentyNeverCut_data();
    void finalAccountIsPaddedToTwentyNeverCut();
    void emptyFieldsUnderEditSendTheirStandIns_data();
    void emptyFieldsUnderEditSendTheirStandIns();
    void queryGetsOnlyTheNamesItDeclares_data();
    void queryGetsOnlyTheNamesItDeclares();
    void refusedActionReachesNeitherTheReportNorTheBinding_data();
    void refusedActionReachesNeitherTheReportNorTheBinding();

private:
    void fill(const QString &company, const QString &first, const QString &last, const QString &from, const QString &to)
    {
        reportscreen::fill(form, company, first, last, from, to);
    }
    // Company 1, accounts 1 to 4 and January 2026: values the screen accepts, for tests that are
    // about something else. Dates are typed as day, month and year without separators.
    void fillInOrder() { fill("1", "1", "4", "01012026", "31012026"); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void pickHistories(const QStringList &codes);
    // Clicks the button and lets the report finish.
    bool run(QAbstractButton *button);
    // The screen opened again, for configuration that applies when it is created.
    void reopen();
    // Gives the failure output of the checks that expect no message.
    QString shown() const { return app->messages()->texts().join(QLatin1Char('\n')); }

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<ValueRecorder> reports;
    std::unique_ptr<QTemporaryDir> out;
    TfrmLancSemCodGer *form = nullptr;
};

void tst_ParamBinding::initTestCase_data()
{
    screensession::addDatabaseRows();
}

void tst_ParamBinding::init()
{
    // A database that cannot be used here skips the test and gives the reason.
    const QString unavailable = TestApplication::unavailable(screensession::currentDatabase());
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    // Cleared because the text outlives the form and would otherwise carry over from the test
    // before.
    stHist.clear();
    kit::setFolderOverride(QStringLiteral("reports"), kShippedReports);
    QString error;
    QVERIFY2(screensession::open(app, screensession::currentDatabase(), form, &error), qPrintable(error));
    reports = std::make_unique<ValueRecorder>();
    // Qt replaces the X characters with unique ones, and the folder is deleted together with its
    // object.
    out = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/parambinding-XXXXXX"));
    QVERIFY(out->isValid());
    // Printed and saved output goes to fixed paths in the temporary folder, which also lets a test
    // check that no file was written.
    reports->printFile = out->filePath(QStringLiteral("printed.pdf"));
    reports->saveFile = out->filePath(QStringLiteral("saved.pdf"));
}

void tst_ParamBinding::cleanup()
{
    // A job may still be using the recorder and the application, so the wait comes before either
    // is destroyed.
    RecordingReportPresenter::waitForJobs();
    reports.reset();
    screensession::close(app, form);
    // Only the padding test stores this picture; left in place, it would give later screens the
    // longer account mask.
    kit::settings().remove(QStringLiteral("pictures/ContCtbl"));
    kit::setFolderOverride(QStringLiteral("reports"), QString());
}

// The click on rbtLista comes first, since it enables the list button and clears any earlier pick.
// The answer has to be in place before the list is opened.
void tst_ParamBinding::pickHistories(const QStringList &codes)
{
    click(form->rbtLista);
    app->searches()->codes = codes;
    click(form->btnLista);
}

bool tst_ParamBinding::run(QAbstractButton *button)
{
    click(button);
    // The result is that of the wait, so a test checks the messages and the recorder separately.
    return RecordingReportPresenter::waitForJobs();
}

void tst_ParamBinding::reopen()
{
    // The old form has to be gone before IniProc() makes a new one. The member is then set again,
    // because it still points to the destroyed form.
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IniProc();
    form = frmLancSemCodGer;
}

void tst_ParamBinding::filledScreenIsSentAsTyped_data()
{
    QTest::addColumn<QString>("firstKeys");
    QTest::addColumn<QString>("lastKeys");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("sent");
    // The final account is filled up with z to twenty characters: "21" is shown as "2.1", three
    // characters, so seventeen z follow. The initial account goes out without padding, and company
    // 1 becomes 01.
    QTest::newRow("a range of accounts and a month")
        << "11"
        << "21"
        << "01012026"
        << "31012026"
        << QStringList{"P_CDEMPRESA=01",  "P_DTINICIAL=2026-01-01T00:00:00",  "P_DTFINAL=2026-01-31T00:00:00",
                       "P_CDCONTINI=1.1", "P_CDCONTFIM=2.1zzzzzzzzzzzzzzzzz", "P_CDHISTPADR=0001,0003"};
    QTest::newRow("equal account codes and equal dates")
        << "1101"
        << "1101"
        << "15032026"
        << "15032026"
        << QStringList{"P_CDEMPRESA=01",     "P_DTINICIAL=2026-03-15T00:00:00",  "P_DTFINAL=2026-03-15T00:00:00",
                       "P_CDCONTINI=1.1.01", "P_CDCONTFIM=1.1.01zzzzzzzzzzzzzz", "P_CDHISTPADR=0001,0003"};
    // The full code has fifteen characters with its dots, so five z are added.
    QTest::newRow("a full account code") << "11010010001"
                                         << "11010010001"
                                         << "01012026"
                                         << "31122026"
                                         << QStringList{"P_CDEMPRESA=01",
                                                        "P_DTINICIAL=2026-01-01T00:00:00",
                                                        "P_DTFINAL=2026-12-31T00:00:00",
                                                        "P_CDCONTINI=1.1.01.001.0001",
                                                        "P_CDCONTFIM=1.1.01.001.0001zzzzz",
                                                        "P_CDHISTPADR=0001,0003"};
}

void tst_ParamBinding::filledScreenIsSentAsTyped()
{
    QFETCH(QString, firstKeys);
    QFETCH(QString, lastKeys);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, sent);
    fill(QStringLiteral("1"), firstKeys, lastKeys, from, to);
    // Picked in reverse order, yet the query is expected to get "0001,0003".
    pickHistories({QStringLiteral("0003"), QStringLiteral("0001")});
    QVERIFY(run(form->sbtPrint));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QCOMPARE(reports->params.size(), 1);
    QCOMPARE(reports->params.first(), sent);
    QCOMPARE(reports->written.size(), 1);

    // Each date goes as a date-time at midnight, each code as a text.
    const QHash<QString, QVariant> &values = reports->values.first();
    // The recorded texts do not show the type of a value, so the kinds are checked on the values
    // themselves.
    for (const char *date : {"P_DTINICIAL", "P_DTFINAL"})
        QCOMPARE(values.value(QLatin1String(date)).typeId(), int(QMetaType::QDateTime));
    for (const char *text : {"P_CDEMPRESA", "P_CDCONTINI", "P_CDCONTFIM", "P_CDHISTPADR"})
        QVERIFY2(isText(values.value(QLatin1String(text))), text);
    QCOMPARE(stHist, QStringLiteral("0001,0003")); // under "Lista" the pick is left alone
}

// The four buttons must bind the same values; only the action passed along with them differs.
void tst_ParamBinding::everyActionSendsTheSameValues_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<report::ReportAction>("action");
    QTest::newRow("print") << "sbtPrint" << report::ReportAction::Print;
    QTest::newRow("preview") << "sbtPreview" << report::ReportAction::Preview;
    QTest::newRow("save as") << "sbtSalvarComo" << report::ReportAction::SaveAs;
    QTest::newRow("report edit") << "sbtReportEdit" << report::ReportAction::Edit;
}

void tst_ParamBinding::everyActionSendsTheSameValues()
{
    QFETCH(QString, button);
    QFETCH(report::ReportAction, action);
    fill(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("01022026"),
         QStringLiteral("28022026"));
    pickHistories({QStringLiteral("0002")});
    // The buttons are found by their object names, which are the component names given in the
    // rows.
    QVERIFY(run(form->findChild<QAbstractButton *>(button)));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QVERIFY(!reports->params.isEmpty());
    // Only the first binding is compared, so an action may bind more than once.
    QCOMPARE(reports->params.first(),
             (QStringList{"P_CDEMPRESA=02", "P_DTINICIAL=2026-02-01T00:00:00", "P_DTFINAL=2026-02-28T00:00:00",
                          "P_CDCONTINI=1", "P_CDCONTFIM=3zzzzzzzzzzzzzzzzzzz", "P_CDHISTPADR=0002"}));
    QCOMPARE(reports->actions.first(), action);
}

void tst_ParamBinding::todosSendsTWhateverWasPicked_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing picked") << QString();
    QTest::newRow("a list picked before") << "0001,0007";
    QTest::newRow("T left by an earlier report") << "T";
}

void tst_ParamBinding::todosSendsTWhateverWasPicked()
{
    // While rbtTodos is checked, the report sends T and also writes it into stHist, whatever the
    // text held before.
    QFETCH(QString, before);
    fillInOrder();
    QVERIFY(form->rbtTodos->isChecked());
    stHist = before; // the module's filter text, which a click on a choice would clear
    QVERIFY(run(form->sbtPrint));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QCOMPARE(reports->params.size(), 1);
    // The history filter is the last name in the shipped report's query.
    QCOMPARE(reports->params.first().last(), QStringLiteral("P_CDHISTPADR=T"));
    QCOMPARE(stHist, QStringLiteral("T"));

    // The next report sends the same.
    QVERIFY(run(form->sbtPrint));
    // The second run starts with the T that the first one left behind and must not take it for a
    // pick.
    QCOMPARE(reports->params.size(), 2);
    QCOMPARE(reports->params.at(1), reports->params.at(0));
}

void tst_ParamBinding::finalAccountIsPaddedToTwentyNeverCut_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("one character gets nineteen z") << "1"
                                                   << "1"
                                                   << "1zzzzzzzzzzzzzzzzzzz";
    // Fourteen digits take five dots in the longer picture, which makes nineteen characters and
    // leaves room for one z.
    QTest::newRow("nineteen characters get one z") << "11010010001000"
                                                   << "1.1.01.001.0001.000"
                                                   << "1.1.01.001.0001.000z";
    QTest::newRow("twenty characters go unchanged") << "110100100010001"
                                                    << "1.1.01.001.0001.0001"
                                                    << "1.1.01.001.0001.0001";
    // Seventeen digits and six dots make twenty-three characters. Padding only ever adds, so
    // nothing is cut back to twenty.
    QTest::newRow("twenty-three characters go unchanged, not cut") << "11010010001000123"
                                                                   << "1.1.01.001.0001.0001.23"
                                                                   << "1.1.01.001.0001.0001.23";
}

void tst_ParamBinding::finalAccountIsPaddedToTwentyNeverCut()
{
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    // A longer account picture reaches past twenty characters.
    kit::settings().setValue(QStringLiteral("pictures/ContCtbl"), QStringLiteral("9.9.99.999.9999.9999.99;1;_"));
    // The setting is stored before the screen is opened again, because the boxes take their
    // picture when the screen is created.
    kit::settings().sync();
    reopen();
    QVERIFY(form);
    typeIn(form->medContFim, keys); // still in the box: no lookup, and no warning
    QCOMPARE(form->medContFim->Text(), typed);
    // Report edit is used because it accepts a screen whose other fields are empty, where printing
    // would stop at the company.
    QVERIFY(run(form->sbtReportEdit));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QVERIFY(!reports->params.isEmpty());
    QVERIFY2(reports->params.first().contains(QStringLiteral("P_CDCONTFIM=") + sent),
             qPrintable(reports->params.first().join(QLatin1Char(' '))));
}

void tst_ParamBinding::emptyFieldsUnderEditSendTheirStandIns_data()
{
    QTest::addColumn<bool>("lista");
    QTest::addColumn<QString>("history");
    QTest::newRow("Todos") << false << "T";
    QTest::newRow("Lista with nothing picked sends the empty text") << true << "";
}

void tst_ParamBinding::emptyFieldsUnderEditSendTheirStandIns()
{
    QFETCH(bool, lista);
    QFETCH(QString, history);
    // Choosing the list without opening it leaves the filter text empty, and it has to reach the
    // query that way.
    if (lista)
        click(form->rbtLista);
    QVERIFY(run(form->sbtReportEdit));
    QVERIFY(!reports->params.isEmpty());
    // The accounts stand for an open range, from "0" to twenty z. Both dates become day zero, and
    // the company becomes an empty text.
    QCOMPARE(reports->params.first(),
             (QStringList{QStringLiteral("P_CDEMPRESA="), QStringLiteral("P_DTINICIAL=") + kZeroDate,
                          QStringLiteral("P_DTFINAL=") + kZeroDate, QStringLiteral("P_CDCONTINI=0"),
                          QStringLiteral("P_CDCONTFIM=") + kTwentyZ, QStringLiteral("P_CDHISTPADR=") + history}));
    // Empty texts are texts, not nulls: a null would reach the query as NULL.
    const QHash<QString, QVariant> &values = reports->values.first();
    QVERIFY(isText(values.value(QStringLiteral("P_CDEMPRESA"))));
    QVERIFY(isText(values.value(QStringLiteral("P_CDHISTPADR"))));
    QCOMPARE(values.value(QStringLiteral("P_DTINICIAL")).typeId(), int(QMetaType::QDateTime));
    QCOMPARE(stHist, history);
}

void tst_ParamBinding::queryGetsOnlyTheNamesItDeclares_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("lista");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("historyAfter");
    // The rows name folders with small report definitions. A name the query does not declare is
    // not sent, but choosing rbtTodos still leaves T in stHist.
    QTest::newRow("none of the names: nothing sent, and Todos still leaves T")
        << "none" << false << QStringList() << "T";
    QTest::newRow("none of the names under Lista: the pick is kept") << "none" << true << QStringList() << "0002";
    // The expected order is that of the query's own declarations, which differs from the shipped
    // report's.
    QTest::newRow("three of the names, in the query's order: only those")
        << "some" << false
        << QStringList{"P_CDCONTFIM=4zzzzzzzzzzzzzzzzzzz", "P_CDEMPRESA=01", "P_DTFINAL=2026-01-31T00:00:00"} << "T";
}

void tst_ParamBinding::queryGetsOnlyTheNamesItDeclares()
{
    QFETCH(QString, definition);
    QFETCH(bool, lista);
    QFETCH(QStringList, sent);
    QFETCH(QString, historyAfter);
    // The folder is changed after the screen has opened, which works because the definition is
    // looked up when the report runs.
    kit::setFolderOverride(QStringLiteral("reports"), kFixtureReports + definition);
    fillInOrder();
    if (lista)
        pickHistories({QStringLiteral("0002")});
    else
        stHist = QStringLiteral("0007");
    QVERIFY(run(form->sbtPrint));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QCOMPARE(reports->params.size(), 1);
    QCOMPARE(reports->params.first(), sent);
    QCOMPARE(stHist, historyAfter);
    QCOMPARE(reports->written.size(), 1); // and the report ran on them
    // Rows in the output show that the report ran to its end with only the declared names bound.
    QVERIFY(reports->written.first().rows > 0);
}

void tst_ParamBinding::refusedActionReachesNeitherTheReportNorTheBinding_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("print") << "sbtPrint";
    QTest::newRow("preview") << "sbtPreview";
    QTest::newRow("save as") << "sbtSalvarComo";
}

void tst_ParamBinding::refusedActionReachesNeitherTheReportNorTheBinding()
{
    QFETCH(QString, button);
    // No definition in the folder: had the base handler run, it would say so.
    kit::setFolderOverride(QStringLiteral("reports"), out->path());
    // The accounts are in reverse, 4 to 1, while each is valid by itself. Filling the fields
    // therefore raises no message; only the button compares the two.
    fill(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("01012026"),
         QStringLiteral("31012026"));
    QVERIFY2(app->messages()->shown.isEmpty(), qPrintable(shown()));
    QVERIFY(run(form->findChild<QAbstractButton *>(button)));
    // Exactly one message is expected. The empty report folder would have brought another one if
    // the action had gone on.
    QCOMPARE(app->messages()->texts(),
             QStringList{QStringLiteral("Conta inicial deve ser menor ou igual a conta final.")});
    // The recorder was neither asked anything, nor given parameters, nor did it write a report.
    QVERIFY(reports->asked.isEmpty());
    QVERIFY(reports->params.isEmpty());
    QVERIFY(reports->written.isEmpty());
    QVERIFY(stHist.isEmpty()); // under "Todos" the binding would have left "T"
    // Printed and saved files would land in this folder, so its being empty shows that none was
    // begun.
    QVERIFY(QDir(out->path()).isEmpty());
}

QTEST_MAIN(tst_ParamBinding)
#include "tst_parambinding.moc"
