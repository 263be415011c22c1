// The scenario runner on real widgets: the steps, what they do to a screen, and the transcript
// they leave.
#include <common/testapplication.h>

#include <host/mainwindow.h>
#include <host/moduleloader.h>
#include <host/scenario/formstate.h>
#include <host/scenario/scenariorunner.h>
#include <host/scenario/scenarioscript.h>
#include <host/scenario/transcript.h>
#include <host/screencatalog.h>

#include "demodatabase.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/btnpesquisa.h>
#include <kit/kitroutines.h>
#include <kit/searchpresenter.h>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/form.h>
#include <vcl/formreader.h>
#include <vcl/vclexception.h>

using Kind = host::ScenarioStep::Kind;

namespace {

// The thirteen controls below form the fixture most cases run on. Names, tab order and flags are
// part of the tests: edtA, edtB, medC and rbtUm come first in that order, edtOculto is hidden,
// edtDesligado is disabled, and dumpShape compares the number of controls with 13. A control added
// here changes that count.
const char *const testFormDefinition = R"(object frmTeste: TfrmTeste
  Left = 0
  Top = 0
  Caption = 'Teste'
  ClientHeight = 220
  ClientWidth = 360
  FormStyle = fsMDIChild
  Visible = True
  OnClose = FormClose
  object lblTitulo: TLabel
    Left = 8
    Top = 4
    Caption = 'T'#237'tulo'
  end
  object edtA: TEdit
    Left = 8
    Top = 24
    Width = 120
    Height = 21
    TabOrder = 0
  end
  object edtB: TEdit
    Left = 8
    Top = 52
    Width = 120
    Height = 21
    TabOrder = 1
    OnExit = edtBExit
  end
  object medC: TMaskEdit
    Left = 8
    Top = 80
    Width = 120
    Height = 21
    EditMask = '99.99;1;_'
    TabOrder = 2
  end
  object rbtUm: TRadioButton
    Left = 8
    Top = 108
    Width = 80
    Height = 17
    Caption = 'Um'
    Checked = True
    TabOrder = 3
  end
  object rbtDois: TRadioButton
    Left = 96
    Top = 108
    Width = 80
    Height = 17
    Caption = 'Dois'
    TabOrder = 4
  end
  object edtOculto: TEdit
    Left = 140
    Top = 24
    Width = 80
    Height = 21
    Visible = False
    TabOrder = 5
  end
  object edtDesligado: TEdit
    Left = 140
    Top = 52
    Width = 80
    Height = 21
    Enabled = False
    TabOrder = 6
  end
  object sbtMensagens: TSpeedButton
    Left = 8
    Top = 136
    Width = 60
    Height = 22
    Caption = 'Msg'
    OnClick = sbtMensagensClick
  end
  object sbtErro: TSpeedButton
    Left = 72
    Top = 136
    Width = 60
    Height = 22
    Caption = 'Erro'
    OnClick = sbtErroClick
  end
  object sbtLista: TSpeedButton
    Left = 136
    Top = 136
    Width = 60
    Height = 22
    Caption = 'Lista'
    OnClick = sbtListaClick
  end
  object sbtVarios: TSpeedButton
    Left = 200
    Top = 136
    Width = 60
    Height = 22
    Caption = 'V'#225'rios'
    OnClick = sbtVariosClick
  end
  object sbtJanela: TSpeedButton
    Left = 264
    Top = 136
    Width = 60
    Height = 22
    Caption = 'Janela'
    OnClick = sbtJanelaClick
  end
end
)";

// Rows for the search lists of both test forms. The first column holds the code that a pick step
// names, and the click handlers copy that column into a box. Presenters answer with row indexes
// into this table, so index 1 stands for code 02.
kit::SearchTable companies()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}};
    // The third code carries a trailing blank on purpose: a script that says 03 has to match the
    // cell "03 ", and the handlers trim it before they put it in a box.
    table.rows = {{QStringLiteral("01"), QStringLiteral("Comércio Exemplo Ltda")},
                  {QStringLiteral("02"), QStringLiteral("Indústria Modelo S.A.")},
                  {QStringLiteral("03 "), QStringLiteral("Serviços Teste ME")}};
    return table;
}

} // namespace

// A small screen for the runner: edits, a masked edit, radio buttons, and buttons whose
// handlers show messages, fail, or open a search list.
class TfrmTeste : public TForm
{
    Q_OBJECT
public:
    // Builds the form from the text above. The slots dereference edtA and edtB, which start as
    // null, so both are bound here, after the reader has created the controls and before any event
    // can reach a slot.
    explicit TfrmTeste(TComponent *owner)
        : TForm(owner)
    {
        FormReader reader(this);
        reader.read(QString::fromUtf8(testFormDefinition), QStringLiteral("frmTeste"));
        reader.finish();
        VCL_MEMBER(edtA);
        VCL_MEMBER(edtB);
    }

    TEdit *edtA = nullptr;
    TEdit *edtB = nullptr;

public slots:
    // Closing destroys the form instead of hiding it. closeMakesTheScreenBeforeActive relies on
    // this when it expects its pointer to the closed form to be null.
    void FormClose(QObject *, TCloseAction &Action) { Action = caFree; }
    void edtBExit(QObject *)
    {
        // A box holding "x" refuses to be left. The focus has to be taken back before the message,
        // because MensErro with true as its second argument does not return here: it aborts the
        // handler, and a SetFocus after it would not run.
        if (edtB->Text() == QLatin1String("x")) {
            edtB->SetFocus();
            MensErro(QStringLiteral("Valor inválido"), true);
        }
    }
    void sbtMensagensClick(QObject *)
    {
        // The second message aborts, so the handler ends there and the third is not shown. Its
        // text would turn up in the transcript if an abort were taken for a plain message.
        MensErro(QStringLiteral("Primeira mensagem"), false);
        MensErro(QStringLiteral("Segunda mensagem"), true);
        MensErro(QStringLiteral("nunca mostrada"), false);
    }
    // An ordinary exception, unlike the abort of MensErro: the runner records its text as an error
    // event and ends the run, where an abort lets the next step go on.
    void sbtErroClick(QObject *) { throw Exception(QStringLiteral("Falha no relatório")); }
    // A dialog of its own, past the presenters: nobody would answer it in a scenario.
    void sbtJanelaClick(QObject *)
    {
        // exec() blocks in its own event loop until somebody closes the dialog. The runner has to
        // notice the window and end the step itself, and the title set here is what its error text
        // quotes.
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Janela solta"));
        dialog.exec();
    }
    void sbtListaClick(QObject *)
    {
        // The presenter gives back the row index, or nothing when the pick is cancelled or fails,
        // and then edtA keeps its text. Picking 03 yields index 2, whose cell "03 " is trimmed to
        // "03".
        kit::SearchRequest request;
        request.title = QStringLiteral("Empresas");
        request.table = companies();
        if (const std::optional<int> row = kit::searchPresenter()->pickOne(request))
            edtA->SetText(request.table.rows.at(*row).at(0).trimmed());
    }
    void sbtVariosClick(QObject *)
    {
        // Same path as sbtListaClick for several rows. The codes are joined in the order the
        // indexes come back, so the script's 03,01 ends up as "01,03" when the presenter answers
        // in table order. This request has no title.
        kit::SearchRequest request;
        request.kind = kit::SearchKind::MultiPick;
        request.table = companies();
        if (const std::optional<QVector<int>> rows = kit::searchPresenter()->pickMany(request)) {
            QStringList codes;
            for (int row : *rows)
                codes.append(request.table.rows.at(row).at(0).trimmed());
            edtB->SetText(codes.join(QLatin1Char(',')));
        }
    }
};

namespace {

// Two code boxes with search buttons and one without; the second box refuses to be left holding
// "x".
const char *const searchFormDefinition = R"(object frmPesquisa: TfrmPesquisa
  Left = 0
  Top = 0
  Caption = 'Pesquisa'
  ClientHeight = 120
  ClientWidth = 300
  FormStyle = fsMDIChild
  Visible = True
  OnClose = FormClose
  object edtA: TEdit
    Left = 8
    Top = 8
    Width = 80
    Height = 21
    TabOrder = 0
  end
  object btnPesqA: TBtnPesquisa
    Left = 92
    Top = 8
    Width = 22
    Height = 21
    Associate = edtA
    OnClick = btnPesqAClick
  end
  object edtB: TEdit
    Left = 8
    Top = 36
    Width = 80
    Height = 21
    TabOrder = 1
    OnExit = edtBExit
  end
  object btnPesqB: TBtnPesquisa
    Left = 92
    Top = 36
    Width = 22
    Height = 21
    Associate = edtB
    OnClick = btnPesqBClick
  end
  object edtSolto: TEdit
    Left = 8
    Top = 64
    Width = 80
    Height = 21
    TabOrder = 2
  end
end
)";

} // namespace

// Screen for picks that name a code box instead of a button. The Associate lines in its definition
// tie btnPesqA to edtA and btnPesqB to edtB, which is how F2 in a box finds its search. edtSolto
// has no button, so a pick on it opens nothing.
class TfrmPesquisa : public TForm
{
    Q_OBJECT
public:
    explicit TfrmPesquisa(TComponent *owner)
        : TForm(owner)
    {
        FormReader reader(this);
        reader.read(QString::fromUtf8(searchFormDefinition), QStringLiteral("frmPesquisa"));
        reader.finish();
        VCL_MEMBER(edtA);
        VCL_MEMBER(edtB);
    }

    TEdit *edtA = nullptr;
    TEdit *edtB = nullptr;

public slots:
    void FormClose(QObject *, TCloseAction &Action) { Action = caFree; }
    void edtBExit(QObject *)
    {
        // The same refusal as in TfrmTeste. Here it serves the case where a pick on edtA cannot
        // move the focus out of edtB, so that edtB's own list must not open instead.
        if (edtB->Text() == QLatin1String("x")) {
            edtB->SetFocus();
            MensErro(QStringLiteral("Valor inválido"), true);
        }
    }
    void btnPesqAClick(QObject *) { pickInto(edtA, QStringLiteral("btnPesqA")); }
    void btnPesqBClick(QObject *) { pickInto(edtB, QStringLiteral("btnPesqB")); }

private:
    // Common path of both search buttons. It runs whether the list was opened by a pick on the
    // button, a pick on the box or F2, and it leaves the box alone when no row comes back.
    void pickInto(TEdit *box, const QString &button)
    {
        kit::SearchRequest request;
        request.title = QStringLiteral("Empresas");
        // The request carries the name of the button that asked, which the requests of TfrmTeste
        // do not. With two searches on one form, an answer meant for edtB must not be given to the
        // list of edtA.
        request.source = button;
        request.table = companies();
        if (const std::optional<int> row = kit::searchPresenter()->pickOne(request))
            box->SetText(request.table.rows.at(*row).at(0).trimmed());
    }
};

namespace {

// The host's main window on the offscreen platform, with a module folder that holds nothing,
// and the transcript of the runs made on it.
class Fixture
{
public:
    // Brings up a shown and active main window with the transcript attached to m_out. No form is
    // open yet; a test that needs one calls openForm().
    Fixture()
        : m_application(std::make_unique<TApplication>())
        , m_modules(std::make_unique<host::ModuleLoader>(m_emptyModules.path()))
        , m_window(std::make_unique<host::MainWindow>(m_modules.get(), host::screenCatalog()))
        , m_transcript(&m_out)
    {
        // The transcript already holds a pointer to the buffer but writes nothing until a run
        // starts, so the buffer only has to be open before the first run() call.
        m_out.open(QIODevice::ReadWrite);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // Focus events depend on an active window. A failed check inside a constructor would not
        // end the test that builds the fixture, so the result is kept and each test verifies it
        // first.
        ready = QTest::qWaitForWindowActive(m_window.get());
    }
    // Left to the compiler, members would go in reverse order of declaration, and m_window and
    // m_modules would be destroyed ahead of m_application. The explicit reset turns that round.
    ~Fixture()
    {
        // The forms go with the application object, before the window that frames them.
        m_application.reset();
    }

    // Creates a form through the application object, as a module would, and returns a pointer the
    // caller does not own: the form is gone after a close step or when the fixture ends. A name is
    // passed when two forms of one class are open and the transcript has to tell them apart.
    template<typename Form = TfrmTeste>
    Form *openForm(const QString &name = QString())
    {
        Form *form = nullptr;
        Application->CreateForm(form);
        if (!name.isEmpty())
            form->SetName(name);
        return form;
    }

    // Returns true when the script ran to its end and false when a step stopped it. Each call
    // makes a new runner but writes to the same transcript, so the events of several calls in one
    // test add up. A line that does not parse also ends as an error event, after its own step
    // event.
    bool run(const QString &script)
    {
        host::ScenarioRunner runner(m_window.get(), &m_transcript);
        return runner.run(host::parseScenario(script));
    }

    // Reads the transcript back as one JSON object per line. It parses the whole buffer on each
    // call, so a list fetched before a run does not show that run's events. The line break at the
    // end leaves an empty last piece, which is skipped.
    QList<QJsonObject> events() const
    {
        QList<QJsonObject> list;
        for (const QByteArray &line : m_out.data().split('\n')) {
            if (!line.isEmpty())
                list.append(QJsonDocument::fromJson(line).object());
        }
        return list;
    }

    // The transcript in short: "step 2", "message Texto abort", "focus edtA", "error ...".
    QStringList brief() const
    {
        // Kinds without a case of their own, such as state, go in by their bare name. That keeps
        // an unexpected event visible in a comparison instead of dropping it.
        QStringList lines;
        for (const QJsonObject &event : events()) {
            const QString kind = event.value(QLatin1String("event")).toString();
            // The number is the line in the script, counted from 1, and not a running count of
            // events.
            if (kind == QLatin1String("step"))
                lines.append(QStringLiteral("step %1").arg(event.value(QLatin1String("line")).toInt()));
            else if (kind == QLatin1String("message"))
                lines.append(
                    QStringLiteral("message %1%2")
                        .arg(event.value(QLatin1String("text")).toString(),
                             event.value(QLatin1String("abort")).toBool() ? QStringLiteral(" abort") : QString()));
            else if (kind == QLatin1String("focus"))
                lines.append(QStringLiteral("focus ") + event.value(QLatin1String("control")).toString());
            else if (kind == QLatin1String("error"))
                lines.append(QStringLiteral("error ") + event.value(QLatin1String("text")).toString());
            else
                lines.append(kind);
        }
        return lines;
    }

    // Searches from the end, so with several dump steps the latest one counts. Without any state
    // event the result is an empty object, and lookups in it give empty values rather than a
    // failure.
    QJsonObject lastState() const
    {
        const QList<QJsonObject> all = events();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->value(QLatin1String("event")).toString() == QLatin1String("state"))
                return *it;
        }
        return {};
    }

    // Looks at the very last event only, since an error ends the run and nothing may follow it.
    // The result is empty if the run ended on any other event, which lets the tests compare it
    // with an empty string to mean success.
    QString lastError() const
    {
        const QList<QJsonObject> all = events();
        return all.isEmpty() || all.last().value(QLatin1String("event")) != QLatin1String("error")
            ? QString()
            : all.last().value(QLatin1String("text")).toString();
    }

    // Whether the main window became active in time; the focus checks mean nothing without it.
    bool ready = false;

private:
    // The order of these members matters, as they are built from top to bottom: the folder must
    // exist before the loader is given its path, the loader before the window that uses it, and
    // the buffer before the transcript that points to it.
    QTemporaryDir m_emptyModules{TestApplication::scratchRoot() + QStringLiteral("/nomodules-XXXXXX")};
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<host::ModuleLoader> m_modules;
    std::unique_ptr<host::MainWindow> m_window;
    QBuffer m_out;
    host::Transcript m_transcript;
};

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
// Each run builds its own Fixture, so no form, focus or transcript carries over from one row to
// the next.
class tst_ScenarioRunner : public QObject
{
    Q_OBJECT
private slots:
    void stepThatCannotRunStopsTheRun_data();
    void stepThatCannotRunStopsTheRun();
    void messagesAreRecordedInOrderAndTheRunGoesOn();
    void applicationErrorStopsTheRun();
    void focusEventsFollowTheFocus();
    void typeReplacesTheText_data();
    void typeReplacesTheText();
    void typesAnyText_data();
    void typesAnyText();
    void dumpShape_data();
    void dumpShape();
    void windowStateSteps_data();
    void windowStateSteps();
    void pick_data();
    void pick();
    void closeMakesTheScreenBeforeActive();
    void pickThroughTheCodeBox_data();
    void pickThroughTheCodeBox();
    void pickAnsweringF2IsRecordedOnceAndTheRunGoesOn();
    void keyStepReachesShortcuts_data();
    void keyStepReachesShortcuts();
};

// Each row gives one step and the start of the error it must leave. withScreen tells whether a
// TfrmTeste is open when the step runs.
void tst_ScenarioRunner::stepThatCannotRunStopsTheRun_data()
{
    QTest::addColumn<bool>("withScreen");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown control") << true << "focus edtNada"
                                     << "unknown control 'edtNada' on frmTeste";
    // The form is found by name in other places, but a step may address only the controls on it,
    // so its own name is refused like any unknown one.
    QTest::newRow("the form is no control of itself") << true << "click frmTeste"
                                                      << "unknown control 'frmTeste' on frmTeste";
    QTest::newRow("hidden control") << true << "type edtOculto 1"
                                    << "control 'edtOculto' is not visible";
    // This error and the one for the unknown key come with a line number, because they are faults
    // of the script text and not of the screen.
    QTest::newRow("unknown step") << true << "press edtA"
                                  << "line 1: unknown step 'press'";
    QTest::newRow("modal window nobody answers") << true << "click sbtJanela"
                                                 << "a window opened that the script cannot answer: Janela solta";
    QTest::newRow("unknown key") << true << "key Hyper+X"
                                 << "line 1: unknown key 'Hyper+X'";
    QTest::newRow("no screen to dump") << false << "dump"
                                       << "no screen is open";
    QTest::newRow("no screen to close") << false << "close"
                                        << "no screen is open";
    QTest::newRow("no screen to focus in") << false << "focus edtA"
                                           << "no screen is open";
    // The two open steps fail at different stages: CTB99999 is not in the catalog, while CTB44300
    // is, and fails because the module folder of the fixture is empty.
    QTest::newRow("screen not in the catalog") << false << "open CTB99999"
                                               << "unknown screen 'CTB99999'";
    // The real text goes on with the folder, whose name differs from run to run. This is why the
    // test compares only the beginning of the error.
    QTest::newRow("module not in the module folder") << false << "open CTB44300"
                                                     << "Módulo PKG_CTB44300 não encontrado em";
}

void tst_ScenarioRunner::stepThatCannotRunStopsTheRun()
{
    QFETCH(bool, withScreen);
    QFETCH(QString, step);
    QFETCH(QString, error);

    Fixture fixture;
    QVERIFY(fixture.ready);
    if (withScreen)
        fixture.openForm();
    // The dump after the failing step is the probe: had the run gone on, it would add a step 2 and
    // further events, and the count of two below would not hold.
    QVERIFY(!fixture.run(step + QStringLiteral("\ndump\n")));
    const QStringList brief = fixture.brief();
    QCOMPARE(brief.size(), 2); // the step, its error, and nothing of the dump after it
    QCOMPARE(brief.at(0), QStringLiteral("step 1"));
    QVERIFY2(fixture.lastError().startsWith(error), qPrintable(fixture.lastError()));
}

void tst_ScenarioRunner::messagesAreRecordedInOrderAndTheRunGoesOn()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    // Step 1 moves the focus away from edtA, so that a change caused by the click would show. None
    // is expected: the speed button leaves the focus in medC. Step 3 then proves that the abort
    // ended the handler and not the run.
    QVERIFY(fixture.run(QStringLiteral("focus medC\nclick sbtMensagens\ntype edtB ok\n")));
    QCOMPARE(fixture.brief(),
             (QStringList{"step 1", "focus medC", "step 2", "message Primeira mensagem",
                          "message Segunda mensagem abort", "step 3", "focus edtB"}));
}

void tst_ScenarioRunner::applicationErrorStopsTheRun()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    QVERIFY(!fixture.run(QStringLiteral("click sbtErro\ndump\n")));
    QCOMPARE(fixture.brief(), (QStringList{"step 1", "error Falha no relatório"}));
}

void tst_ScenarioRunner::focusEventsFollowTheFocus()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    // The form opens with the focus in its first control. An exit handler that takes the focus
    // back keeps it where it was; a click into a disabled control does nothing.
    QVERIFY(
        fixture.run(QStringLiteral("focus edtA\nfocus edtB\nfocus edtB\nkey Tab\nclick rbtDois\ntype edtB x\nkey Tab\n"
                                   "key Backtab\nfocus edtDesligado\ntype edtB ok\nkey Tab\n")));
    // Steps 1 and 3 address the box that already has the focus, so they add no focus event. In
    // steps 7 and 8 edtB holds "x", and its exit handler answers Tab and Backtab alike with a
    // message and no move. Step 9 hits a disabled control, so edtB is not even left. Step 10
    // replaces "x" with "ok", and step 11 can then reach medC.
    QCOMPARE(fixture.brief(),
             (QStringList{"step 1", "step 2", "focus edtB", "step 3", "step 4", "focus medC", "step 5", "focus rbtDois",
                          "step 6", "focus edtB", "step 7", "message Valor inválido abort", "step 8",
                          "message Valor inválido abort", "step 9", "step 10", "step 11", "focus medC"}));
}

// before is put in the box directly, typed goes through the step, and after is what the dump must
// show.
void tst_ScenarioRunner::typeReplacesTheText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("replaces") << "edtA"
                              << "antigo"
                              << "novo"
                              << "novo";
    // One blank separates the control name from the text, and the rest belongs to the text. The
    // script line has two blanks after edtA here, and the second must arrive in the box, as must
    // the one at the end.
    QTest::newRow("keeps blanks") << "edtA"
                                  << ""
                                  << " a  b "
                                  << " a  b ";
    QTest::newRow("accents") << "edtA"
                             << ""
                             << "Comércio Ação"
                             << "Comércio Ação";
    QTest::newRow("beyond Latin-1") << "edtA"
                                    << ""
                                    << "€ 5"
                                    << "€ 5";
    // The step is then "type edtA " with nothing after the blank. It has to clear the box and not
    // count as a step without an argument.
    QTest::newRow("empty clears") << "edtA"
                                  << "antigo"
                                  << ""
                                  << "";
    // The mask 99.99 supplies the point, so the four digits 1234 read back as 12.34.
    QTest::newRow("masked") << "medC"
                            << ""
                            << "1234"
                            << "12.34";
}

void tst_ScenarioRunner::typeReplacesTheText()
{
    QFETCH(QString, control);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmTeste *form = fixture.openForm();
    // Sets the starting text through the property, without key events, so the typed step alone is
    // under test.
    form->FindComponent(control)->object()->setProperty("Text", before);
    QVERIFY(fixture.run(QStringLiteral("type %1 %2\ndump\n").arg(control, typed)));
    const QJsonObject state = fixture.lastState().value(QLatin1String("controls")).toObject().value(control).toObject();
    QCOMPARE(state.value(QLatin1String("text")).toString(), after);
    // This also guards the row that clears the box: a control absent from the dump would read as
    // empty text and pass the check above, but it would not read as focused.
    QCOMPARE(state.value(QLatin1String("focused")).toBool(), true);
}

// Rows for characters that are awkward to send as keys. A dropped character must not take its
// neighbours with it or cut the text short, so most rows have letters or digits on both sides.
void tst_ScenarioRunner::typesAnyText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // Control characters that no key types: a line edit drops them, as it does from a keyboard.
    const QList<char16_t> controls = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0c, 0x0e, 0x0f, 0x10, 0x11,
                                      0x12, 0x14, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1c, 0x1d, 0x1e, 0x1f, 0x7f, 0x85};
    // Some of these, such as form feed and U+0085, count as line breaks in other settings. The
    // script must still treat the line as one step, or the "b" after them would be lost.
    for (char16_t c : controls) {
        const QString typed = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        QTest::addRow("control U+%04X between letters", unsigned(c)) << "edtA" << typed << "ab";
    }
    // The string is built from a QChar because a NUL in a plain C string would end it. All three
    // positions are tried, since code that stops at the NUL would still pass when it comes last.
    QTest::newRow("NUL first") << "edtA" << QString(QChar(0)) + QStringLiteral("ab") << "ab";
    QTest::newRow("NUL in the middle") << "edtA" << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "ab";
    QTest::newRow("NUL last") << "edtA" << QStringLiteral("ab") + QChar(0) << "ab";
    QTest::newRow("control in a masked box")
        << "medC" << QStringLiteral("12") + QChar(1) + QStringLiteral("34") << "12.34";
    // The emoji is outside the 16-bit range and takes two QChars, D83D and DE00. They have to
    // reach the box as one character; half of the pair alone would not compare equal.
    QTest::newRow("emoji whole") << "edtA" << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F600b");
    QTest::newRow("emoji after accents") << "edtA" << QStringLiteral("Ação \U0001F4B0")
                                         << QStringLiteral("Ação \U0001F4B0");
    // Neither half of the pair may use up a digit position of the mask: 12 and 34 still fill it to
    // 12.34.
    QTest::newRow("emoji refused by a digit mask") << "medC"
                                                   << QStringLiteral("12\U0001F600"
                                                                     "34")
                                                   << "12.34";
    QTest::newRow("other scripts") << "edtA" << QStringLiteral("Ωμέγα 東京") << QStringLiteral("Ωμέγα 東京");
    // Backspace acts instead of being dropped: "ab" loses its b, then c follows, which gives "ac".
    // This is why it is not in the list of control characters above.
    QTest::newRow("backspace is still its key") << "edtA" << QStringLiteral("ab\bc") << "ac";
}

void tst_ScenarioRunner::typesAnyText()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    // The check prints the runner's own error on failure, as a bare false would not tell which
    // character the step tripped over.
    QVERIFY2(fixture.run(QStringLiteral("type %1 %2\ndump\n").arg(control, typed)), qPrintable(fixture.lastError()));
    const QJsonObject state = fixture.lastState().value(QLatin1String("controls")).toObject().value(control).toObject();
    QCOMPARE(state.value(QLatin1String("text")).toString(), after);
    // The step is recorded as written, whatever it holds.
    QCOMPARE(fixture.events().constFirst().value(QLatin1String("text")).toString(),
             QStringLiteral("type %1 %2").arg(control, typed));
}

// keys is the exact set of entries a control has in the dump, and values holds just the entries a
// row cares about.
void tst_ScenarioRunner::dumpShape_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantMap>("values");

    // QJsonObject::keys() returns its keys sorted, so these lists must stay in alphabetical order
    // to compare equal.
    const QStringList common = {"class", "enabled", "focused", "visible"};
    const QStringList withText = {"class", "enabled", "focused", "text", "visible"};
    const QStringList withChecked = {"checked", "class", "enabled", "focused", "visible"};
    QTest::newRow("edit") << "edtA"
                          << "TEdit" << withText
                          << QVariantMap{{"text", "abc"}, {"enabled", true}, {"visible", true}, {"focused", true}};
    // An untouched masked box is expected to dump as empty text, without the fixed point of its
    // mask.
    QTest::newRow("masked edit") << "medC"
                                 << "TMaskEdit" << withText << QVariantMap{{"text", ""}, {"focused", false}};
    QTest::newRow("checked radio") << "rbtUm"
                                   << "TRadioButton" << withChecked << QVariantMap{{"checked", true}};
    QTest::newRow("unchecked radio") << "rbtDois"
                                     << "TRadioButton" << withChecked << QVariantMap{{"checked", false}};
    QTest::newRow("label") << "lblTitulo"
                           << "TLabel" << common << QVariantMap{{"visible", true}};
    QTest::newRow("speed button") << "sbtMensagens"
                                  << "TSpeedButton" << common << QVariantMap{{"focused", false}};
    // Hidden and disabled controls stay in the dump with their flags off, although a type step
    // would refuse the hidden one.
    QTest::newRow("hidden edit") << "edtOculto"
                                 << "TEdit" << withText << QVariantMap{{"visible", false}};
    QTest::newRow("disabled edit") << "edtDesligado"
                                   << "TEdit" << withText << QVariantMap{{"enabled", false}, {"visible", true}};
}

void tst_ScenarioRunner::dumpShape()
{
    QFETCH(QString, control);
    QFETCH(QString, className);
    QFETCH(QStringList, keys);
    QFETCH(QVariantMap, values);

    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    // The typed step gives the edit row its text "abc" and its focus; the other controls stay as
    // the form definition made them.
    QVERIFY(fixture.run(QStringLiteral("type edtA abc\ndump\n")));
    const QJsonObject state = fixture.lastState();
    QCOMPARE(state.keys(), (QStringList{"controls", "event", "form", "windowState"}));
    QCOMPARE(state.value(QLatin1String("form")).toString(), QStringLiteral("frmTeste"));
    QCOMPARE(state.value(QLatin1String("windowState")).toString(), QStringLiteral("normal"));
    const QJsonObject controls = state.value(QLatin1String("controls")).toObject();
    QCOMPARE(controls.size(), 13); // every control of the form, the form itself left out
    const QJsonObject shape = controls.value(control).toObject();
    QCOMPARE(shape.keys(), keys);
    QCOMPARE(shape.value(QLatin1String("class")).toString(), className);
    // Compares only what the row lists, so an entry that is not listed is checked for its presence
    // through keys but not for its value.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(shape.value(it.key()).toVariant(), it.value());
}

void tst_ScenarioRunner::windowStateSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("windowState");

    QTest::newRow("minimize") << "minimize"
                              << "minimized";
    QTest::newRow("maximize") << "maximize"
                              << "maximized";
    QTest::newRow("restore after minimize") << "minimize\nrestore"
                                            << "normal";
    QTest::newRow("restore after maximize") << "maximize\nrestore"
                                            << "normal";
}

// Steps may hold several script lines, and the dump is added as the last one, so the state is read
// after the whole sequence.
void tst_ScenarioRunner::windowStateSteps()
{
    QFETCH(QString, steps);
    QFETCH(QString, windowState);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmTeste *form = fixture.openForm();
    QVERIFY(fixture.run(steps + QStringLiteral("\ndump\n")));
    QCOMPARE(fixture.lastState().value(QLatin1String("windowState")).toString(), windowState);
    // Checks the live form as well as the transcript, so a dump that merely repeated the last
    // requested step would not be enough.
    QCOMPARE(host::windowStateName(form), windowState);
    // The focus leaves with a minimised window and comes back to the same control: no move.
    QVERIFY2(!fixture.brief().join(QLatin1Char(',')).contains(QLatin1String("focus")),
             qPrintable(fixture.brief().join(QLatin1Char(','))));
}

// edtA and edtB are the texts expected in the two boxes after the run, and an empty error means
// that the run must succeed. A lone "-" in place of the code cancels the list.
void tst_ScenarioRunner::pick_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("edtA");
    QTest::addColumn<QString>("edtB");
    QTest::addColumn<QString>("error");

    QTest::newRow("one code") << "pick sbtLista 02"
                              << "02"
                              << ""
                              << "";
    QTest::newRow("code padded in the table") << "pick sbtLista 03"
                                              << "03"
                                              << ""
                                              << "";
    QTest::newRow("cancel") << "pick sbtLista -"
                            << ""
                            << ""
                            << "";
    // The script names 03 before 01, but the boxes are ticked in the list, so the result follows
    // the table: "01,03".
    QTest::newRow("several codes, table order") << "pick sbtVarios 03,01"
                                                << ""
                                                << "01,03"
                                                << "";
    QTest::newRow("several, cancelled") << "pick sbtVarios -"
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("code not in the list") << "pick sbtLista 09"
                                          << ""
                                          << ""
                                          << "pick sbtLista: no row with code 09 in the list";
    // One bad code spoils the whole pick: 01 is in the list, yet edtB must stay empty rather than
    // receive half of the answer.
    QTest::newRow("one of several not in the list") << "pick sbtVarios 01,09"
                                                    << ""
                                                    << ""
                                                    << "pick sbtVarios: no row with code 09 in the list";
    QTest::newRow("two codes for a single pick") << "pick sbtLista 01,02"
                                                 << ""
                                                 << ""
                                                 << "pick sbtLista: the list takes one code, not 01,02";
    // The click itself works and shows its messages, but the step promised an answer to a list
    // that did not open, and this is an error too.
    QTest::newRow("button that opens no list") << "pick sbtMensagens 01"
                                               << ""
                                               << ""
                                               << "pick sbtMensagens: no list opened";
    // The step has no answer to give, so the list may not wait for one. The error names the list
    // by the title of its request.
    QTest::newRow("list opened by a plain click") << "click sbtLista"
                                                  << ""
                                                  << ""
                                                  << "a search list opened outside a pick step: Empresas";
}

void tst_ScenarioRunner::pick()
{
    QFETCH(QString, steps);
    QFETCH(QString, edtA);
    QFETCH(QString, edtB);
    QFETCH(QString, error);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmTeste *form = fixture.openForm();
    const bool ok = fixture.run(steps + QStringLiteral("\ndump\n"));
    // On success the dump leaves a state event last, so lastError() is empty; on failure the dump
    // is not reached and the error stays last. Both checks therefore agree for each row.
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(fixture.lastError(), error);
    QCOMPARE(form->edtA->Text(), edtA);
    QCOMPARE(form->edtB->Text(), edtB);
}

void tst_ScenarioRunner::closeMakesTheScreenBeforeActive()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    fixture.openForm();
    // A QPointer, because the first close step deletes this form and a plain pointer would be left
    // dangling. The name given here sets it apart from the first form in the dumps.
    QPointer<TfrmTeste> second = fixture.openForm(QStringLiteral("frmSegunda"));
    QVERIFY(fixture.run(QStringLiteral("dump\nclose\ndump\nclose\n")));
    // The form must be gone by the time run() returns, so a deletion put off to a later event loop
    // would fail here.
    QVERIFY(!second);
    QStringList forms;
    for (const QJsonObject &event : fixture.events()) {
        if (event.value(QLatin1String("event")) == QLatin1String("state"))
            forms.append(event.value(QLatin1String("form")).toString());
    }
    // The first dump sees the form opened last. After it closes, the older form has to be the
    // active one without any step that selects it, or the second dump would have no screen or the
    // wrong one.
    QCOMPARE(forms, (QStringList{"frmSegunda", "frmTeste"}));
    QVERIFY(Application->FindComponent(QStringLiteral("frmTeste")) == nullptr);
}

// Rows without F2 let the pick step open the list through the box. In the F2 rows the key step
// opens it, and the pick on the following line only supplies the answer.
void tst_ScenarioRunner::pickThroughTheCodeBox_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("edtA");
    QTest::addColumn<QString>("edtB");
    QTest::addColumn<QString>("error");

    QTest::newRow("pick names the code box") << "pick edtA 02"
                                             << "02"
                                             << ""
                                             << "";
    QTest::newRow("pick names the code box that has the focus") << "focus edtA\npick edtA 03"
                                                                << "03"
                                                                << ""
                                                                << "";
    QTest::newRow("pick names the other box") << "focus edtA\npick edtB 01"
                                              << ""
                                              << "01"
                                              << "";
    QTest::newRow("pick cancels from the code box") << "pick edtA -"
                                                    << ""
                                                    << ""
                                                    << "";
    // The list opens, and needs its answer, while step 2 is still running. The runner therefore
    // has to take the answer from step 3 before that step's turn comes.
    QTest::newRow("F2 answered by the next pick of the box") << "focus edtA\nkey F2\npick edtA 02"
                                                             << "02"
                                                             << ""
                                                             << "";
    // The button and the box it is associated with are two names for the same search, so either
    // may answer.
    QTest::newRow("F2 answered by the pick of its button") << "focus edtA\nkey F2\npick btnPesqA 01"
                                                           << "01"
                                                           << ""
                                                           << "";
    QTest::newRow("F2 then a cancelling pick") << "focus edtA\nkey F2\npick edtA -"
                                               << ""
                                               << ""
                                               << "";
    QTest::newRow("F2 with no pick after it") << "focus edtA\nkey F2\ndump"
                                              << ""
                                              << ""
                                              << "a search list opened outside a pick step: Empresas";
    // A pick does follow, but for the search of edtB. It must not answer the list of edtA, or code
    // 01 would land in the wrong box.
    QTest::newRow("F2 followed by the pick of another box") << "focus edtA\nkey F2\npick edtB 01"
                                                            << ""
                                                            << ""
                                                            << "a search list opened outside a pick step: Empresas";
    // The error speaks of the pick and not of the key, as the wrong code stands in the pick step.
    QTest::newRow("F2 answered by a code the list lacks") << "focus edtA\nkey F2\npick edtA 09"
                                                          << ""
                                                          << ""
                                                          << "pick edtA: no row with code 09 in the list";
    // The focus stays in edtB: F2 must not open edtB's own search in its place.
    QTest::newRow("box that cannot be entered opens nothing") << "type edtB x\npick edtA 02"
                                                              << ""
                                                              << "x"
                                                              << "pick edtA: no list opened";
    QTest::newRow("box without a search button") << "pick edtSolto 01"
                                                 << ""
                                                 << ""
                                                 << "pick edtSolto: no list opened";
}

void tst_ScenarioRunner::pickThroughTheCodeBox()
{
    QFETCH(QString, steps);
    QFETCH(QString, edtA);
    QFETCH(QString, edtB);
    QFETCH(QString, error);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmPesquisa *form = fixture.openForm<TfrmPesquisa>();
    const bool ok = fixture.run(steps + QStringLiteral("\n"));
    // The error text is compared before the result, so that a failing row shows what the runner
    // reported and not just a wrong bool.
    QCOMPARE(fixture.lastError(), error);
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(form->edtA->Text(), edtA);
    QCOMPARE(form->edtB->Text(), edtB);
}

void tst_ScenarioRunner::pickAnsweringF2IsRecordedOnceAndTheRunGoesOn()
{
    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmPesquisa *form = fixture.openForm<TfrmPesquisa>();
    QVERIFY2(fixture.run(QStringLiteral("focus edtA\nkey F2\npick edtA 02\ntype edtB ok\n")),
             qPrintable(fixture.lastError()));
    // Focus is in edtA from the start, so step 1 adds nothing. Step 3 is recorded once, at its own
    // turn, although its code was used during step 2, and it must not open the list again.
    QCOMPARE(fixture.brief(), (QStringList{"step 1", "step 2", "step 3", "step 4", "focus edtB"}));
    QCOMPARE(form->edtA->Text(), QStringLiteral("02"));
    QCOMPARE(form->edtB->Text(), QStringLiteral("ok"));
}

// The two places need different shortcut contexts: on the screen the action works while the focus
// is inside the form, and on the main window it works from anywhere in that window.
void tst_ScenarioRunner::keyStepReachesShortcuts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("onTheScreen"); // else on the main window

    QTest::newRow("Ctrl+letter on the screen") << "Ctrl+K" << QKeySequence(Qt::CTRL | Qt::Key_K) << true;
    QTest::newRow("function key on the screen") << "F5" << QKeySequence(Qt::Key_F5) << true;
    QTest::newRow("Alt+letter on the main window") << "Alt+Q" << QKeySequence(Qt::ALT | Qt::Key_Q) << false;
}

void tst_ScenarioRunner::keyStepReachesShortcuts()
{
    QFETCH(QString, key);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, onTheScreen);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmTeste *form = fixture.openForm();
    // The form is framed inside the main window, so its window() is the main window and not the
    // form itself.
    QWidget *owner = onTheScreen ? static_cast<QWidget *>(form) : form->window();
    // The action lives on the stack but has a parent that would delete it. Being declared after
    // the fixture, it is destroyed first and detaches from the parent, so it is not deleted twice.
    QAction action(owner);
    action.setShortcut(shortcut);
    action.setShortcutContext(onTheScreen ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    owner->addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    // The keys go to the focused box; the shortcut takes them before the box would.
    QVERIFY(fixture.run(QStringLiteral("type edtA abc\nkey %1\n").arg(key)));
    // Exactly one: a key sent twice, or delivered both as a shortcut and as a plain key press,
    // would show up here or in the text check below.
    QCOMPARE(triggered, 1);
    QCOMPARE(form->edtA->Text(), QStringLiteral("abc"));
}

// Provides main(). The .moc include after it is needed because classes with Q_OBJECT are defined
// in this source file and not in a header.
QTEST_MAIN(tst_ScenarioRunner)
#include "tst_scenariorunner.moc"
