// A screen's form and its MDI frame go together, whichever of them goes first: the frame
// closed by the user, either one deleted, or the main window going as the application quits.
#include <common/enumnames.h>
#include <common/testapplication.h>

#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>
#include <vcl/application.h>
#include <vcl/form.h>

// FormClose copies closeAction into the Action reference, so a test picks what closing does by
// setting the field before it closes the frame. Left alone, the form asks to be freed.
class TfrmMdiChild : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", CONTABIL_SOURCE_DIR "/tests/vcl/data/mdichild.dfm")
public:
    using TForm::TForm;
    TCloseAction closeAction = caFree;
public slots:
    void FormClose(QObject *, TCloseAction &Action) { Action = closeAction; }
};

// Each value is one way to start the teardown. A new one needs its name at the same place in
// toString, a data row and a case in the switch.
enum class Teardown { FrameClosed, FrameDeleted, FormDeleted, AreaDeleted, ApplicationQuits };
Q_DECLARE_METATYPE(Teardown)

char *toString(Teardown teardown)
{
    return enumName(teardown, {"FrameClosed", "FrameDeleted", "FormDeleted", "AreaDeleted", "ApplicationQuits"});
}

class tst_FormTeardown : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formAndFrameGoTogether_data();
    void formAndFrameGoTogether();
    void closedFrameThatStaysKeepsItsForm();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_FormTeardown::init()
{
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
}

// Pending deferred deletions run while the application object still exists; only then is it
// destroyed. After the quitting row app is already empty and the reset does nothing.
void tst_FormTeardown::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

void tst_FormTeardown::formAndFrameGoTogether_data()
{
    QTest::addColumn<Teardown>("teardown");
    QTest::newRow("the user closes the frame and the form frees itself") << Teardown::FrameClosed;
    QTest::newRow("the frame is deleted") << Teardown::FrameDeleted;
    QTest::newRow("the form is deleted by its owner") << Teardown::FormDeleted;
    QTest::newRow("the MDI area is deleted") << Teardown::AreaDeleted;
    QTest::newRow("the application quits with the form open") << Teardown::ApplicationQuits;
}

void tst_FormTeardown::formAndFrameGoTogether()
{
    QFETCH(Teardown, teardown);
    TfrmMdiChild *created = nullptr;
    Application->CreateForm(created);
    // QPointer turns null when its object is destroyed, which is how the checks below notice a
    // deletion from elsewhere.
    QPointer<TfrmMdiChild> form = created;
    QPointer<QMdiSubWindow> frame = form->subWindow();
    QVERIFY(frame);
    QVERIFY(form->isFormVisible());
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QVERIFY(frame->windowFlags().testFlags(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    QPointer<QMdiArea> area = frame->mdiArea();
    // Counted with the form already created, so its removal must leave exactly one component
    // fewer.
    const int owned = Application->ComponentCount();

    switch (teardown) {
    case Teardown::FrameClosed: QVERIFY(frame->close()); break;
    case Teardown::FrameDeleted: delete frame.data(); break;
    case Teardown::FormDeleted: delete form.data(); break;
    case Teardown::AreaDeleted: delete area.data(); break;
    case Teardown::ApplicationQuits: app.reset(); break;
    }
    // Objects released through deleteLater stay alive until this event is delivered, and no event
    // loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!form);
    QVERIFY(!frame);
    // The area may have gone too, as in the row that deletes it, and Application may be null after
    // quitting.
    if (area)
        QVERIFY(area->subWindowList().isEmpty());
    if (Application)
        QCOMPARE(Application->ComponentCount(), owned - 1);
}

void tst_FormTeardown::closedFrameThatStaysKeepsItsForm()
{
    // A form that only hides on close keeps its frame, and still takes it along when deleted.
    TfrmMdiChild *created = nullptr;
    Application->CreateForm(created);
    // The test owns the form from here, so it is deleted even if a check below returns early.
    std::unique_ptr<TfrmMdiChild> form(created);
    form->closeAction = TForm::caHide;
    QPointer<QMdiSubWindow> frame = form->subWindow();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    frame->close();
    // Flushed before the check, so a deletion wrongly scheduled by the close would show up as a
    // null frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame);
    QVERIFY(!form->isFormVisible());
    QCOMPARE(frame->widget(), form.get());

    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frame);
}

QTEST_MAIN(tst_FormTeardown)
#include "tst_formteardown.moc"
