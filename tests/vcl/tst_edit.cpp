// The plain and the masked edit box as text arrives in them: a character made of two UTF-16
// units (an emoji) enters whole or not at all, whatever room MaxLength leaves; OnChange runs once
// per change, whether the program writes the text or the user types it; the colour fills the text
// area and MaxLength 0 means no limit.
#include <vcl/edit.h>
#include <vcl/maskedit.h>

#include <QInputMethodEvent>
#include <QTest>

#include <memory>

namespace {

// Counts the OnChange calls of the box it is bound to, with the text each one saw.
class ChangeRecorder : public QObject
{
    Q_OBJECT
public:
    // Keeps a plain pointer to the box and reads it on each change, so the box has to outlive the
    // recorder. The tests declare the box first, which destroys the recorder before it.
    explicit ChangeRecorder(vcl::EditBase *box)
        : m_box(box)
    {
        // The slot is looked up by its signature as text. It must match the meta-object's
        // normalized form, without spaces or the parameter name, or indexOfMethod gives -1.
        box->bindEvent(QStringLiteral("OnChange"), this, metaObject()->indexOfMethod("changed(QObject*)"));
    }
    QStringList seen;
public slots:
    // Reads the text when the handler runs, so an entry shows what the box already held at that
    // moment.
    void changed(QObject *) { seen.append(m_box->Text()); }

private:
    vcl::EditBase *m_box;
};

enum class BoxKind { Plain, MaskedWithoutMask, Masked };

// MaskedWithoutMask is a TMaskEdit that never gets a SetEditMask call. It covers the masked class
// where it has to behave like the plain one.
std::unique_ptr<vcl::EditBase> makeBox(BoxKind kind)
{
    if (kind == BoxKind::Plain)
        return std::make_unique<TEdit>(nullptr);
    auto box = std::make_unique<TMaskEdit>(nullptr);
    if (kind == BoxKind::Masked)
        box->SetEditMask(QStringLiteral("9.9.99;1;_"));
    return box;
}

// Focus can arrive only after events are processed, so this waits for it and returns false if the
// wait runs out. The typing tests verify the result before they send keys.
bool showAndFocus(QWidget *box)
{
    box->show();
    box->activateWindow();
    box->setFocus();
    return QTest::qWaitFor([box] { return box->hasFocus(); });
}

} // namespace

// Lets QtTest store a BoxKind in a data column. The macro has to stand at global scope, hence its
// place between the namespaces.
Q_DECLARE_METATYPE(BoxKind)

class tst_Edit : public QObject
{
    Q_OBJECT
private slots:
    void typedTextKeepsWholeCharacters_data();
    void typedTextKeepsWholeCharacters();
    void programWritesRunOnChangeOncePerChange_data();
    void programWritesRunOnChangeOncePerChange();
    void typingRunsOnChangePerKey_data();
    void typingRunsOnChangePerKey();
    void colourFillsTheTextAreaInEveryState_data();
    void colourFillsTheTextAreaInEveryState();
    void maxLengthZeroMeansNoLimit_data();
    void maxLengthZeroMeansNoLimit();
};

namespace {
// Shared by the tests that run for all three boxes. They fetch the column by the name "kind", so
// the two names must stay the same.
void addBoxKinds()
{
    QTest::addColumn<BoxKind>("kind");
    QTest::newRow("plain edit") << BoxKind::Plain;
    QTest::newRow("masked edit without a mask") << BoxKind::MaskedWithoutMask;
    QTest::newRow("masked edit with a mask") << BoxKind::Masked;
}
} // namespace

void tst_Edit::typedTextKeepsWholeCharacters_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // One character on screen, but size() counts it as 2, and the limits in the rows below are
    // chosen around that.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // With "0" in place a limit of 2 leaves one unit free, and the emoji needs two.
    QTest::newRow("room for half of it: it stays out") << 2 << "0" << emoji << "0";
    // 1 unit for "0" plus 2 for the emoji fills the limit of 3 exactly.
    QTest::newRow("room for all of it: it enters") << 3 << "0" << emoji << QStringLiteral("0") + emoji;
    QTest::newRow("no limit") << 0 << "ab" << emoji << QStringLiteral("ab") + emoji;
    // Text made of one-unit characters may still be split: of "12" only the "1" fits.
    QTest::newRow("plain letters are cut as before") << 2 << "0"
                                                     << "12"
                                                     << "01";
}

void tst_Edit::typedTextKeepsWholeCharacters()
{
    QFETCH(int, maxLength);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    TEdit edit(nullptr);
    edit.SetMaxLength(maxLength);
    edit.show();
    edit.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&edit) || edit.isVisible());
    edit.SetText(before);
    // The commit is inserted at the cursor, so the cursor has to stand behind the existing text
    // for the result to be before plus typed.
    edit.setCursorPosition(int(before.size()));
    // An input method commit delivers the whole string in one event, so both units of the emoji
    // arrive together.
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QCoreApplication::sendEvent(&edit, &commit);
    QTEST(edit.Text(), "after");
}

void tst_Edit::programWritesRunOnChangeOncePerChange_data()
{
    addBoxKinds();
}

void tst_Edit::programWritesRunOnChangeOncePerChange()
{
    QFETCH(BoxKind, kind);
    const std::unique_ptr<vcl::EditBase> box = makeBox(kind);
    ChangeRecorder recorder(box.get());
    // "1.2" also fits the mask, so one expected text serves all three boxes.
    box->SetText(QStringLiteral("1.2"));
    QCOMPARE(recorder.seen, QStringList{QStringLiteral("1.2")});
    box->SetText(QStringLiteral("1.2"));
    QCOMPARE(recorder.seen.size(), 1); // the same text again is no change
    box->Clear();
    // Clearing adds one call that sees the empty text; the first entry is still there because the
    // log is never reset.
    QCOMPARE(recorder.seen, (QStringList{QStringLiteral("1.2"), QString()}));
    QVERIFY(box->Text().isEmpty());
}

void tst_Edit::typingRunsOnChangePerKey_data()
{
    addBoxKinds();
}

void tst_Edit::typingRunsOnChangePerKey()
{
    QFETCH(BoxKind, kind);
    const std::unique_ptr<vcl::EditBase> box = makeBox(kind);
    ChangeRecorder recorder(box.get());
    QVERIFY(showAndFocus(box.get()));
    QTest::keyClicks(box.get(), QStringLiteral("12"));
    // The mask supplies the dot itself. The second key therefore adds two characters, yet still
    // counts as one change.
    const QString typed = kind == BoxKind::Masked ? QStringLiteral("1.2") : QStringLiteral("12");
    QCOMPARE(box->Text(), typed);
    QCOMPARE(recorder.seen.size(), 2);
    QCOMPARE(recorder.seen.last(), typed);
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    QCOMPARE(recorder.seen.size(), 3);
}

void tst_Edit::colourFillsTheTextAreaInEveryState_data()
{
    addBoxKinds();
}

void tst_Edit::colourFillsTheTextAreaInEveryState()
{
    QFETCH(BoxKind, kind);
    const std::unique_ptr<vcl::EditBase> box = makeBox(kind);
    QCOMPARE(box->Color(), clWindow);
    // Read from the high byte down, this is blue 00, green FF, red FF, which makes yellow.
    box->SetColor(TColor(0x00FFFF)); // yellow: the class library's colours are BGR
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(box->palette().color(group, QPalette::Base), QColor(Qt::yellow));
    // Disabling must not swap the chosen colour for a grey one, and the focus policy must survive
    // it too.
    box->SetEnabled(false);
    QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
}

void tst_Edit::maxLengthZeroMeansNoLimit_data()
{
    // The masked box is left out because its mask holds only digit positions, which would refuse
    // the letters typed here.
    QTest::addColumn<BoxKind>("kind");
    QTest::newRow("plain edit") << BoxKind::Plain;
    QTest::newRow("masked edit without a mask") << BoxKind::MaskedWithoutMask;
}

void tst_Edit::maxLengthZeroMeansNoLimit()
{
    QFETCH(BoxKind, kind);
    const std::unique_ptr<vcl::EditBase> box = makeBox(kind);
    QVERIFY(showAndFocus(box.get()));
    box->SetMaxLength(3);
    QCOMPARE(box->MaxLength(), 3);
    // The first three keys fill the limit and "d" and "e" are refused. Once the limit is lifted,
    // the same two letters go in behind "abc".
    QTest::keyClicks(box.get(), QStringLiteral("abcde"));
    QCOMPARE(box->Text(), QStringLiteral("abc"));
    box->SetMaxLength(0);
    QCOMPARE(box->MaxLength(), 0);
    QTest::keyClicks(box.get(), QStringLiteral("de"));
    QCOMPARE(box->Text(), QStringLiteral("abcde"));
    // A negative limit reads back as 0, so it also means no limit.
    box->SetMaxLength(-4);
    QCOMPARE(box->MaxLength(), 0);
}

QTEST_MAIN(tst_Edit)
#include "tst_edit.moc"
