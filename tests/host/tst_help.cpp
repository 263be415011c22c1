// F1 on a screen opens its help topic in the host's help window; a topic without a page says so.
#include <common/recordingpresenters.h>
#include <common/testapplication.h>

#include <host/helpwindow.h>
#include <host/host.h>
#include <host/mainwindow.h>
#include <host/windowsystem.h>

#include "demodatabase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <kit/messages.h>
#include <screen/cli_ctb44300.h>
#include <vcl/application.h>
#include <vcl/edit.h>
#include <vcl/maskedit.h>

// Each test drives a live host through its main window and checks what F1 leaves behind: a help
// page or a recorded message. The demo database is built once and shared, while init starts a new
// host on it for each test and each data row, opens the screen and keeps pointers to the form and
// the message recorder. These pointers are valid only until cleanup destroys the host, so no test
// carries changes to a form over to the next.
class tst_Help : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void f1InABoxOpensTheScreensPage_data();
    void f1InABoxOpensTheScreensPage();
    void pageNamesEveryMessageOfTheScreen();
    void topicWithoutAPageSaysSo();
    void controlsOwnTopicWinsOverTheScreens();
    void windowsCarryTheApplicationIcon();

private:
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Members are destroyed in reverse order, so the folder with the database outlives a host that
    // is still open.
    QTemporaryDir m_dir{TestApplication::scratchRoot() + QStringLiteral("/help-XXXXXX")};
    QString m_database;
    std::unique_ptr<host::Host> m_host;
    // Borrowed: init hands the presenter itself to Application and keeps only this pointer to read
    // the recorded messages.
    RecordingMessagePresenter *m_messages = nullptr;
    TfrmLancSemCodGer *m_form = nullptr;
};

void tst_Help::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_database = m_dir.filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> created = db::createSqliteDemo(m_database);
    QVERIFY2(created, qPrintable(created.error()));
}

void tst_Help::init()
{
    host::HostOptions options;
    options.databaseUrl = QStringLiteral("sqlite:") + m_database;
    options.moduleDir = QStringLiteral(CONTABIL_MODULE_DIR);
    m_host = std::make_unique<host::Host>(options);
    m_host->createApplication();
    // The raw pointer is taken before the move, which leaves the local one empty. The presenter
    // goes in after createApplication, because Application must exist, and before start, so it is
    // in place during start-up too.
    auto messages = std::make_unique<RecordingMessagePresenter>();
    m_messages = messages.get();
    Application->setMessagePresenter(std::move(messages));
    const host::Result<> started = m_host->start();
    QVERIFY2(started, qPrintable(started.error()));
    host::MainWindow *window = m_host->mainWindow();
    window->show();
    QApplication::setActiveWindow(window);
    // Qt reports a focus widget only while a window of the program is active; without this wait
    // focused() could be null in the tests.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(window->openScreen(QStringLiteral("CTB44300")));
    m_form = qobject_cast<TfrmLancSemCodGer *>(window->mdiArea()->activeSubWindow()->widget());
    QVERIFY(m_form);
}

void tst_Help::cleanup()
{
    // Both pointers lead to objects of the host's run, so they are cleared before it goes.
    m_form = nullptr;
    m_messages = nullptr;
    m_host.reset();
}

void tst_Help::f1InABoxOpensTheScreensPage_data()
{
    // The value is an object name, looked up with findChild on the form.
    QTest::addColumn<QString>("box");
    QTest::newRow("company code") << "edtCdEmpresa";
    QTest::newRow("final account") << "medContFim";
    QTest::newRow("initial date") << "depInicial";
}

void tst_Help::f1InABoxOpensTheScreensPage()
{
    QFETCH(QString, box);
    auto *widget = m_form->findChild<QWidget *>(box);
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
    // Focus may arrive only after further events, so the check retries. F1 then goes to the focus
    // widget, as a real key press would.
    QTRY_COMPARE(focused(), widget);
    QTest::keyClick(focused(), Qt::Key_F1);

    host::HelpWindow *help = m_host->mainWindow()->helpWindow();
    QVERIFY(help);
    QCOMPARE(help->objectName(), QStringLiteral("frmAjuda"));
    QVERIFY(help->isVisible());
    QCOMPARE(help->topic(), 1060055);
    const QString text = help->browser()->toPlainText();
    QVERIFY2(text.startsWith(QStringLiteral("Lançamento sem Lançamento Centro de Custo")), qPrintable(text.left(200)));
    QVERIFY(help->windowTitle().contains(QStringLiteral("CTB44300")));
    QVERIFY(m_messages->shown.isEmpty());
    // The screen keeps its entries: F1 is no exit from the box.
    QVERIFY(m_form->isVisible());
}

void tst_Help::pageNamesEveryMessageOfTheScreen()
{
    m_host->mainWindow()->showHelp(m_form->HelpContext());
    const QString text = m_host->mainWindow()->helpWindow()->browser()->toPlainText().simplified();
    for (const char *key : {"Emp_Cad", "Emp_Inf", "DtIni_Inf", "DtFim_Inf", "Dt_Inv", "Cont_Cad", "ContIni_Inf",
                            "ContFim_Inf", "ContI_MContF", "Hist_NCad", "Hist_Inf"}) {
        const QString message = m_form->msgPadrao->Msg(QString::fromLatin1(key));
        QVERIFY2(text.contains(message), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(key), message)));
    }
    for (const char *phrase : {"Nenhum lançamento encontrado para os parâmetros informados.", "Página N de M", "F2",
                               "Não há empresa cadastrada.", "Não há conta contábil cadastrada.", "Data inválida."})
        QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
}

void tst_Help::topicWithoutAPageSaysSo()
{
    // The topic is set on the form and the box has none of its own, so F1 in the box falls back to
    // 4242.
    m_form->SetHelpContext(4242);
    QTest::mouseClick(m_form->edtCdEmpresa, Qt::LeftButton);
    QTest::keyClick(focused(), Qt::Key_F1);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("Não há página de ajuda para o tópico 4242."));
    QVERIFY(!m_messages->shown.first().abort);
    const host::HelpWindow *help = m_host->mainWindow()->helpWindow();
    // Both states are accepted: a help window that was never made and one that is hidden.
    QVERIFY(!help || !help->isVisible());
}

void tst_Help::controlsOwnTopicWinsOverTheScreens()
{
    // Only this box gets topic 77; the form keeps 1060055, which the second half of the test
    // relies on.
    m_form->medContIni->SetHelpContext(77);
    QTest::mouseClick(m_form->medContIni, Qt::LeftButton);
    QTest::keyClick(focused(), Qt::Key_F1);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, QStringLiteral("Não há página de ajuda para o tópico 77."));

    // Its neighbour has no topic of its own: the screen's page opens.
    QTest::mouseClick(m_form->medContFim, Qt::LeftButton);
    QTest::keyClick(focused(), Qt::Key_F1);
    QVERIFY(m_host->mainWindow()->helpWindow());
    QCOMPARE(m_host->mainWindow()->helpWindow()->topic(), 1060055);
}

// Not Qt's logo: the screen's frame, the main window and the help window show the application's icon.
void tst_Help::windowsCarryTheApplicationIcon()
{
    // QIcon has no comparison, so the icons are drawn at 16 by 16 and compared as images, pixel by
    // pixel.
    const QImage expected = host::applicationIcon().pixmap(QSize(16, 16)).toImage();
    QVERIFY(!expected.isNull());
    // A page is shown first so that there is a help window to put in the list.
    m_host->mainWindow()->showHelp(1060055);
    const QList<QWidget *> windows{m_host->mainWindow(), m_host->mainWindow()->mdiArea()->activeSubWindow(),
                                   m_host->mainWindow()->helpWindow()};
    for (QWidget *window : windows)
        QCOMPARE(window->windowIcon().pixmap(QSize(16, 16)).toImage(), expected);
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
