// The one door from Qt into handlers: an abort ends the action silently, any other error is
// shown once, and nothing unwinds into the event loop.
#include <common/testapplication.h>

#include <QtTest>
#include <kit/kitroutines.h>
#include <stdexcept>
#include <vcl/application.h>
#include <vcl/dispatcher.h>
#include <vcl/form.h>
#include <vcl/speedbutton.h>
#include <vcl/vclexception.h>

// A form whose handlers leave in three ways: by an abort, by a standard exception, and by a
// message followed by an abort. None of them returns normally, so the test can tell only from the
// counter that a click arrived.
class TfrmDispatch : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", CONTABIL_SOURCE_DIR "/tests/vcl/data/dispatchform.dfm")
public:
    using TForm::TForm;
    // Raised before each handler throws, so it counts the calls begun.
    int calls = 0;
public slots:
    void btnAbortaClick(QObject *)
    {
        ++calls;
        Abort();
    }
    void btnFalhaClick(QObject *)
    {
        ++calls;
        throw std::runtime_error("falha no tratador");
    }
    void btnMensagemClick(QObject *)
    {
        ++calls;
        MensErro(QStringLiteral("Empresa deve ser informada."), true);
    }
};

// Two tests call the dispatcher directly and one goes through real button clicks. QtTest runs
// init() and cleanup() around each data row, so the message counts start from a new
// TestApplication.
class tst_Dispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exceptions_data();
    void exceptions();
    void nestedFailureIsShownOnceAndTheOuterCallGoesOn();
    void userClicks_data();
    void userClicks();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_Dispatch::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

void tst_Dispatch::cleanup()
{
    // Objects handed to deleteLater() are normally deleted by the event loop, which isn't running
    // here. Sending these events by hand deletes them while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

using Thrower = void (*)();
// Lets a plain function pointer serve as a column. The rows wrap each lambda in Thrower(...)
// because the table takes the type of what it is given and would not convert a lambda by itself.
Q_DECLARE_METATYPE(Thrower)

void tst_Dispatch::exceptions_data()
{
    QTest::addColumn<Thrower>("call");
    QTest::addColumn<QString>("text"); // empty: nothing shown
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("abort");
    QTest::newRow("nothing thrown") << Thrower([] {}) << QString() << false << false;
    QTest::newRow("EAbort") << Thrower([] { throw EAbort(); }) << QString() << false << false;
    QTest::newRow("Abort()") << Thrower([] { Abort(); }) << QString() << false << false;
    QTest::newRow("std::runtime_error") << Thrower([] { throw std::runtime_error("disk full"); })
                                        << QStringLiteral("disk full") << true << false;
    QTest::newRow("class library error") << Thrower([] { throw EDatabaseError(QStringLiteral("Conexão perdida.")); })
                                         << QStringLiteral("Conexão perdida.") << true << false;
    // An int carries no text, so a fixed message stands in for it.
    QTest::newRow("not an exception class")
        << Thrower([] { throw 42; }) << QStringLiteral("Erro desconhecido.") << true << false;
    // The message is shown by MensErro; the abort that follows adds nothing.
    QTest::newRow("MensErro with abort") << Thrower([] { MensErro(QStringLiteral("Data inválida."), true); })
                                         << QStringLiteral("Data inválida.") << false << true;
}

void tst_Dispatch::exceptions()
{
    QFETCH(Thrower, call);
    QFETCH(QString, text);
    QFETCH(bool, error);
    QFETCH(bool, abort);
    // Has to be announced before the call. QtTest also fails the row if the announced warning
    // never comes, so this checks that the error is logged.
    if (error)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Unhandled error: ") + text));
    bool ranInside = false;
    vcl::dispatch([&] {
        // Recorded before call(), since nothing after a throw would run.
        ranInside = vcl::isDispatching();
        call();
    });
    QVERIFY(ranInside);
    QVERIFY(!vcl::isDispatching()); // left balanced, even after a throw
    const auto &shown = app->messages()->shown;
    if (text.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(app->messages()->texts().join(QLatin1Char('|'))));
        return;
    }
    // The size is checked first; a mismatch leaves the test before first() is used on an empty
    // list.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, text);
    QCOMPARE(shown.first().error, error);
    QCOMPARE(shown.first().abort, abort);
}

// Each inner dispatch deals with its own exception, so the outer function runs on. Of the two
// inner calls only the failure leaves a message, the abort none.
void tst_Dispatch::nestedFailureIsShownOnceAndTheOuterCallGoesOn()
{
    QTest::ignoreMessage(QtWarningMsg, "Unhandled error: inner");
    bool outerFinished = false;
    vcl::dispatch([&] {
        vcl::dispatch([] { throw std::runtime_error("inner"); });
        vcl::dispatch([] { Abort(); });
        // Still true after two inner calls have ended, so a plain flag cleared by the inner one
        // would fail here. A failed QVERIFY returns only from the lambda, and outerFinished then
        // stays false.
        QVERIFY(vcl::isDispatching());
        outerFinished = true;
    });
    QVERIFY(outerFinished);
    QCOMPARE(app->messages()->shown.size(), 1);
    QCOMPARE(app->messages()->shown.first().text, QStringLiteral("inner"));
    QVERIFY(app->messages()->shown.first().error);
}

void tst_Dispatch::userClicks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::newRow("handler aborts") << "btnAborta" << QString() << false;
    QTest::newRow("handler fails") << "btnFalha" << QStringLiteral("falha no tratador") << true;
    QTest::newRow("handler shows and aborts")
        << "btnMensagem" << QStringLiteral("Empresa deve ser informada.") << false;
}

void tst_Dispatch::userClicks()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, error);
    TfrmDispatch *created = nullptr;
    Application->CreateForm(created);
    // Takes ownership at once, so the form is deleted at the end of the row, before cleanup()
    // drops the application.
    std::unique_ptr<TfrmDispatch> form(created);
    // A simulated click needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *b = dynamic_cast<TSpeedButton *>(form->FindComponent(button));
    QVERIFY(b);

    // Twice: the first failure must leave the form and the event loop working.
    for (int click = 1; click <= 2; ++click) {
        // One announcement covers one warning, so it is repeated for each click.
        if (error)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Unhandled error: ") + text));
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        // One call per click: a lost click or one delivered twice would both show.
        QCOMPARE(form->calls, click);
        const auto &shown = app->messages()->shown;
        if (text.isEmpty()) {
            QVERIFY(shown.isEmpty());
            continue;
        }
        // The list grows by one message per click, 1 and then 2, and the newest stands last.
        QCOMPARE(shown.size(), click);
        QCOMPARE(shown.last().text, text);
        QCOMPARE(shown.last().error, error);
    }
    // Neither an abort nor an error in a handler may close the form.
    QVERIFY(form->isFormVisible());
}

QTEST_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
