// The runner's click against a mouse's: the same steps on the screen, once as scenario steps and
// once as the window system's key and mouse events, leave the same state behind.
#include <common/testapplication.h>

#include <host/mainwindow.h>
#include <host/moduleloader.h>
#include <host/scenario/formstate.h>
#include <host/scenario/scenariorunner.h>
#include <host/scenario/scenarioscript.h>
#include <host/scenario/transcript.h>
#include <host/screencatalog.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/application.h>

namespace {

// The screen open in the host's main window on a fresh demo database.
class Session
{
public:
    // A constructor cannot return a failure, so it leaves the reason in error and stops. The
    // caller has to check error before it uses form.
    Session()
        : m_app(std::make_unique<TestApplication>())
        , m_modules(m_emptyModules.path())
        , m_window(&m_modules, host::screenCatalog())
    {
        if (!m_app->isReady()) {
            error = m_app->error();
            return;
        }
        m_window.resize(1024, 720);
        m_window.show();
        // Without an active window the controls get no keyboard focus, and the test is about where
        // the focus ends up.
        QApplication::setActiveWindow(&m_window);
        if (!QTest::qWaitForWindowActive(&m_window)) {
            error = QStringLiteral("the main window did not become active");
            return;
        }
        // The module's entry points are called directly, in the order the loader keeps: Initialize
        // first, then the procedure that opens the screen and sets frmLancSemCodGer.
        Initialize();
        IniProc();
        form = frmLancSemCodGer;
        if (!form)
            error = QStringLiteral("IniProc opened no screen");
    }
    ~Session()
    {
        // The screen may already be gone, so both the flag and the pointer are checked before it
        // is closed.
        if (boStCriado && frmLancSemCodGer)
            frmLancSemCodGer->Close();
        // Carries out pending deferred deletions now, so that a closed form is destroyed before
        // Finalize and before the window that holds it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Finalize();
    }

    host::MainWindow *window() { return &m_window; }
    TestApplication *app() { return m_app.get(); }
    // Null when the form has no such control. The form itself must be open.
    QWidget *control(const char *name) const { return form->findChild<QWidget *>(QLatin1String(name)); }

    // A left click as the window system delivers it, at the control's centre.
    void mouseClick(const char *name)
    {
        QWidget *widget = control(name);
        QVERIFY2(widget, name);
        // mapTo needs the window to be an ancestor of the control, which holds because the screen
        // sits inside the main window.
        const QPoint at = widget->mapTo(&m_window, widget->rect().center());
        // Sent to the window and not to the control, so Qt itself finds the widget under the
        // point, as with a real mouse.
        QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    TfrmLancSemCodGer *form = nullptr;
    QString error;

private:
    // The order of the members matters: the folder comes first because the loader is built from
    // its path, and the loader comes before the window that points to it. The folder stays empty
    // because the screen is opened without the loader.
    QTemporaryDir m_emptyModules{TestApplication::scratchRoot() + QStringLiteral("/nomodules-XXXXXX")};
    std::unique_ptr<TestApplication> m_app;
    host::ModuleLoader m_modules;
    host::MainWindow m_window;
};

// What one way of driving the screen leaves behind, in a form that can be compared after its
// session has ended.
struct Outcome
{
    QJsonObject controls;
    QStringList messages;
};

} // namespace

class tst_RunnerClick : public QObject
{
    Q_OBJECT
private slots:
    void aRefusedClickIsTheSameByScriptAndByMouse_data();
    void aRefusedClickIsTheSameByScriptAndByMouse();
};

void tst_RunnerClick::aRefusedClickIsTheSameByScriptAndByMouse_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("listChecked");
    QTest::addColumn<QStringList>("messages");

    const QString list = QStringLiteral("rbtLista");
    // Company 77 is not in the demo data. Leaving its field is refused with a message, so the
    // focus stays there and the radio button is not checked.
    QTest::newRow("an unknown company keeps the focus and the click")
        << QStringLiteral("77") << list << QStringLiteral("edtCdEmpresa") << false
        << QStringList{QStringLiteral("Empresa não cadastrada.")};
    QTest::newRow("a known company lets the click through")
        << QStringLiteral("1") << list << list << true << QStringList();
}

void tst_RunnerClick::aRefusedClickIsTheSameByScriptAndByMouse()
{
    QFETCH(QString, company);
    QFETCH(QString, clicked);
    QFETCH(QString, focused);
    QFETCH(bool, listChecked);
    QFETCH(QStringList, messages);

    Outcome byScript;
    {
        // The session lives in this block only, so its window, screen and database are gone before
        // the mouse run opens its own from the same starting point.
        Session session;
        QVERIFY2(session.error.isEmpty(), qPrintable(session.error));
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        host::Transcript transcript(&out);
        {
            host::ScenarioRunner runner(session.window(), &transcript);
            // The two values are filled in by a single arg() call, so a percent sign inside one
            // could not be taken for a place mark. For company 1 the script reads "type
            // edtCdEmpresa 1", "click rbtLista", "dump".
            QVERIFY(runner.run(
                host::parseScenario(QStringLiteral("type edtCdEmpresa %1\nclick %2\ndump\n").arg(company, clicked))));
        }
        // The transcript holds one JSON object per line. The empty piece after the last line break
        // parses to an empty object and matches neither event.
        for (const QByteArray &line : out.data().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QLatin1String("event")) == QLatin1String("message"))
                byScript.messages.append(event.value(QLatin1String("text")).toString());
            else if (event.value(QLatin1String("event")) == QLatin1String("state"))
                byScript.controls = event.value(QLatin1String("controls")).toObject();
        }
    }

    Outcome byMouse;
    {
        Session session;
        QVERIFY2(session.error.isEmpty(), qPrintable(session.error));
        session.mouseClick("edtCdEmpresa");
        // Selects the present content so that the typed company replaces it instead of being added
        // to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), company);
        session.mouseClick(qPrintable(clicked));
        QCoreApplication::processEvents();
        // Takes the same "controls" object that the script's dump writes, so the two can be
        // compared directly.
        byMouse.controls = host::formState(session.form).value(QLatin1String("controls")).toObject();
        byMouse.messages = session.app()->messages()->texts();
    }

    // A missing control or field gives an undefined value, which toBool() turns into false.
    const auto at = [](const QJsonObject &controls, const QString &name, const char *field) {
        return controls.value(name).toObject().value(QLatin1String(field));
    };
    // Both outcomes are first held against the expected values. Comparing them only with each
    // other would let two equally wrong results pass.
    for (const Outcome *outcome : {&byMouse, &byScript}) {
        QCOMPARE(outcome->messages, messages);
        QVERIFY(at(outcome->controls, focused, "focused").toBool());
        QCOMPARE(at(outcome->controls, QStringLiteral("rbtLista"), "checked").toBool(), listChecked);
        // The two radio buttons exclude each other, and btnLista is enabled only together with
        // rbtLista.
        QCOMPARE(at(outcome->controls, QStringLiteral("rbtTodos"), "checked").toBool(), !listChecked);
        QCOMPARE(at(outcome->controls, QStringLiteral("btnLista"), "enabled").toBool(), listChecked);
    }
    // Prints both states in full before the comparison below fails, since they show which control
    // differs.
    if (byScript.controls != byMouse.controls) {
        qWarning("by script: %s", QJsonDocument(byScript.controls).toJson(QJsonDocument::Compact).constData());
        qWarning("by mouse:  %s", QJsonDocument(byMouse.controls).toJson(QJsonDocument::Compact).constData());
    }
    QCOMPARE(byScript.controls, byMouse.controls);
}

QTEST_MAIN(tst_RunnerClick)
#include "tst_runnerclick.moc"
