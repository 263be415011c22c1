// The class library's focus semantics on a real form: leaving a control runs its OnExit, and
// the next control only counts as entered once that handler has returned without aborting and
// without moving the focus elsewhere. Leaving the window runs no exit at all.
#include <common/testapplication.h>

#include <QLineEdit>
#include <QtTest>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/form.h>
#include <vcl/vclexception.h>

class TfrmFoco : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", CONTABIL_SOURCE_DIR "/tests/vcl/data/focusform.dfm")
public:
    using TForm::TForm;

    // What edtA's exit handler does.
    enum class ExitOfA { Passes, Aborts, TakesTheFocusBackAndAborts, MovesTheFocusToC };
    Q_ENUM(ExitOfA)

    ExitOfA exitOfA = ExitOfA::Passes;
    QStringList log;

    TEdit *edit(const char *name) { return dynamic_cast<TEdit *>(FindComponent(QLatin1String(name))); }

public slots:
    void edtAEnter(QObject *) { log.append(QStringLiteral("enter A")); }
    void edtBEnter(QObject *) { log.append(QStringLiteral("enter B")); }
    void edtCEnter(QObject *) { log.append(QStringLiteral("enter C")); }
    void edtBExit(QObject *) { log.append(QStringLiteral("exit B")); }
    void edtCExit(QObject *) { log.append(QStringLiteral("exit C")); }
    void edtAExit(QObject *)
    {
        log.append(QStringLiteral("exit A"));
        switch (exitOfA) {
        case ExitOfA::Passes: return;
        case ExitOfA::Aborts: Abort();
        case ExitOfA::TakesTheFocusBackAndAborts: edit("edtA")->SetFocus(); Abort();
        case ExitOfA::MovesTheFocusToC: edit("edtC")->SetFocus(); return;
        }
    }
};

class tst_Focus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void leavingByTab_data();
    void leavingByTab();
    void leavingTheWindowRunsNoExit();

private:
    std::unique_ptr<TestApplication> app;
    std::unique_ptr<TfrmFoco> form;
};

void tst_Focus::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    TfrmFoco *created = nullptr;
    Application->CreateForm(created);
    form.reset(created);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(app->mainWindow()));
    form->edit("edtA")->SetFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form->edit("edtA"));
    QCOMPARE(form->log, QStringList{"enter A"});
    form->log.clear();
}

void tst_Focus::cleanup()
{
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

void tst_Focus::leavingByTab_data()
{
    QTest::addColumn<TfrmFoco::ExitOfA>("exitOfA");
    QTest::addColumn<QStringList>("log");     // the handlers run by Tab on edtA
    QTest::addColumn<QString>("focus");       // where the focus stands then
    QTest::addColumn<QString>("active");      // the control the form counts as entered
    QTest::addColumn<QString>("click");       // the control clicked next
    QTest::addColumn<QStringList>("thenLog"); // the handlers that click runs

    QTest::newRow("an exit that passes enters the next control")
        << TfrmFoco::ExitOfA::Passes << QStringList{"exit A", "enter B"} << "edtB"
        << "edtB"
        << "edtC" << QStringList{"exit B", "enter C"};
    // The focus stays where Qt put it, but edtA is still the entered control: leaving the
    // box the focus stands in runs edtA's exit again.
    QTest::newRow("an exit that aborts leaves the next control unentered")
        << TfrmFoco::ExitOfA::Aborts << QStringList{"exit A"} << "edtB"
        << "edtA"
        << "edtC" << QStringList{"exit A"};
    QTest::newRow("an exit that takes the focus back and aborts")
        << TfrmFoco::ExitOfA::TakesTheFocusBackAndAborts << QStringList{"exit A"} << "edtA"
        << "edtA"
        << "edtB" << QStringList{"exit A"};
    // Moved on purpose, the focus counts where the handler put it, without an OnEnter; neither
    // edtB's handlers nor edtC's run.
    QTest::newRow("an exit that moves the focus elsewhere")
        << TfrmFoco::ExitOfA::MovesTheFocusToC << QStringList{"exit A"} << "edtC"
        << "edtC"
        << "edtB" << QStringList{"exit C", "enter B"};
}

void tst_Focus::leavingByTab()
{
    QFETCH(TfrmFoco::ExitOfA, exitOfA);
    QFETCH(QStringList, log);
    QFETCH(QString, focus);
    QFETCH(QString, active);
    QFETCH(QString, click);
    QFETCH(QStringList, thenLog);
    form->exitOfA = exitOfA;

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(form->log, log);
    QCOMPARE(QApplication::focusWidget(), form->edit(focus.toLatin1().constData()));
    QVERIFY(form->ActiveControl());
    QCOMPARE(form->ActiveControl()->Name(), active);

    form->log.clear();
    QTest::mouseClick(form->edit(click.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(form->log, thenLog);
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_Focus::leavingTheWindowRunsNoExit()
{
    QLineEdit elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), &elsewhere);
    QCOMPARE(form->log, QStringList());

    // Coming back is no entry either: edtA was never left.
    form->activate();
    QTRY_COMPARE(QApplication::focusWidget(), form->edit("edtA"));
    QCOMPARE(form->log, QStringList());
    QCOMPARE(form->ActiveControl(), form->edit("edtA"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(form->log, (QStringList{"exit A", "enter B"}));
}

QTEST_MAIN(tst_Focus)
#include "tst_focus.moc"
