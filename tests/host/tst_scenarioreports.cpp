// What a scenario does with reports: the dialogs it answers, the events it records, the work it
// waits for or cancels, and the windows a step opens.
#include <common/testapplication.h>

#include <host/mainwindow.h>
#include <host/moduleloader.h>
#include <host/scenario/scenariorunner.h>
#include <host/scenario/scenarioscript.h>
#include <host/scenario/scriptanswers.h>
#include <host/scenario/scriptedreportpresenter.h>
#include <host/scenario/scriptreportobserver.h>
#include <host/scenario/transcript.h>
#include <host/screencatalog.h>

#include <QBuffer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <report/output/reportjob.h>
#include <vcl/application.h>
#include <vcl/form.h>
#include <vcl/formreader.h>
#include <vcl/params.h>
#include <vcl/vclexception.h>

namespace {

// A window with a button that opens another MDI child, and one that opens a window of its own.
const char *const openerDefinition = R"(object frmAbre: TfrmAbre
  Caption = 'Abre'
  ClientHeight = 80
  ClientWidth = 200
  FormStyle = fsMDIChild
  Visible = True
  OnClose = FormClose
  object sbtNova: TSpeedButton
    Left = 8
    Top = 8
    Width = 60
    Height = 22
    Caption = 'Nova'
    OnClick = sbtNovaClick
  end
  object sbtSolta: TSpeedButton
    Left = 72
    Top = 8
    Width = 60
    Height = 22
    Caption = 'Solta'
    OnClick = sbtSoltaClick
  end
  object sbtModal: TSpeedButton
    Left = 136
    Top = 8
    Width = 60
    Height = 22
    Caption = 'Modal'
    OnClick = sbtModalClick
  end
end
)";

// The placeholder takes the form style, so one definition serves the MDI child, the window of its
// own and the modal window. edtNada is there to give the scripts a control to focus.
const char *const openedDefinition = R"(object frmAberta: TfrmAberta
  Caption = 'Aberta'
  ClientHeight = 60
  ClientWidth = 160
  FormStyle = %1
  Visible = True
  OnClose = FormClose
  object edtNada: TEdit
    Left = 8
    Top = 8
    Width = 80
    Height = 21
  end
end
)";

} // namespace

// A window a step opens (as a preview opens from its screen).
class TfrmAberta : public TForm
{
    Q_OBJECT
public:
    // Builds the window from the definition and then replaces the name frmAberta with the one
    // given, by which the tests look it up in Application.
    TfrmAberta(TComponent *owner, const QString &name, const QString &style, bool modal = false)
        : TForm(owner)
    {
        FormReader reader(this);
        reader.read(QString::fromUtf8(openedDefinition).arg(style), QStringLiteral("frmAberta"));
        reader.finish();
        SetName(name);
        // Qt does not apply a change of modality to a window that is already visible, so this is
        // set ahead of initializeForm().
        if (modal)
            setWindowModality(Qt::ApplicationModal);
        initializeForm();
    }

public slots:
    // caFree makes closing destroy the window instead of hiding it. The tests rely on that when
    // they expect FindComponent to return null, and the modal handler waits for the destruction.
    void FormClose(QObject *, TCloseAction &Action) { Action = caFree; }
};

// The window the scripts start from. Its slots carry the names that the definition gives to
// OnClose and the three OnClick events, so a rename has to be made in both places. It is created
// through Application->CreateForm, and its constructor does not call initializeForm() itself.
class TfrmAbre : public TForm
{
    Q_OBJECT
public:
    explicit TfrmAbre(TComponent *owner)
        : TForm(owner)
    {
        FormReader reader(this);
        reader.read(QString::fromUtf8(openerDefinition), QStringLiteral("frmAbre"));
        reader.finish();
    }

public slots:
    void FormClose(QObject *, TCloseAction &Action) { Action = caFree; }
    void sbtNovaClick(QObject *)
    {
        // The pointer is not kept: Application is the owner, the window frees itself on close, and
        // the tests find it by its name.
        new TfrmAberta(Application, QStringLiteral("frmNova"), QStringLiteral("fsMDIChild"));
    }
    void sbtSoltaClick(QObject *)
    {
        new TfrmAberta(Application, QStringLiteral("frmSolta"), QStringLiteral("fsNormal"));
    }
    // Shown modally: the handler waits in the window's event loop until it is gone.
    void sbtModalClick(QObject *)
    {
        auto *modal = new TfrmAberta(Application, QStringLiteral("frmModal"), QStringLiteral("fsNormal"), true);
        QEventLoop loop;
        // The loop is tied to the destruction of the window, not to its hiding. Connected before
        // exec(), so the signal cannot be missed.
        connect(modal, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        // Reached only once the nested loop has ended, so the flag shows that the click handler
        // really got back.
        modalReturned = true;
    }

public:
    // Still false while the handler sits in its loop; read after the run by the modal test.
    bool modalReturned = false;
};

namespace {

// Work of a window in slices, as a report's layout or output runs: finishes after `slices`
// slices (never when negative), or with `failure` given fails at its last slice instead.
class SlicedJob : public report::ReportJob
{
public:
    SlicedJob(QWidget *window, int slices, const QString &failure = QString())
        : ReportJob(window, nullptr)
        , m_left(slices)
        , m_failure(failure)
    {
        // Comes last, when the counters and the failure text are set, so that a slice finds them
        // ready however early it runs.
        start();
    }
    // Counts the slice that ends the job or fails as well, so a job of 500 slices that ran to its
    // end shows 500.
    int slicesRun = 0;
    bool abandoned = false;

protected:
    // Returns true when the work is done. With 3 slices m_left goes 2, 1, 0 and the third call is
    // the last one. A negative count is stopped by the first half of the condition and never
    // lowered, so the job goes on until it is cancelled. A count of 0 ends at the first slice, as
    // 1 does.
    bool runSlice() override
    {
        ++slicesRun;
        const bool last = m_left >= 0 && --m_left <= 0;
        // The failure leaves as an exception instead of a return value, which is the path the
        // error test wants to follow.
        if (last && !m_failure.isEmpty())
            throw Exception(m_failure);
        return last;
    }
    // Only notes the call. The tests expect it after a cancel and after a failure alike.
    void abandon() override { abandoned = true; }

private:
    int m_left;
    QString m_failure;
};

// The host's main window on the offscreen platform, without modules, and the transcript.
class Fixture
{
public:
    Fixture()
        : m_application(std::make_unique<TApplication>())
        , m_modules(std::make_unique<host::ModuleLoader>(m_emptyModules.path()))
        , m_window(std::make_unique<host::MainWindow>(m_modules.get(), host::screenCatalog()))
        , m_transcript(&m_out)
    {
        // The transcript was given the address of this buffer while it was still closed; it has to
        // be open before the first event is written.
        m_out.open(QIODevice::ReadWrite);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // A check inside a constructor could not end the test, so the outcome is kept in ready and
        // each test verifies it first.
        ready = QTest::qWaitForWindowActive(m_window.get());
    }
    // Members would otherwise go in reverse order, the main window before the application.
    // Resetting the application first lets the forms it owns go while the main window, the buffer
    // and the transcript still exist.
    ~Fixture() { m_application.reset(); }

    template<typename Form>
    Form *openForm(const QString &name)
    {
        Form *form = nullptr;
        Application->CreateForm(form);
        // The name from the definition is replaced, so that several windows of one class can be
        // told apart in the dumps. The window opened last is the active one when a script starts.
        form->SetName(name);
        return form;
    }

    // Each call makes a new runner, but the transcript belongs to the fixture, so a second run
    // would add to the events of the first. False means that the run stopped at an error.
    bool run(const QString &script, std::chrono::milliseconds waitLimit = std::chrono::seconds(120))
    {
        host::ScenarioRunner runner(m_window.get(), &m_transcript);
        runner.setWaitLimit(waitLimit);
        return runner.run(host::parseScenario(script));
    }

    QList<QJsonObject> events() const
    {
        QList<QJsonObject> list;
        // data() leaves the buffer's write position alone, so events can be read at any time. The
        // line break after the last event yields an empty piece, which is skipped.
        for (const QByteArray &line : m_out.data().split('\n')) {
            if (!line.isEmpty())
                list.append(QJsonDocument::fromJson(line).object());
        }
        return list;
    }

    // The forms the dumps recorded, in order.
    QStringList dumpedForms() const
    {
        QStringList forms;
        for (const QJsonObject &event : events()) {
            if (event.value(QLatin1String("event")) == QLatin1String("state"))
                forms.append(event.value(QLatin1String("form")).toString());
        }
        return forms;
    }

    // Gives a text only when the error is the very last event. A run that recorded anything after
    // it, or nothing at all, gives an empty string.
    QString lastError() const
    {
        const QList<QJsonObject> all = events();
        return all.isEmpty() || all.last().value(QLatin1String("event")) != QLatin1String("error")
            ? QString()
            : all.last().value(QLatin1String("text")).toString();
    }

    host::Transcript *transcript() { return &m_transcript; }

    bool ready = false;

private:
    // The order of these members matters, since they are built from top to bottom. The folder's
    // path goes to the loader, the loader to the main window, and the buffer's address to the
    // transcript. The folder stays empty, so the loader finds no modules in it.
    QTemporaryDir m_emptyModules{TestApplication::scratchRoot() + QStringLiteral("/nomodules-XXXXXX")};
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<host::ModuleLoader> m_modules;
    std::unique_ptr<host::MainWindow> m_window;
    QBuffer m_out;
    host::Transcript m_transcript;
};

// Does for a test with a buffer of its own what Fixture::events() does for the fixture's
// transcript.
QList<QJsonObject> jsonLines(const QByteArray &data)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : data.split('\n')) {
        if (!line.isEmpty())
            list.append(QJsonDocument::fromJson(line).object());
    }
    return list;
}

} // namespace

// The first group of tests calls the presenter, the params event and the observer directly, each
// with what it needs built on the spot. The second group runs whole scripts through a Fixture with
// a real main window.
class tst_ScenarioReports : public QObject
{
    Q_OBJECT
private slots:
    void printerWritesPdfIntoTheOutputFolder_data();
    void printerWritesPdfIntoTheOutputFolder();
    void saveDialogNamesTheFile_data();
    void saveDialogNamesTheFile();
    void promptTakesTheAnswerOnce();
    void paramsEventCarriesKindsAndIsoDates();
    void outputEvent();

    void waitLetsTheWorkOfTheActiveWindowFinish();
    void waitPastTheLimitStopsTheRun();
    void cancelEndsOnlyTheWorkOfTheActiveWindow();
    void failedWorkIsRecordedAsAnError();
    void runEndsAfterTheWorkStillRunning();
    void windowAStepOpensBecomesActiveUntilClosed_data();
    void windowAStepOpensBecomesActiveUntilClosed();
    void modalWindowIsDrivenFromInside_data();
    void modalWindowIsDrivenFromInside();
};

void tst_ScenarioReports::printerWritesPdfIntoTheOutputFolder_data()
{
    QTest::addColumn<QString>("fileStep");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("file");

    // An empty fileStep stands for a script without that step; the name is then made from the
    // report code and a number, CTB443-1.pdf.
    QTest::newRow("named by the report code") << "" << true << "CTB443-1.pdf";
    QTest::newRow("named by the file step") << "razao.pdf" << true << "razao.pdf";
    QTest::newRow("a file that is no PDF") << "razao.csv" << false << "";
}

// No dialog appears: choosePrinter either prepares the printer for a PDF in the output folder or
// returns false. Nothing is printed, so /saida is only a name here.
void tst_ScenarioReports::printerWritesPdfIntoTheOutputFolder()
{
    QFETCH(QString, fileStep);
    QFETCH(bool, accepted);
    QFETCH(QString, file);

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    host::Transcript transcript(&out);
    host::ScriptAnswers answers;
    answers.setOutputDir(QStringLiteral("/saida"));
    if (!fileStep.isEmpty())
        answers.setNextFile(fileStep);
    host::ScriptedReportPresenter presenter(&answers, &transcript);
    QPrinter printer;
    QCOMPARE(presenter.choosePrinter(&printer, QStringLiteral("CTB443"), nullptr), accepted);
    // A refusal must leave an error in the transcript, and an accepted choice must not.
    QCOMPARE(transcript.hasError(), !accepted);
    QVERIFY(!presenter.showsProgress());
    // After a refusal there is no chosen output to look at.
    if (!accepted)
        return;
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(printer.outputFileName(), QStringLiteral("/saida/") + file);
}

void tst_ScenarioReports::saveDialogNamesTheFile_data()
{
    QTest::addColumn<QString>("fileStep");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");

    const QStringList pdf = {"Documento PDF (*.pdf)"};
    QTest::newRow("named by the report code") << "" << pdf << "CTB443-1.pdf"
                                              << "";
    QTest::newRow("named by the file step") << "Razão.pdf" << pdf << "Razão.pdf"
                                            << "";
    // A name is typed into the dialog whatever its filters: the application judges the format.
    QTest::newRow("a format the filters do not show") << "razao.xlsx" << pdf << "razao.xlsx"
                                                      << "";
}

// The same set-up as for the printer, but with a different rule for names: the printer refuses
// razao.csv, while this dialog accepts razao.xlsx although its only filter is for PDF.
void tst_ScenarioReports::saveDialogNamesTheFile()
{
    QFETCH(QString, fileStep);
    QFETCH(QStringList, filters);
    QFETCH(QString, file);
    QFETCH(QString, error);

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    host::Transcript transcript(&out);
    host::ScriptAnswers answers;
    answers.setOutputDir(QStringLiteral("/saida"));
    if (!fileStep.isEmpty())
        answers.setNextFile(fileStep);
    host::ScriptedReportPresenter presenter(&answers, &transcript);
    const QString chosen
        = presenter.chooseSaveFile(QStringLiteral("Salvar"), QStringLiteral("CTB443"), filters, nullptr);
    QCOMPARE(chosen, file.isEmpty() ? QString() : QStringLiteral("/saida/") + file);
    const QList<QJsonObject> events = jsonLines(out.data());
    // A row with an empty error matches a transcript without events, so an accepted name is
    // expected to leave no message behind.
    QCOMPARE(events.isEmpty() ? QString() : events.last().value(QLatin1String("text")).toString(), error);
}

// askText gets the default through the pointer and overwrites it when the script has an answer
// ready. The first prompt uses that answer up, so the second returns true with its default
// unchanged.
void tst_ScenarioReports::promptTakesTheAnswerOnce()
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    host::Transcript transcript(&out);
    host::ScriptAnswers answers;
    host::ScriptedReportPresenter presenter(&answers, &transcript);
    answers.setNextAnswer(QStringLiteral("Razão de julho"));
    QString first = QStringLiteral("Lançamento sem Lançamento Centro de Custo");
    QVERIFY(
        presenter.askText(QStringLiteral("Título do relatório"), QStringLiteral("Informe o título:"), &first, nullptr));
    QCOMPARE(first, QStringLiteral("Razão de julho"));
    QString second = QStringLiteral("Padrão");
    QVERIFY(presenter.askText(QStringLiteral("Título do relatório"), QStringLiteral("Informe o título:"), &second,
                              nullptr));
    QCOMPARE(second, QStringLiteral("Padrão")); // no answer left: the default stands
    // Each prompt is recorded as a message the user saw.
    const QList<QJsonObject> events = jsonLines(out.data());
    // The prompt that fell back on its default is recorded just like the answered one.
    QCOMPARE(events.size(), 2);
    // The event holds the question, not the dialog's title or the answer that was given.
    QCOMPARE(events.first(), (QJsonObject{{"event", "message"}, {"text", "Informe o título:"}, {"abort", false}}));
}

void tst_ScenarioReports::paramsEventCarriesKindsAndIsoDates()
{
    TParams params;
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)
        ->SetAsString(QStringLiteral("01"));
    params.CreateParam(TParam::ftDateTime, QStringLiteral("P_DTINICIAL"), TParam::ptInput)
        ->SetAsDateTime(QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    // Filled with a bare date instead of a date and time. It still has to come out with midnight
    // added, 2026-12-31T00:00:00, because the parameter is declared as a date and time.
    params.CreateParam(TParam::ftDateTime, QStringLiteral("P_DTFINAL"), TParam::ptInput)
        ->SetAsVariant(QDate(2026, 12, 31));
    // A list of codes is one text to the event; the comma does not split it.
    params.CreateParam(TParam::ftString, QStringLiteral("P_CDHISTPADR"), TParam::ptInput)
        ->SetAsString(QStringLiteral("0001,0042"));
    params.CreateParam(TParam::ftDateTime, QStringLiteral("P_NUNCA"), TParam::ptInput); // declared, never filled

    // SaveAs appears as "save" in the event. The order of the keys plays no part in the
    // comparison, since QJsonObject finds its values by key.
    const QJsonObject event = host::paramsEvent(report::ReportAction::SaveAs, params);
    const QJsonObject expected{
        {"event", "params"},
        {"action", "save"},
        {"values",
         QJsonObject{{"P_CDEMPRESA", QJsonObject{{"type", "text"}, {"value", "01"}}},
                     {"P_DTINICIAL", QJsonObject{{"type", "datetime"}, {"value", "2026-02-28T00:00:00"}}},
                     {"P_DTFINAL", QJsonObject{{"type", "datetime"}, {"value", "2026-12-31T00:00:00"}}},
                     {"P_CDHISTPADR", QJsonObject{{"type", "text"}, {"value", "0001,0042"}}},
                     {"P_NUNCA", QJsonObject{{"type", "datetime"}, {"value", ""}}}}},
    };
    QCOMPARE(event, expected);
}

void tst_ScenarioReports::outputEvent()
{
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    host::Transcript transcript(&out);
    host::ScriptReportObserver observer(&transcript);
    // The path has a redundant "./" on purpose: the event must hold the tidied form,
    // /saida/CTB443-1.pdf. The last two arguments arrive as 3 pages and 26 rows.
    observer.fileWritten(report::ReportAction::Print, QStringLiteral("/saida/./CTB443-1.pdf"), 3, 26);
    QCOMPARE(
        jsonLines(out.data()),
        (QList<QJsonObject>{
            {{"event", "output"}, {"action", "print"}, {"file", "/saida/CTB443-1.pdf"}, {"pages", 3}, {"rows", 26}}}));
}

void tst_ScenarioReports::waitLetsTheWorkOfTheActiveWindowFinish()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *form = fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    // Declared after the fixture, so the job is destroyed before the window it works for. The
    // other tests with jobs keep the same order.
    SlicedJob job(form, 500);
    QVERIFY2(fixture.run(QStringLiteral("wait\ndump\n")), qPrintable(fixture.lastError()));
    QVERIFY(job.isFinished());
    // All 500 slices ran, so wait neither cut the work short nor cancelled it.
    QCOMPARE(job.slicesRun, 500);
    QCOMPARE(fixture.dumpedForms(), QStringList{"frmAbre"});
}

void tst_ScenarioReports::waitPastTheLimitStopsTheRun()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *form = fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    SlicedJob endless(form, -1);
    // The limit is lowered to 200 ms because this job never ends by itself; the error text gives
    // it as 0.2 s. The dump after the wait must not be reached.
    QVERIFY(!fixture.run(QStringLiteral("wait\ndump\n"), std::chrono::milliseconds(200)));
    QCOMPARE(fixture.lastError(), QStringLiteral("the work of frmAbre did not finish within 0.2 s"));
    QVERIFY(fixture.dumpedForms().isEmpty());
    // With a negative count only a cancel can end the job, so it is ended here before job and
    // window are destroyed.
    endless.cancel();
}

// Each of two windows has work of its own. The cancel must end the endless job of the active
// window, since otherwise the wait would run into the limit, and must leave the job of the other
// window alone.
void tst_ScenarioReports::cancelEndsOnlyTheWorkOfTheActiveWindow()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *first = fixture.openForm<TfrmAbre>(QStringLiteral("frmPrimeira"));
    TfrmAbre *second = fixture.openForm<TfrmAbre>(QStringLiteral("frmSegunda")); // the active one
    SlicedJob other(first, 200);
    SlicedJob endless(second, -1);
    QVERIFY2(fixture.run(QStringLiteral("cancel\nwait\n")), qPrintable(fixture.lastError()));
    QVERIFY(endless.isCancelled());
    QVERIFY(endless.abandoned);
    // The other window's work went on to its end, and the run waited for it.
    QVERIFY(other.isFinished());
    QVERIFY(!other.isCancelled());
    QCOMPARE(other.slicesRun, 200);
}

// The exception from the hundredth slice has to travel from the job to the transcript and make the
// run return false.
void tst_ScenarioReports::failedWorkIsRecordedAsAnError()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *form = fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    SlicedJob job(form, 100, QStringLiteral("Não foi possível gravar o arquivo"));
    QVERIFY(!fixture.run(QStringLiteral("wait\ndump\n")));
    QVERIFY(job.abandoned);
    // The application's exception handler showed it: recorded, and the run stops there.
    const QList<QJsonObject> events = fixture.events();
    // One event for the wait step and one for the error. A third would mean that the dump still
    // ran.
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.last(), (QJsonObject{{"event", "error"}, {"text", "Não foi possível gravar o arquivo"}}));
}

// The script has no wait step, yet run() may return only when the 300 slices are done.
void tst_ScenarioReports::runEndsAfterTheWorkStillRunning()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *form = fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    SlicedJob job(form, 300);
    QVERIFY2(fixture.run(QStringLiteral("dump\n")), qPrintable(fixture.lastError()));
    QVERIFY(job.isFinished());
    QCOMPARE(job.slicesRun, 300);
}

void tst_ScenarioReports::windowAStepOpensBecomesActiveUntilClosed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("opened");

    // The second column is the name that the button's slot gives to the new window.
    QTest::newRow("an MDI child") << "sbtNova"
                                  << "frmNova";
    QTest::newRow("a window of its own") << "sbtSolta"
                                         << "frmSolta";
}

void tst_ScenarioReports::windowAStepOpensBecomesActiveUntilClosed()
{
    QFETCH(QString, button);
    QFETCH(QString, opened);

    Fixture fixture;
    QVERIFY(fixture.ready);
    // Opened first, as a wrong candidate: after the close the run must go back to frmAbre, the
    // window that was active before the click, and not to this one.
    fixture.openForm<TfrmAbre>(QStringLiteral("frmOutra"));
    fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    // The focus step shows that steps reach the new window, because edtNada exists only there. The
    // first dump is taken while that window is open and the second after it is closed.
    QVERIFY2(fixture.run(QStringLiteral("click %1\ndump\nfocus edtNada\nclose\ndump\n").arg(button)),
             qPrintable(fixture.lastError()));
    QCOMPARE(fixture.dumpedForms(), (QStringList{opened, "frmAbre"}));
    // Closing freed the window through caFree, so its name is gone from Application.
    QVERIFY(Application->FindComponent(opened) == nullptr);
}

void tst_ScenarioReports::modalWindowIsDrivenFromInside_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("brief"); // "step N", "state FORM", "focus NAME", "error TEXT"

    // Step 1 is still inside its click handler while steps 2 to 4 run in the modal window's loop.
    // The focus event belongs to the opening of the window: it is listed before step 3, which then
    // finds edtNada focused already and adds no event.
    QTest::newRow("steps act on it until one closes it")
        << "click sbtModal\ndump\nfocus edtNada\nclose\ndump"
        << QStringList{"step 1", "step 2", "state frmModal", "focus edtNada",
                       "step 3", "step 4", "step 5",         "state frmAbre"};
    // No step closes the window here, and no focus step is given, yet the focus event is recorded
    // as in the row above.
    QTest::newRow("left open, the end of the script closes it")
        << "click sbtModal\ndump" << QStringList{"step 1", "step 2", "state frmModal", "focus edtNada"};
    QTest::newRow("an error inside ends the run and closes it")
        << "click sbtModal\nclick edtNenhum\ndump"
        << QStringList{"step 1", "step 2", "error unknown control 'edtNenhum' on frmModal"};
}

void tst_ScenarioReports::modalWindowIsDrivenFromInside()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, brief);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmAbre *opener = fixture.openForm<TfrmAbre>(QStringLiteral("frmAbre"));
    // The result is not checked because one of the rows ends in an error; the list of events
    // decides.
    fixture.run(steps + QStringLiteral("\n"));
    QStringList actual;
    for (const QJsonObject &event : fixture.events()) {
        const QString kind = event.value(QLatin1String("event")).toString();
        // Shortens each event to one word and its main value. Kinds not named here fall to the
        // last branch, so an unexpected message would show up in the comparison too.
        if (kind == QLatin1String("step"))
            actual.append(QStringLiteral("step %1").arg(event.value(QLatin1String("line")).toInt()));
        else if (kind == QLatin1String("state"))
            actual.append(QStringLiteral("state ") + event.value(QLatin1String("form")).toString());
        else if (kind == QLatin1String("focus"))
            actual.append(QStringLiteral("focus ") + event.value(QLatin1String("control")).toString());
        else
            actual.append(kind + QLatin1Char(' ') + event.value(QLatin1String("text")).toString());
    }
    QCOMPARE(actual, brief);
    // Whatever happened inside, the step that opened it got back from it.
    QVERIFY(opener->modalReturned);
    // Deletions put off with deleteLater() normally wait for an event loop, and none is running
    // after the script. Carrying them out here makes the lookup below see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Application->FindComponent(QStringLiteral("frmModal")) == nullptr);
}

// The moc output included below serves the two form classes as well as the test class, since all
// three have Q_OBJECT in this .cpp file.
QTEST_MAIN(tst_ScenarioReports)
#include "tst_scenarioreports.moc"
