// The scenario runner: script parsing, steps on real widgets, the transcript it writes, and the
// `contabil --script` command end to end.
#include <common/testapplication.h>

#include <host/formstate.h>
#include <host/mainwindow.h>
#include <host/moduleloader.h>
#include <host/scenariorunner.h>
#include <host/scenarioscript.h>
#include <host/screencatalog.h>
#include <host/transcript.h>

#include "demodatabase.h"

#include <QBuffer>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <kit/kitroutines.h>
#include <kit/searchpresenter.h>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/form.h>
#include <vcl/formreader.h>
#include <vcl/vclexception.h>

using Kind = host::ScenarioStep::Kind;

namespace {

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

kit::SearchTable companies()
{
    kit::SearchTable table;
    table.columns = {{QStringLiteral("Código")}, {QStringLiteral("Nome")}};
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
    void FormClose(QObject *, TCloseAction &Action) { Action = caFree; }
    void edtBExit(QObject *)
    {
        if (edtB->Text() == QLatin1String("x")) {
            edtB->SetFocus();
            MensErro(QStringLiteral("Valor inválido"), true);
        }
    }
    void sbtMensagensClick(QObject *)
    {
        MensErro(QStringLiteral("Primeira mensagem"), false);
        MensErro(QStringLiteral("Segunda mensagem"), true);
        MensErro(QStringLiteral("nunca mostrada"), false);
    }
    void sbtErroClick(QObject *) { throw Exception(QStringLiteral("Falha no relatório")); }
    // A dialog of its own, past the presenters: nobody would answer it in a scenario.
    void sbtJanelaClick(QObject *)
    {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Janela solta"));
        dialog.exec();
    }
    void sbtListaClick(QObject *)
    {
        kit::SearchRequest request;
        request.title = QStringLiteral("Empresas");
        request.table = companies();
        if (const std::optional<int> row = kit::searchPresenter()->pickOne(request))
            edtA->SetText(request.table.rows.at(*row).at(0).trimmed());
    }
    void sbtVariosClick(QObject *)
    {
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

// The host's main window on the offscreen platform, with a module folder that holds nothing,
// and the transcript of the runs made on it.
class Fixture
{
public:
    Fixture()
        : m_application(std::make_unique<TApplication>())
        , m_modules(std::make_unique<host::ModuleLoader>(m_emptyModules.path()))
        , m_window(std::make_unique<host::MainWindow>(m_modules.get(), host::screenCatalog()))
        , m_transcript(&m_out)
    {
        m_out.open(QIODevice::ReadWrite);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ready = QTest::qWaitForWindowActive(m_window.get());
    }
    ~Fixture()
    {
        // The forms go with the application object, before the window that frames them.
        m_application.reset();
    }

    TfrmTeste *openForm(const QString &name = QString())
    {
        TfrmTeste *form = nullptr;
        Application->CreateForm(form);
        if (!name.isEmpty())
            form->SetName(name);
        return form;
    }

    bool run(const QString &script)
    {
        host::ScenarioRunner runner(m_window.get(), &m_transcript);
        return runner.run(host::parseScenario(script));
    }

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
        QStringList lines;
        for (const QJsonObject &event : events()) {
            const QString kind = event.value(QLatin1String("event")).toString();
            if (kind == QLatin1String("step"))
                lines.append(QStringLiteral("step %1").arg(event.value(QLatin1String("line")).toInt()));
            else if (kind == QLatin1String("message"))
                lines.append(QStringLiteral("message %1%2").arg(event.value(QLatin1String("text")).toString(),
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

    QJsonObject lastState() const
    {
        const QList<QJsonObject> all = events();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->value(QLatin1String("event")).toString() == QLatin1String("state"))
                return *it;
        }
        return {};
    }

    QString lastError() const
    {
        const QList<QJsonObject> all = events();
        return all.isEmpty() || all.last().value(QLatin1String("event")) != QLatin1String("error")
                   ? QString()
                   : all.last().value(QLatin1String("text")).toString();
    }

    bool ready = false;

private:
    QTemporaryDir m_emptyModules{TestApplication::scratchRoot() + QStringLiteral("/nomodules-XXXXXX")};
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<host::ModuleLoader> m_modules;
    std::unique_ptr<host::MainWindow> m_window;
    QBuffer m_out;
    host::Transcript m_transcript;
};

QString contabilBinary()
{
    return QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil");
}

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real executable headless, with settings and data folders of its own.
ProcessResult runContabil(const QStringList &arguments, const QString &home,
                          const QStringList &extraEnvironment = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &entry : extraEnvironment)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(contabilBinary(), arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QList<QJsonObject> jsonLines(const QByteArray &data)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : data.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {}; // not JSON Lines: the caller sees an empty transcript
        list.append(document.object());
    }
    return list;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class tst_ScenarioRunner : public QObject
{
    Q_OBJECT
private slots:
    void parsesSteps_data();
    void parsesSteps();
    void skipsBlankAndCommentLinesKeepingLineNumbers();
    void parsesKeys_data();
    void parsesKeys();

    void stepThatCannotRunStopsTheRun_data();
    void stepThatCannotRunStopsTheRun();
    void messagesAreRecordedInOrderAndTheRunGoesOn();
    void applicationErrorStopsTheRun();
    void focusEventsFollowTheFocus();
    void typeReplacesTheText_data();
    void typeReplacesTheText();
    void dumpShape_data();
    void dumpShape();
    void windowStateSteps_data();
    void windowStateSteps();
    void pick_data();
    void pick();
    void closeMakesTheScreenBeforeActive();

    void commandLine_data();
    void commandLine();
    void passwordNeverAppears();
    void endToEndThroughTheModule();
};

void tst_ScenarioRunner::parsesSteps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("error");

    QTest::newRow("open") << "open CTB44300" << int(Kind::Open) << "CTB44300" << "" << QStringList() << "";
    QTest::newRow("focus") << "focus edtA" << int(Kind::Focus) << "edtA" << "" << QStringList() << "";
    QTest::newRow("type keeps the rest of the line") << "type edtA  Comércio  Ltda " << int(Kind::Type) << "edtA"
                                                     << " Comércio  Ltda " << QStringList() << "";
    QTest::newRow("type without text clears") << "type edtA" << int(Kind::Type) << "edtA" << "" << QStringList() << "";
    QTest::newRow("key") << "key Alt+X" << int(Kind::Key) << "Alt+X" << "" << QStringList() << "";
    QTest::newRow("click") << "click sbtPrint" << int(Kind::Click) << "sbtPrint" << "" << QStringList() << "";
    QTest::newRow("pick codes") << "pick btnLista 01, 03" << int(Kind::Pick) << "btnLista" << ""
                                << QStringList{"01", "03"} << "";
    QTest::newRow("pick cancel") << "pick btnLista -" << int(Kind::Pick) << "btnLista" << "" << QStringList() << "";
    QTest::newRow("indented") << "   dump" << int(Kind::Dump) << "" << "" << QStringList() << "";
    QTest::newRow("windows line end") << "minimize\r" << int(Kind::Minimize) << "" << "" << QStringList() << "";

    QTest::newRow("unknown step") << "press edtA" << int(Kind::Invalid) << "" << "" << QStringList() << "unknown step 'press'";
    QTest::newRow("step words are lower case") << "Dump" << int(Kind::Invalid) << "" << "" << QStringList() << "unknown step 'Dump'";
    QTest::newRow("focus without name") << "focus" << int(Kind::Invalid) << "" << "" << QStringList()
                                        << "step 'focus' needs a control name";
    QTest::newRow("open without code") << "open " << int(Kind::Invalid) << "" << "" << QStringList()
                                       << "step 'open' needs a screen code";
    QTest::newRow("click with two names") << "click a b" << int(Kind::Invalid) << "a" << "" << QStringList()
                                          << "step 'click' takes one argument, not 'a b'";
    QTest::newRow("dump with argument") << "dump all" << int(Kind::Invalid) << "" << "" << QStringList()
                                        << "step 'dump' takes no argument";
    QTest::newRow("unknown key") << "key F13" << int(Kind::Invalid) << "F13" << "" << QStringList() << "unknown key 'F13'";
    QTest::newRow("pick without codes") << "pick btnLista" << int(Kind::Invalid) << "btnLista" << "" << QStringList()
                                        << "step 'pick' needs the codes to pick, or '-' to cancel";
    QTest::newRow("pick with an empty code") << "pick btnLista 01,,02" << int(Kind::Invalid) << "btnLista" << ""
                                             << QStringList{"01"} << "empty code in '01,,02'";
}

void tst_ScenarioRunner::parsesSteps()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QStringList, codes);
    QFETCH(QString, error);

    const QList<host::ScenarioStep> steps = host::parseScenario(line);
    QCOMPARE(steps.size(), 1);
    const host::ScenarioStep &step = steps.constFirst();
    QCOMPARE(int(step.kind), kind);
    QCOMPARE(step.name, name);
    QCOMPARE(step.argument, argument);
    QCOMPARE(step.codes, codes);
    QCOMPARE(step.error, error);
    QCOMPARE(step.line, 1);
}

void tst_ScenarioRunner::skipsBlankAndCommentLinesKeepingLineNumbers()
{
    const QList<host::ScenarioStep> steps =
        host::parseScenario(QStringLiteral("# opens the screen\n\nopen CTB44300\r\n   \n  # indented comment\ndump\n"));
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).line, 3);
    QCOMPARE(steps.at(0).text, QStringLiteral("open CTB44300"));
    QCOMPARE(steps.at(1).line, 6);
    QCOMPARE(int(steps.at(1).kind), int(Kind::Dump));
}

void tst_ScenarioRunner::parsesKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Tab") << "Tab" << true << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Backtab") << "Backtab" << true << int(Qt::Key_Backtab) << int(Qt::NoModifier);
    QTest::newRow("Enter is the main Return key") << "Enter" << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Escape") << "Escape" << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Delete") << "Delete" << true << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Backspace") << "Backspace" << true << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Down") << "Down" << true << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("Up") << "Up" << true << int(Qt::Key_Up) << int(Qt::NoModifier);
    QTest::newRow("F1") << "F1" << true << int(Qt::Key_F1) << int(Qt::NoModifier);
    QTest::newRow("F12") << "F12" << true << int(Qt::Key_F12) << int(Qt::NoModifier);
    QTest::newRow("Alt+X") << "Alt+X" << true << int(Qt::Key_X) << int(Qt::AltModifier);
    QTest::newRow("Alt+x") << "Alt+x" << true << int(Qt::Key_X) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+P") << "Ctrl+P" << true << int(Qt::Key_P) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+F5") << "Ctrl+Shift+F5" << true << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("F0") << "F0" << false << 0 << 0;
    QTest::newRow("F13") << "F13" << false << 0 << 0;
    QTest::newRow("unknown modifier") << "Hyper+X" << false << 0 << 0;
    QTest::newRow("modifier alone") << "Alt+" << false << 0 << 0;
    QTest::newRow("word") << "Enterprise" << false << 0 << 0;
}

void tst_ScenarioRunner::parsesKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<host::ScriptKey> key = host::parseKey(text);
    QCOMPARE(key.has_value(), valid);
    if (!valid)
        return;
    QTEST(int(key->key), "key");
    QTEST(int(key->modifiers.toInt()), "modifiers");
}

void tst_ScenarioRunner::stepThatCannotRunStopsTheRun_data()
{
    QTest::addColumn<bool>("withScreen");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown control") << true << "focus edtNada" << "unknown control 'edtNada' on frmTeste";
    QTest::newRow("the form is no control of itself") << true << "click frmTeste" << "unknown control 'frmTeste' on frmTeste";
    QTest::newRow("hidden control") << true << "type edtOculto 1" << "control 'edtOculto' is not visible";
    QTest::newRow("unknown step") << true << "press edtA" << "line 1: unknown step 'press'";
    QTest::newRow("modal window nobody answers") << true << "click sbtJanela"
                                                 << "a window opened that the script cannot answer: Janela solta";
    QTest::newRow("unknown key") << true << "key Hyper+X" << "line 1: unknown key 'Hyper+X'";
    QTest::newRow("no screen to dump") << false << "dump" << "no screen is open";
    QTest::newRow("no screen to close") << false << "close" << "no screen is open";
    QTest::newRow("no screen to focus in") << false << "focus edtA" << "no screen is open";
    QTest::newRow("screen not in the catalog") << false << "open CTB99999" << "unknown screen 'CTB99999'";
    QTest::newRow("module not in the module folder") << false << "open CTB44300" << "Módulo PKG_CTB44300 não encontrado em";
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
    QVERIFY(fixture.run(QStringLiteral("focus medC\nclick sbtMensagens\ntype edtB ok\n")));
    QCOMPARE(fixture.brief(), (QStringList{"step 1", "focus medC", "step 2", "message Primeira mensagem",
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
    QVERIFY(fixture.run(QStringLiteral("focus edtA\nfocus edtB\nfocus edtB\nkey Tab\nclick rbtDois\ntype edtB x\nkey Tab\n"
                                       "key Backtab\nfocus edtDesligado\ntype edtB ok\nkey Tab\n")));
    QCOMPARE(fixture.brief(), (QStringList{"step 1", "step 2", "focus edtB", "step 3", "step 4", "focus medC", "step 5",
                                           "focus rbtDois", "step 6", "focus edtB", "step 7",
                                           "message Valor inválido abort", "step 8", "message Valor inválido abort",
                                           "step 9", "step 10", "step 11", "focus medC"}));
}

void tst_ScenarioRunner::typeReplacesTheText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("replaces") << "edtA" << "antigo" << "novo" << "novo";
    QTest::newRow("keeps blanks") << "edtA" << "" << " a  b " << " a  b ";
    QTest::newRow("accents") << "edtA" << "" << "Comércio Ação" << "Comércio Ação";
    QTest::newRow("beyond Latin-1") << "edtA" << "" << "€ 5" << "€ 5";
    QTest::newRow("empty clears") << "edtA" << "antigo" << "" << "";
    QTest::newRow("masked") << "medC" << "" << "1234" << "12.34";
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
    form->FindComponent(control)->object()->setProperty("Text", before);
    QVERIFY(fixture.run(QStringLiteral("type %1 %2\ndump\n").arg(control, typed)));
    const QJsonObject state = fixture.lastState().value(QLatin1String("controls")).toObject().value(control).toObject();
    QCOMPARE(state.value(QLatin1String("text")).toString(), after);
    QCOMPARE(state.value(QLatin1String("focused")).toBool(), true);
}

void tst_ScenarioRunner::dumpShape_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QVariantMap>("values");

    const QStringList common = {"class", "enabled", "focused", "visible"};
    const QStringList withText = {"class", "enabled", "focused", "text", "visible"};
    const QStringList withChecked = {"checked", "class", "enabled", "focused", "visible"};
    QTest::newRow("edit") << "edtA" << "TEdit" << withText
                          << QVariantMap{{"text", "abc"}, {"enabled", true}, {"visible", true}, {"focused", true}};
    QTest::newRow("masked edit") << "medC" << "TMaskEdit" << withText << QVariantMap{{"text", ""}, {"focused", false}};
    QTest::newRow("checked radio") << "rbtUm" << "TRadioButton" << withChecked << QVariantMap{{"checked", true}};
    QTest::newRow("unchecked radio") << "rbtDois" << "TRadioButton" << withChecked << QVariantMap{{"checked", false}};
    QTest::newRow("label") << "lblTitulo" << "TLabel" << common << QVariantMap{{"visible", true}};
    QTest::newRow("speed button") << "sbtMensagens" << "TSpeedButton" << common << QVariantMap{{"focused", false}};
    QTest::newRow("hidden edit") << "edtOculto" << "TEdit" << withText << QVariantMap{{"visible", false}};
    QTest::newRow("disabled edit") << "edtDesligado" << "TEdit" << withText << QVariantMap{{"enabled", false}, {"visible", true}};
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
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QCOMPARE(shape.value(it.key()).toVariant(), it.value());
}

void tst_ScenarioRunner::windowStateSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("windowState");

    QTest::newRow("minimize") << "minimize" << "minimized";
    QTest::newRow("maximize") << "maximize" << "maximized";
    QTest::newRow("restore after minimize") << "minimize\nrestore" << "normal";
    QTest::newRow("restore after maximize") << "maximize\nrestore" << "normal";
}

void tst_ScenarioRunner::windowStateSteps()
{
    QFETCH(QString, steps);
    QFETCH(QString, windowState);

    Fixture fixture;
    QVERIFY(fixture.ready);
    TfrmTeste *form = fixture.openForm();
    QVERIFY(fixture.run(steps + QStringLiteral("\ndump\n")));
    QCOMPARE(fixture.lastState().value(QLatin1String("windowState")).toString(), windowState);
    QCOMPARE(host::windowStateName(form), windowState);
    // The focus leaves with a minimised window and comes back to the same control: no move.
    QVERIFY2(!fixture.brief().join(QLatin1Char(',')).contains(QLatin1String("focus")), qPrintable(fixture.brief().join(QLatin1Char(','))));
}

void tst_ScenarioRunner::pick_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("edtA");
    QTest::addColumn<QString>("edtB");
    QTest::addColumn<QString>("error");

    QTest::newRow("one code") << "pick sbtLista 02" << "02" << "" << "";
    QTest::newRow("code padded in the table") << "pick sbtLista 03" << "03" << "" << "";
    QTest::newRow("cancel") << "pick sbtLista -" << "" << "" << "";
    QTest::newRow("several codes, table order") << "pick sbtVarios 03,01" << "" << "01,03" << "";
    QTest::newRow("several, cancelled") << "pick sbtVarios -" << "" << "" << "";
    QTest::newRow("code not in the list") << "pick sbtLista 09" << "" << "" << "pick sbtLista: no row with code 09 in the list";
    QTest::newRow("one of several not in the list") << "pick sbtVarios 01,09" << "" << ""
                                                    << "pick sbtVarios: no row with code 09 in the list";
    QTest::newRow("two codes for a single pick") << "pick sbtLista 01,02" << "" << ""
                                                 << "pick sbtLista: the list takes one code, not 01,02";
    QTest::newRow("button that opens no list") << "pick sbtMensagens 01" << "" << "" << "pick sbtMensagens: no list opened";
    QTest::newRow("list opened by a plain click") << "click sbtLista" << "" << ""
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
    QPointer<TfrmTeste> second = fixture.openForm(QStringLiteral("frmSegunda"));
    QVERIFY(fixture.run(QStringLiteral("dump\nclose\ndump\nclose\n")));
    QVERIFY(!second);
    QStringList forms;
    for (const QJsonObject &event : fixture.events()) {
        if (event.value(QLatin1String("event")) == QLatin1String("state"))
            forms.append(event.value(QLatin1String("form")).toString());
    }
    QCOMPARE(forms, (QStringList{"frmSegunda", "frmTeste"}));
    QVERIFY(Application->FindComponent(QStringLiteral("frmTeste")) == nullptr);
}

void tst_ScenarioRunner::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastError");

    QTest::newRow("script that cannot be read") << QStringList{"--script", "@missing"} << QByteArray() << 1
                                                << "cannot read the script";
    QTest::newRow("database that cannot open") << QStringList{"--database", "sqlite:@dir/nada.sqlite"} << QByteArray("dump\n") << 1
                                               << "Não foi possível abrir o banco de dados: ";
    QTest::newRow("address of no known kind") << QStringList{"--database", "oracle://x/y"} << QByteArray("dump\n") << 1
                                              << "Não foi possível abrir o banco de dados: ";
    QTest::newRow("empty script") << QStringList() << QByteArray("# nothing\n") << 0 << "";
    QTest::newRow("unknown step") << QStringList() << QByteArray("bogus\n") << 1 << "line 1: unknown step 'bogus'";
}

void tst_ScenarioRunner::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QString, lastError);

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/cli-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, script));
    if (!arguments.contains(QLatin1String("--script")))
        arguments << QStringLiteral("--script") << scriptPath;
    arguments.replaceInStrings(QStringLiteral("@missing"), dir.filePath(QStringLiteral("missing.txt")));
    arguments.replaceInStrings(QStringLiteral("@dir"), dir.path());
    arguments << QStringLiteral("--modules") << QStringLiteral(CONTABIL_MODULE_DIR);

    const ProcessResult result = runContabil(arguments, dir.path());
    QCOMPARE(result.exitCode, exitCode);
    const QList<QJsonObject> events = jsonLines(result.out);
    QVERIFY2(!events.isEmpty(), result.out.constData());
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", exitCode == 0}}));
    if (!lastError.isEmpty()) {
        QVERIFY(events.size() >= 2);
        const QJsonObject error = events.at(events.size() - 2);
        QCOMPARE(error.value(QLatin1String("event")).toString(), QStringLiteral("error"));
        QVERIFY2(error.value(QLatin1String("text")).toString().startsWith(lastError),
                 qPrintable(error.value(QLatin1String("text")).toString()));
    }
}

void tst_ScenarioRunner::passwordNeverAppears()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/password-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(scriptPath, "dump\n"));
    // A server that is not there: the failure names the database, never the password.
    const ProcessResult result = runContabil(
        {"--script", scriptPath, "--database", "postgresql://contador@127.0.0.1:1/contabil"}, dir.path(),
        {QStringLiteral("CONTABIL_DB_PASSWORD=s3gr3d0-do-teste")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.contains("Não foi possível abrir o banco de dados"));
    QVERIFY(!result.out.contains("s3gr3d0-do-teste"));
    QVERIFY(!result.err.contains("s3gr3d0-do-teste"));
}

void tst_ScenarioRunner::endToEndThroughTheModule()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/endtoend-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("script.txt"));
    const QString outPath = dir.filePath(QStringLiteral("transcript.jsonl"));
    QVERIFY(writeFile(scriptPath, "# company lookup\nopen CTB44300\ntype edtCdEmpresa 1\nkey Tab\ndump\n"));

    const ProcessResult result = runContabil({"--script", scriptPath, "--out", outPath, "--modules", CONTABIL_MODULE_DIR}, dir.path());
    QFile out(outPath);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray transcript = out.readAll();
    QVERIFY2(result.exitCode == 0, transcript.constData());
    QVERIFY(result.out.isEmpty()); // the transcript went to the file

    const QList<QJsonObject> events = jsonLines(transcript);
    QVERIFY(events.size() >= 6);
    QCOMPARE(events.first(), (QJsonObject{{"event", "step"}, {"line", 2}, {"text", "open CTB44300"}}));
    QCOMPARE(events.at(1), (QJsonObject{{"event", "focus"}, {"control", "edtCdEmpresa"}}));
    QCOMPARE(events.last(), (QJsonObject{{"event", "done"}, {"ok", true}}));

    const QJsonObject state = events.at(events.size() - 2);
    QCOMPARE(state.value(QLatin1String("event")).toString(), QStringLiteral("state"));
    QCOMPARE(state.value(QLatin1String("form")).toString(), QStringLiteral("frmLancSemCodGer"));
    const QJsonObject controls = state.value(QLatin1String("controls")).toObject();
    QCOMPARE(controls.value(QLatin1String("edtCdEmpresa")).toObject().value(QLatin1String("text")).toString(), QStringLiteral("01"));
    QCOMPARE(controls.value(QLatin1String("edtNmEmpresa")).toObject().value(QLatin1String("text")).toString(),
             QStringLiteral("Comércio Exemplo Ltda"));
}

QTEST_MAIN(tst_ScenarioRunner)
#include "tst_scenariorunner.moc"
