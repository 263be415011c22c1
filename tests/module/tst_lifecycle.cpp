// The module's entry point and the single screen instance: creation, restore, close, counter.
#include <common/testapplication.h>

#include <QMdiSubWindow>
#include <QtTest>
#include <kit/adoibstringfield.h>
#include <kit/btnpesquisa.h>
#include <kit/dtmdbgeral.h>
#include <kit/kitsettings.h>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>
#include <vcl/radiobutton.h>

// Each test gets its own application and a module initialised once by init(), and cleanup() undoes
// both. The created flag, the screen pointer and the history filter are globals of the module, not
// of this class, so a test that changes the initialisation level has to bring it back to one
// before it ends.
class tst_Lifecycle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondCallRestoresTheSameInstance_data();
    void secondCallRestoresTheSameInstance();
    void closeThenOpenGivesFreshDefaultsAndKeepsHistory();
    void failedCreationLeavesFlagClear();
    void counterActsOnlyAtTheEnds();
    void masksComeFromConfigurationAtCreation();

private:
    int openScreens() const;
    std::unique_ptr<TestApplication> app;
};

int tst_Lifecycle::openScreens() const
{
    // A closed window is deleted through a posted event, and no event loop runs between the steps
    // of a test. Without this delivery a screen already closed would still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int count = 0;
    for (QMdiSubWindow *window : app->mainWindow()->findChildren<QMdiSubWindow *>()) {
        // Other kinds of sub-window in the main window are passed over; only those holding this
        // screen count.
        if (qobject_cast<TfrmLancSemCodGer *>(window->widget()))
            ++count;
    }
    return count;
}

void tst_Lifecycle::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    Initialize();
}

void tst_Lifecycle::cleanup()
{
    // Tests that closed the screen themselves, or whose creation failed, leave the flag clear and
    // skip this.
    if (boStCriado && frmLancSemCodGer)
        frmLancSemCodGer->Close();
    // The order matters: the screen's pending deletion is delivered while the application still
    // exists, then the module is finalised, and the application goes last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Finalize();
    app.reset();
}

void tst_Lifecycle::secondCallRestoresTheSameInstance_data()
{
    QTest::addColumn<TWindowState>("stateBefore");
    QTest::newRow("normal") << TForm::wsNormal;
    QTest::newRow("minimised") << TForm::wsMinimized;
    QTest::newRow("maximised") << TForm::wsMaximized;
}

void tst_Lifecycle::secondCallRestoresTheSameInstance()
{
    QFETCH(TWindowState, stateBefore);
    IniProc();
    QVERIFY(boStCriado);
    TfrmLancSemCodGer *first = frmLancSemCodGer;
    QVERIFY(first->isFormVisible());
    first->SetWindowState(stateBefore);
    QCOMPARE(first->WindowState(), stateBefore);

    // With the flag set, the entry point shows the existing screen instead of building one. It
    // brings a minimised or a maximised window alike back to normal and makes it the active one.
    IniProc();
    QCOMPARE(frmLancSemCodGer, first);
    QCOMPARE(openScreens(), 1);
    QCOMPARE(first->WindowState(), TForm::wsNormal);
    QCOMPARE(app->mainWindow()->findChild<QMdiArea *>()->activeSubWindow(), first->subWindow());
    QCOMPARE(first->Caption(), QStringLiteral("Lançamento sem Lançamento Centro de Custo"));
}

void tst_Lifecycle::closeThenOpenGivesFreshDefaultsAndKeepsHistory()
{
    IniProc();
    TfrmLancSemCodGer *first = frmLancSemCodGer;
    // The guarded pointer turns null when the screen is destroyed. The plain pointer does not, so
    // first must not be used after Close().
    QPointer<TfrmLancSemCodGer> watch(first);
    first->edtCdEmpresa->SetText(QStringLiteral("01"));
    first->rbtLista->SetChecked(true);
    stHist = QStringLiteral("0001,0007");

    first->Close();
    QVERIFY(!boStCriado);
    // This has to come before the check of watch: openScreens() delivers the deferred deletion
    // that actually destroys the screen.
    QCOMPARE(openScreens(), 0);
    QVERIFY(watch.isNull()); // released, not hidden

    IniProc();
    QVERIFY(boStCriado);
    QCOMPARE(openScreens(), 1);
    QVERIFY(frmLancSemCodGer->edtCdEmpresa->Text().isEmpty());
    QVERIFY(frmLancSemCodGer->rbtTodos->Checked());
    QVERIFY(!frmLancSemCodGer->btnLista->isEnabled());
    QCOMPARE(stHist, QStringLiteral("0001,0007")); // the module's, not the screen's
}

void tst_Lifecycle::failedCreationLeavesFlagClear()
{
    // Without the shared data module the queries' references cannot resolve.
    delete dtmDBGeral;
    // The exception has to reach the caller, and the flag has to stay clear; otherwise the next
    // call would try to show a screen that was never finished. cleanup() relies on the same flag
    // to skip Close().
    QVERIFY_THROWS_EXCEPTION(std::exception, IniProc());
    QVERIFY(!boStCriado);
    QCOMPARE(openScreens(), 0);
}

void tst_Lifecycle::counterActsOnlyAtTheEnds()
{
    // init() ran the first initialisation; a second one only counts.
    IniProc();
    QVERIFY(boStCriado);
    // The levels run 1 from init(), 2 here, 1 and 0 after the two Finalize() calls, 1 again from
    // the last Initialize(), and 0 in cleanup().
    Initialize();
    QVERIFY(boStCriado);
    stHist = QStringLiteral("0002");
    Finalize(); // back to one level: not the last
    QCOMPARE(stHist, QStringLiteral("0002"));
    frmLancSemCodGer->Close();
    Finalize(); // the last: empties the filter
    QVERIFY(stHist.isEmpty());
    Initialize(); // cleanup() finalises once more
}

void tst_Lifecycle::masksComeFromConfigurationAtCreation()
{
    // Stored before IniProc() because the masks are taken when the screen is created. Both account
    // edits and the query's account field must end up with the same one.
    kit::settings().setValue(QStringLiteral("pictures/ContCtbl"), QStringLiteral("99.99;1;_"));
    kit::settings().sync();
    IniProc();
    QCOMPARE(frmLancSemCodGer->medContIni->EditMask(), QStringLiteral("99.99;1;_"));
    QCOMPARE(frmLancSemCodGer->medContFim->EditMask(), QStringLiteral("99.99;1;_"));
    QCOMPARE(frmLancSemCodGer->qryContCtblCDCONTCTBL->EditMask(), QStringLiteral("99.99;1;_"));
    kit::settings().remove(QStringLiteral("pictures/ContCtbl"));
}

QTEST_MAIN(tst_Lifecycle)
#include "tst_lifecycle.moc"
