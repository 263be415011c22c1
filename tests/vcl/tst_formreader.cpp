// Building forms from broken definitions: each error names the definition, the line and the
// name that failed, and leaves no form behind. Handlers of a derived form replace the base's.
#include <common/testapplication.h>

#include <QMdiSubWindow>
#include <QtTest>
#include <vcl/application.h>
#include <vcl/form.h>
#include <vcl/speedbutton.h>
#include <vcl/vclexception.h>

// Joins adjacent string literals at compile time, so the argument has to be a literal and can't be
// a variable.
#define TEST_DEFINITION(file) CONTABIL_SOURCE_DIR "/tests/vcl/data/" file

namespace {
// Shared by the slots of both form classes, which append to it in the order they run. The init
// function clears it, so no row sees the entries of another.
QStringList handlerLog;
}

class TfrmTstBase : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("tstbase.dfm"))
public:
    using TForm::TForm;
public slots:
    void btnAcaoClick(QObject *) { handlerLog.append(QStringLiteral("base")); }
};

class TfrmTstDerived : public TfrmTstBase
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("tstderived.dfm"))
public:
    using TfrmTstBase::TfrmTstBase;
public slots:
    // The slot is not virtual: it hides the one of the same name in the base, and the meta-object
    // knows both. The definition therefore has two candidates for one handler name.
    void btnAcaoClick(QObject *Sender)
    {
        handlerLog.append(QStringLiteral("derived"));
        // The base's entry in the log comes from this call, not from a second binding.
        TfrmTstBase::btnAcaoClick(Sender);
    }
};

// Built on the working base form, so that the failure comes from the derived definition naming a
// component the base doesn't have.
class TfrmUnknownInherited : public TfrmTstBase
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_inherited.dfm"))
public:
    using TfrmTstBase::TfrmTstBase;
};

class TfrmUnknownClass : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_class.dfm"))
public:
    using TForm::TForm;
};

class TfrmUnknownProperty : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_property.dfm"))
public:
    using TForm::TForm;
};

// The slot is an empty handler. The error expected for this form concerns the event name and no
// handler.
class TfrmUnknownEvent : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_event.dfm"))
public:
    using TForm::TForm;
public slots:
    void edtCodigoChange(QObject *) {}
};

// Has a slot for the change event but none called edtCodigoSaida, the handler the error has to
// name.
class TfrmUnknownHandler : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_handler.dfm"))
public:
    using TForm::TForm;
public slots:
    void edtCodigoChange(QObject *) {}
};

// The second slot takes a bool& that OnExit doesn't pass, so it exists by name and still can't be
// bound.
class TfrmWrongSignature : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("wrong_signature.dfm"))
public:
    using TForm::TForm;
public slots:
    void edtCodigoChange(QObject *) {}
    void edtCodigoBeforeCheck(QObject *, bool &) {}
};

// Differs from the unknown handler case in that the slot exists; only its parameter list is wrong.
class TfrmHandlerWithoutParameters : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("handler_without_parameters.dfm"))
public:
    using TForm::TForm;
public slots:
    void edtCodigoSaida() {}
};

class TfrmUnterminatedString : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unterminated_string.dfm"))
public:
    using TForm::TForm;
};

class TfrmMissingEnd : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("missing_end.dfm"))
public:
    using TForm::TForm;
};

class TfrmUnknownReference : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", TEST_DEFINITION("unknown_reference.dfm"))
public:
    using TForm::TForm;
};

namespace {

// Creates the form the way the application does and keeps whatever was built.
template<class T>
std::unique_ptr<T> create()
{
    // CreateForm receives the pointer to fill. If it throws, the return is not reached and the
    // exception goes on to the caller; otherwise the caller owns the form.
    T *form = nullptr;
    Application->CreateForm(form);
    return std::unique_ptr<T>(form);
}

using Creator = void (*)();

// The broken forms of the table, by class name.
Creator brokenForm(const QString &form)
{
    // The lambdas capture nothing, so they convert to plain function pointers. Each one discards
    // the form that create returns, which would destroy it at once if the build succeeded.
    static const QHash<QString, Creator> creators = {
        {QStringLiteral("TfrmUnknownClass"), [] { create<TfrmUnknownClass>(); }},
        {QStringLiteral("TfrmUnknownProperty"), [] { create<TfrmUnknownProperty>(); }},
        {QStringLiteral("TfrmUnknownInherited"), [] { create<TfrmUnknownInherited>(); }},
        {QStringLiteral("TfrmUnknownEvent"), [] { create<TfrmUnknownEvent>(); }},
        {QStringLiteral("TfrmUnknownHandler"), [] { create<TfrmUnknownHandler>(); }},
        {QStringLiteral("TfrmWrongSignature"), [] { create<TfrmWrongSignature>(); }},
        {QStringLiteral("TfrmHandlerWithoutParameters"), [] { create<TfrmHandlerWithoutParameters>(); }},
        {QStringLiteral("TfrmUnterminatedString"), [] { create<TfrmUnterminatedString>(); }},
        {QStringLiteral("TfrmMissingEnd"), [] { create<TfrmMissingEnd>(); }},
        {QStringLiteral("TfrmUnknownReference"), [] { create<TfrmUnknownReference>(); }},
    };
    // A name that isn't in the table gives a null pointer, which the test checks before calling
    // it.
    return creators.value(form);
}

} // namespace

class tst_FormReader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void brokenDefinitions_data();
    void brokenDefinitions();
    void validFormsBuildAndShow();
    void derivedHandlerReplacesTheBase_data();
    void derivedHandlerReplacesTheBase();

private:
    std::unique_ptr<TestApplication> app;
};

void tst_FormReader::init()
{
    // QtTest runs this before each row as well as each test function, so one broken form can't
    // leave anything behind for the next.
    app = std::make_unique<TestApplication>();
    QVERIFY2(app->isReady(), qPrintable(app->error()));
    handlerLog.clear();
}

void tst_FormReader::cleanup()
{
    // Objects waiting for their deferred deletion have to go while the application still exists,
    // so this comes before the reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
}

void tst_FormReader::brokenDefinitions_data()
{
    QTest::addColumn<QString>("form");
    // Checked with startsWith, so the definition and the line must open the message.
    QTest::addColumn<QString>("at");        // "<definition> line <n>: "
    QTest::addColumn<QStringList>("names"); // what the message must name
    // The messages are in Portuguese and the fragments are compared as they stand, so a change of
    // wording has to be made here too.
    QTest::newRow("unknown class") << "TfrmUnknownClass"
                                   << "unknown_class, linha 7: "
                                   << QStringList{"cmbTipo", "classe desconhecida 'TComboBoxNada'"};
    QTest::newRow("unknown property") << "TfrmUnknownProperty"
                                      << "unknown_property, linha 6: "
                                      << QStringList{"lblNome", "propriedade desconhecida 'Colour'"};
    QTest::newRow("unknown inherited component")
        << "TfrmUnknownInherited"
        << "unknown_inherited, linha 6: " << QStringList{"componente desconhecido 'lblSumido'"};
    QTest::newRow("unknown event") << "TfrmUnknownEvent"
                                   << "unknown_event, linha 7: "
                                   << QStringList{"edtCodigo", "evento desconhecido 'OnWobble'"};
    QTest::newRow("unknown handler") << "TfrmUnknownHandler"
                                     << "unknown_handler, linha 8: "
                                     << QStringList{"edtCodigo", "tratador desconhecido 'edtCodigoSaida'", "OnExit"};
    // The message has to show both sides: what the slot takes and what the event passes.
    QTest::newRow("handler of the wrong signature")
        << "TfrmWrongSignature"
        << "wrong_signature, linha 8: "
        << QStringList{"edtCodigo", "'edtCodigoBeforeCheck'", "(QObject*,bool&)", "o evento OnExit passa (QObject*)"};
    // Named right but taking nothing: the message says what it takes, not that it is missing.
    QTest::newRow("handler without parameters")
        << "TfrmHandlerWithoutParameters"
        << "handler_without_parameters, linha 7: "
        << QStringList{"edtCodigo", "o tratador 'edtCodigoSaida' recebe ()", "o evento OnExit passa (QObject*)"};
    // Here the component and its property are named together, joined by a dot.
    QTest::newRow("unterminated string") << "TfrmUnterminatedString"
                                         << "unterminated_string, linha 6: "
                                         << QStringList{"lblNome.Caption", "texto sem o apóstrofo final"};
    QTest::newRow("missing end") << "TfrmMissingEnd"
                                 << "missing_end, linha 8: " << QStringList{"esperado 'end' de frmMissingEnd"};
    // Three names are needed to find the mistake: the component holding the reference, the missing
    // target and the property that points to it.
    QTest::newRow("unknown referenced component")
        << "TfrmUnknownReference"
        << "unknown_reference, linha 6: " << QStringList{"dtsDados", "componente desconhecido 'qrySumida'", "DataSet"};
}

void tst_FormReader::brokenDefinitions()
{
    QFETCH(QString, form);
    QFETCH(QString, at);
    QFETCH(QStringList, names);
    // Counted before the attempt, because the application may already own components that have
    // nothing to do with this form.
    const int ownedBefore = Application->ComponentCount();

    const Creator creator = brokenForm(form);
    QVERIFY(creator);
    QString message;
    QString what;
    // The macro wants an expression that throws, so the block is a lambda called on the spot. It
    // catches the exception only to keep its texts and throws it again; without that the macro
    // would see no exception.
    QVERIFY_THROWS_EXCEPTION(EDefinitionError, [&] {
        try {
            creator();
        } catch (const EDefinitionError &e) {
            // Both texts are copied out because the exception is gone once the macro has caught
            // it.
            message = e.Message();
            what = QString::fromUtf8(e.what());
            throw;
        }
    }());
    // The message has accented letters, so this also checks that what() carries them as UTF-8.
    QCOMPARE(what, message);
    QVERIFY2(message.startsWith(at), qPrintable(message));
    for (const QString &name : names)
        QVERIFY2(message.contains(name), qPrintable(QStringLiteral("'%1' not in: %2").arg(name, message)));

    // Nothing half-built stays around, shown or hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compared only after the deferred deletions have run, since a form merely scheduled for
    // deletion could still be counted.
    QCOMPARE(Application->ComponentCount(), ownedBefore);
    // The list of all widgets includes hidden ones and those without a parent, so a form that was
    // never shown is found too.
    for (QWidget *widget : QApplication::allWidgets())
        QVERIFY2(!qobject_cast<TForm *>(widget), qPrintable(widget->objectName()));
    // A form could be gone and its frame still stand empty in the main window, which the widget
    // loop would not notice.
    QVERIFY(app->mainWindow()->findChildren<QMdiSubWindow *>().isEmpty());
    // The error has to reach the caller as an exception only, without a message shown to the user.
    QVERIFY(app->messages()->shown.isEmpty());
}

void tst_FormReader::validFormsBuildAndShow()
{
    // The two-level forms are the control group: the same reader builds them without error.
    auto base = create<TfrmTstBase>();
    // Nothing here calls for the form to be shown: creating it is enough to make it visible.
    QVERIFY(base->isFormVisible());
    QCOMPARE(base->Name(), QStringLiteral("frmTstBase"));
    QCOMPARE(base->Caption(), QStringLiteral("Base"));
    // The base form is still alive at this point, so the two exist side by side, each with its own
    // name and caption.
    auto derived = create<TfrmTstDerived>();
    QVERIFY(derived->isFormVisible());
    QCOMPARE(derived->Name(), QStringLiteral("frmTstDerived"));
    QCOMPARE(derived->Caption(), QStringLiteral("Derivada"));
    // Gives null both when the component is missing and when it is of another class, so the check
    // below covers the two cases.
    auto *button = dynamic_cast<TSpeedButton *>(derived->FindComponent(QStringLiteral("btnAcao")));
    QVERIFY(button);
    // The derived definition replaces the caption, while the geometry checked next is inherited:
    // one button merged from both levels.
    QCOMPARE(button->text(), QStringLiteral("Derivada"));
    QCOMPARE(button->geometry(), QRect(8, 30, 80, 22)); // kept from the base
}

void tst_FormReader::derivedHandlerReplacesTheBase_data()
{
    QTest::addColumn<bool>("derived");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("base form") << false << QStringList{"base"};
    // Bound once to the derived handler, which calls the base's itself: never twice.
    QTest::newRow("derived form") << true << QStringList{"derived", "base"};
}

void tst_FormReader::derivedHandlerReplacesTheBase()
{
    QFETCH(bool, derived);
    QFETCH(QStringList, log);
    // The derived pointer converts to the base one, so a single variable serves both rows and the
    // click below is the same for each.
    std::unique_ptr<TfrmTstBase> form = derived ? create<TfrmTstDerived>() : create<TfrmTstBase>();
    auto *button = dynamic_cast<TSpeedButton *>(form->FindComponent(QStringLiteral("btnAcao")));
    QVERIFY(button);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(button, Qt::LeftButton);
    // Compares the order as well as the count: a second binding would add entries, and a base
    // handler run first would swap them.
    QCOMPARE(handlerLog, log);
    QVERIFY(app->messages()->shown.isEmpty());
}

QTEST_MAIN(tst_FormReader)
#include "tst_formreader.moc"
