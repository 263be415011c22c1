/*
 * Drives a masked line edit through real key, mouse, clipboard, input method and drop events, and
 * through its program interface, and compares the outcome. Interactive tests put the box in a
 * small form, wait for focus and then act; the others use a bare box. Two views of the content are
 * checked: maskedText, where inner blanks are spaces and the unfilled tail is dropped, and
 * editText, the full display with its blank characters. A signal spy is usually attached after the
 * setup, so its count covers just the action under test.
 */
#include <vcl/masklineedit.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using vcl::MaskLineEdit;

namespace {

// The mask has 11 digit positions and 4 dots, 15 characters in all. Digits sit at indexes 0, 2,
// 4-5, 7-9 and 11-14, dots at 1, 3, 6 and 10; the cursor numbers in the tests follow from this.
const char *const account = "9.9.99.999.9999;1;_";
const char *const accountTemplate = "_._.__.___.____";

// A form with the box between two plain edits; it records the keys the box hands on.
class Form : public QWidget
{
public:
    Form()
    {
        layout.addWidget(&before);
        layout.addWidget(&box);
        layout.addWidget(&after);
        resize(400, 120);
    }

    QList<QKeyCombination> passedOn;
    // The layout and edits are members, not heap objects. They are destroyed before the QWidget
    // base, and so leave the parent's child list before the base would delete its remaining
    // children.
    QVBoxLayout layout{this};
    QLineEdit before;
    MaskLineEdit box;
    QLineEdit after;

protected:
    // A key press reaches the parent when the focused child ignores it, so an entry here proves
    // that the box did not consume the key.
    void keyPressEvent(QKeyEvent *event) override { passedOn.append(event->keyCombination()); }
};

// Focus is given only once the window is active, since a widget in an inactive window does not get
// it. Both waits run the event loop and give false on timeout, so callers wrap the call in
// QVERIFY. It can be called again on a form already shown.
bool showAndFocus(Form &form, QWidget &widget)
{
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    widget.setFocus();
    return QTest::qWaitFor([&] { return widget.hasFocus(); });
}

void pressTimes(QWidget &widget, Qt::Key key, int times, Qt::KeyboardModifiers modifiers = {})
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(&widget, key, modifiers);
}

} // namespace

class tst_MaskLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void typingTheLiteralAtTheCursorMovesPastIt();
    void backspaceInTheMiddle();
    void backspaceFromTheEnd();
    void deleteClearsWithoutShifting();
    void typingReplacesTheSelection();
    void paste_data();
    void paste();
    void pasteIntoPlainBoxIsCutToMaxLength();
    void cutClearsTheSelection();
    void programChangesEmitOnce();
    void changingTheMaskKeepsTheText();
    void formKeysPassThrough_data();
    void formKeysPassThrough();
    void tabMovesTheFocus();
    void tabFocusGoesToFirstBlank_data();
    void tabFocusGoesToFirstBlank();
    void mouseFocusKeepsTheClickedPosition();
    void inputMethodCommitIsTyped();
    void dropIsRefused();
    void displayChangedBehindTheBackIsReadBack();
};

// The changes column is the number of signals expected, which is not always the number of keys:
// refused characters, typed separators and skipped blanks change no text.
void tst_MaskLineEdit::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("changes");

    QTest::newRow("account 1101") << account << "1101"
                                  << "1.1.01"
                                  << "1.1.01.___.____" << 4;
    QTest::newRow("letters refused") << account << "abc"
                                     << "" << accountTemplate << 0;
    QTest::newRow("letter between digits") << account << "1x1"
                                           << "1.1"
                                           << "1.1.__.___.____" << 2;
    QTest::newRow("date") << "!99/99/9999;1;_"
                          << "18122026"
                          << "18/12/2026"
                          << "18/12/2026" << 8;
    // Ten keys but eight changes: the cursor has already moved past each separator when it is
    // typed, and the typed one is absorbed.
    QTest::newRow("date, separators typed") << "!99/99/9999;1;_"
                                            << "18/12/2026"
                                            << "18/12/2026"
                                            << "18/12/2026" << 8;
    QTest::newRow("case rules") << ">LL<ll"
                                << "abAB"
                                << "ABab"
                                << "ABab" << 4;
    // With 0 in the second mask field the dots appear in the display but not in the text: 1.2.3_
    // is read as 123.
    QTest::newRow("literals not saved") << "9.9.99;0;_"
                                        << "123"
                                        << "123"
                                        << "1.2.3_" << 3;
    // The space steps over index 2 without filling it, so the next 1 lands at index 4. The gap is
    // a space in the text and an underscore in the display, and only the two digits count as
    // changes.
    QTest::newRow("space leaves a blank") << account << "1 1"
                                          << "1. .1"
                                          << "1._.1_.___.____" << 2;
    // Both positions are full after 12, so the 3 is dropped without a signal.
    QTest::newRow("past the last position") << "99"
                                            << "123"
                                            << "12"
                                            << "12" << 2;
}

void tst_MaskLineEdit::typing()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(int, changes);

    Form form;
    form.box.setEditMask(mask);
    QVERIFY(showAndFocus(form, form.box));
    // Attached after the mask is set and the box has focus, so that neither can add to the count.
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClicks(&form.box, keys);

    QCOMPARE(form.box.maskedText(), text);
    QCOMPARE(form.box.editText(), display);
    QCOMPARE(form.box.isMaskOnly(), text.isEmpty());
    QCOMPARE(spy.count(), changes);
    // The last signal must carry the final text. Rows without changes have no last entry to read.
    if (changes > 0)
        QCOMPARE(spy.last().at(0).toString(), text);
}

void tst_MaskLineEdit::typingTheLiteralAtTheCursorMovesPastIt()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "1");
    QCOMPARE(form.box.cursorPosition(), 2); // the '.' is skipped
    // Left puts the cursor back on the dot at index 1, so the dot typed next matches the literal
    // under it and moves to 2 without touching the text.
    QTest::keyClick(&form.box, Qt::Key_Left);
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClicks(&form.box, ".");
    QCOMPARE(form.box.cursorPosition(), 2);
    QCOMPARE(form.box.maskedText(), QStringLiteral("1"));
    QCOMPARE(spy.count(), 0);

    QTest::keyClicks(&form.box, "7");
    QCOMPARE(form.box.maskedText(), QStringLiteral("1.7"));
    QCOMPARE(spy.count(), 1);
}

// Backspace empties a position and does not pull later digits left, so 01 stays in its own group
// and the gap can be refilled in place.
void tst_MaskLineEdit::backspaceInTheMiddle()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "1101");
    QTest::keyClick(&form.box, Qt::Key_Home);
    // Right moves one character at a time, literals included: from 0 to 3, just behind the second
    // digit at index 2.
    pressTimes(form.box, Qt::Key_Right, 3);
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClick(&form.box, Qt::Key_Backspace);
    QCOMPARE(form.box.maskedText(), QStringLiteral("1. .01"));
    QCOMPARE(form.box.editText(), QStringLiteral("1._.01.___.____"));
    QCOMPARE(form.box.cursorPosition(), 2);
    QCOMPARE(spy.count(), 1);

    // The 5 fills index 2, and the cursor then jumps the dot at 3 to stop at 4.
    QTest::keyClicks(&form.box, "5");
    QCOMPARE(form.box.maskedText(), QStringLiteral("1.5.01"));
    QCOMPARE(form.box.cursorPosition(), 4);
}

void tst_MaskLineEdit::backspaceFromTheEnd()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "1101");

    const QStringList expected = {"1.1.0", "1.1", "1", ""};
    // After 1101 the cursor is past the dot at 6. The presses clear indexes 5, 4, 2 and 0,
    // stepping over the dots at 6, 3 and 1, and the cursor stops on the position just cleared.
    const QList<int> cursors = {5, 4, 2, 0};
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(&form.box, Qt::Key_Backspace);
        QCOMPARE(form.box.maskedText(), expected.at(i));
        QCOMPARE(form.box.cursorPosition(), cursors.at(i));
    }
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);
    QTest::keyClick(&form.box, Qt::Key_Backspace); // nothing before the cursor
    QCOMPARE(form.box.editText(), QString::fromLatin1(accountTemplate));
    QCOMPARE(spy.count(), 0);
}

void tst_MaskLineEdit::deleteClearsWithoutShifting()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "1101");
    QTest::keyClick(&form.box, Qt::Key_Home);

    // The emptied first position stays in the text as a leading space; without it the remaining
    // digits would read as belonging to earlier positions.
    QTest::keyClick(&form.box, Qt::Key_Delete);
    QCOMPARE(form.box.maskedText(), QStringLiteral(" .1.01"));
    QCOMPARE(form.box.editText(), QStringLiteral("_.1.01.___.____"));

    // From the literal the next editable position is cleared.
    QTest::keyClick(&form.box, Qt::Key_Right);
    QTest::keyClick(&form.box, Qt::Key_Delete);
    QCOMPARE(form.box.maskedText(), QStringLiteral(" . .01"));
}

void tst_MaskLineEdit::typingReplacesTheSelection()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "11010");
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    // A refused character leaves text and selection alone.
    QTest::keyClick(&form.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&form.box, "x");
    QCOMPARE(form.box.maskedText(), QStringLiteral("1.1.01.0"));
    QVERIFY(form.box.hasSelectedText());
    QCOMPARE(spy.count(), 0);

    // Only the editable positions inside the selection are cleared.
    QTest::keyClick(&form.box, Qt::Key_Home);
    pressTimes(form.box, Qt::Key_Right, 2);
    // Selects indexes 2 to 4, which hold 1, a dot and 0. The 7 goes to index 2, index 4 becomes
    // blank, and the 1 at index 5 is outside the selection and stays. Clearing and typing together
    // give one signal.
    pressTimes(form.box, Qt::Key_Right, 3, Qt::ShiftModifier);
    QTest::keyClicks(&form.box, "7");
    QCOMPARE(form.box.maskedText(), QStringLiteral("1.7. 1.0"));
    QCOMPARE(spy.count(), 1);

    // With everything selected, the digit is placed at the first position and the rest is cleared,
    // again as one change.
    QTest::keyClick(&form.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&form.box, "2");
    QCOMPARE(form.box.maskedText(), QStringLiteral("2"));
    QCOMPARE(form.box.editText(), QStringLiteral("2._.__.___.____"));
    QCOMPARE(form.box.cursorPosition(), 2);
    QCOMPARE(spy.count(), 2);
}

// A paste is expected to emit at most once, however many characters it places.
void tst_MaskLineEdit::paste_data()
{
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    QTest::newRow("full account and junk") << "" << false << "1.1.01.001.0001xyz"
                                           << "1.1.01.001.0001" << 1;
    QTest::newRow("digits only") << "" << false << "11010010001"
                                 << "1.1.01.001.0001" << 1;
    // The cursor is at 2 after the typed 1. The pasted 1 fills index 2, the dot matches the
    // literal at 3 and the 0 goes to index 4.
    QTest::newRow("after typed digits") << "1" << false << "1.0"
                                        << "1.1.0" << 1;
    QTest::newRow("over a selection") << "9999" << true << "12"
                                      << "1.2" << 1;
    // A paste with no usable character must not clear the selection first, or the 9 would be lost.
    QTest::newRow("nothing fits") << "9" << true << "xyz"
                                  << "9" << 0;
}

void tst_MaskLineEdit::paste()
{
    QFETCH(QString, typedBefore);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, changes);

    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, typedBefore);
    if (selectAll)
        QTest::keyClick(&form.box, Qt::Key_A, Qt::ControlModifier);
    // The clipboard is shared by the whole process and keeps its content between rows and tests,
    // so each paste test fills it before pasting.
    QGuiApplication::clipboard()->setText(clipboard);
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClick(&form.box, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(form.box.maskedText(), text);
    QCOMPARE(spy.count(), changes);
}

// Without a mask the length limit set on the box applies: 12345 is cut to 12, still reported by
// the masked text signal.
void tst_MaskLineEdit::pasteIntoPlainBoxIsCutToMaxLength()
{
    Form form;
    form.box.setMaxLength(2);
    QVERIFY(showAndFocus(form, form.box));
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClick(&form.box, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(form.box.maskedText(), QStringLiteral("12"));
    QCOMPARE(form.box.text(), QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
}

void tst_MaskLineEdit::cutClearsTheSelection()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClicks(&form.box, "1101");
    QTest::keyClick(&form.box, Qt::Key_A, Qt::ControlModifier);
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    QTest::keyClick(&form.box, Qt::Key_X, Qt::ControlModifier);

    // Cut copies the display, underscores included, not the shorter masked text. Pasting it back
    // therefore has to treat each underscore as a blank, not as a refused character.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1.1.01.___.____"));
    QCOMPARE(form.box.editText(), QString::fromLatin1(accountTemplate));
    QVERIFY(form.box.isMaskOnly());
    QCOMPARE(spy.count(), 1);

    // What was cut goes back in the same.
    QTest::keyClick(&form.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.box.maskedText(), QStringLiteral("1.1.01"));
}

// One box is carried through a chain of changes, so the spy count is cumulative and each step
// relies on the one before.
void tst_MaskLineEdit::programChangesEmitOnce()
{
    MaskLineEdit box;
    box.setEditMask(account);
    QSignalSpy spy(&box, &MaskLineEdit::maskedTextChanged);

    box.setMaskedText(QStringLiteral("1101"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("1.1.01"));

    // The same content written with its dots equals what the box already holds, so nothing is
    // emitted.
    box.setMaskedText(QStringLiteral("1.1.01"));
    QCOMPARE(spy.count(), 1);

    // The digits are poured again into the new mask: 1101 moves from 1.1.01 to 11/01. The text
    // differs, so this mask change does emit.
    box.setEditMask(QStringLiteral("99/99/9999;1;_"));
    QCOMPARE(box.maskedText(), QStringLiteral("11/01"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("11/01"));

    box.setEditMask(QString()); // same text, now plain
    QCOMPARE(box.text(), QStringLiteral("11/01"));
    QCOMPARE(spy.count(), 2);

    box.setMaskedText(QStringLiteral("abc"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("abc"));
}

void tst_MaskLineEdit::changingTheMaskKeepsTheText()
{
    MaskLineEdit box;
    // The limit of 20 is set before the mask, which replaces it with its own length of 15.
    // Removing the mask must bring the 20 back.
    box.setMaxLength(20);
    box.setText(QStringLiteral("1101"));

    box.setEditMask(account);
    QCOMPARE(box.editMask(), QString::fromLatin1(account));
    QCOMPARE(box.maskedText(), QStringLiteral("1.1.01"));
    QCOMPARE(box.editText(), QStringLiteral("1.1.01.___.____"));
    QCOMPARE(box.maxLength(), 15);

    box.setEditMask(QString());
    QCOMPARE(box.text(), QStringLiteral("1.1.01"));
    QCOMPARE(box.maxLength(), 20);
    // A masked box refuses drops, so removing the mask has to turn them on again.
    QVERIFY(box.acceptDrops());
}

// These keys belong to the form. The last two would alter the box if Alt were overlooked: the
// digit would be typed and Backspace would clear the 1.
void tst_MaskLineEdit::formKeysPassThrough_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers();
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers();
    QTest::newRow("Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("F1") << Qt::Key_F1 << Qt::KeyboardModifiers();
    QTest::newRow("F5") << Qt::Key_F5 << Qt::KeyboardModifiers();
    QTest::newRow("F12") << Qt::Key_F12 << Qt::KeyboardModifiers();
    QTest::newRow("Alt+X") << Qt::Key_X << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Alt+digit") << Qt::Key_1 << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Alt+Backspace") << Qt::Key_Backspace << Qt::KeyboardModifiers(Qt::AltModifier);
}

void tst_MaskLineEdit::formKeysPassThrough()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    // A filled digit makes an unwanted edit visible: a typed 1 would give 1.1, a Backspace an
    // empty text.
    QTest::keyClicks(&form.box, "1");

    QTest::keyClick(&form.box, key, modifiers);

    // QTest presses a modifier key on its own first; that one reaches the form as well.
    QVERIFY(!form.passedOn.isEmpty());
    // Only the last recorded key is compared, because a modifier pressed first is recorded before
    // it.
    QCOMPARE(form.passedOn.last(), QKeyCombination(modifiers, key));
    QCOMPARE(form.box.maskedText(), QStringLiteral("1"));
    QVERIFY(form.box.hasFocus());
}

void tst_MaskLineEdit::tabMovesTheFocus()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));

    QTest::keyClick(&form.box, Qt::Key_Tab);
    QTRY_VERIFY(form.after.hasFocus());

    // The first Tab left the focus on the edit after the box, so it is returned before going
    // backwards.
    QVERIFY(showAndFocus(form, form.box));
    QTest::keyClick(&form.box, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(form.before.hasFocus());
}

void tst_MaskLineEdit::tabFocusGoesToFirstBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    QTest::newRow("empty") << "" << 0;
    QTest::newRow("first digit") << "1" << 2;
    QTest::newRow("blank in the middle") << "1. .01" << 2;
    // With no blank left, the cursor goes behind the last character, at 15.
    QTest::newRow("full goes to the end") << "1.1.01.001.0001" << 15;
}

void tst_MaskLineEdit::tabFocusGoesToFirstBlank()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);

    Form form;
    form.box.setEditMask(account);
    form.box.setMaskedText(text);
    // 5 is not the expected cursor of any row, so a position simply left over from before the
    // focus change fails the test.
    form.box.setCursorPosition(5);
    QVERIFY(showAndFocus(form, form.before));

    QTest::keyClick(&form.before, Qt::Key_Tab);

    QTRY_VERIFY(form.box.hasFocus());
    QCOMPARE(form.box.cursorPosition(), cursor);
    QVERIFY(!form.box.hasSelectedText());
}

void tst_MaskLineEdit::mouseFocusKeepsTheClickedPosition()
{
    Form form;
    form.box.setEditMask(account);
    form.box.setMaskedText(QStringLiteral("1"));
    QVERIFY(showAndFocus(form, form.before));

    // Clicks near the right edge, beyond the text, which puts the cursor at the end, 15. The first
    // blank is at 2, so the Tab rule applied to a mouse click would be noticed.
    QTest::mouseClick(&form.box, Qt::LeftButton, {}, QPoint(form.box.width() - 4, form.box.height() / 2));

    QTRY_VERIFY(form.box.hasFocus());
    QCOMPARE(form.box.cursorPosition(), 15);
}

void tst_MaskLineEdit::inputMethodCommitIsTyped()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QSignalSpy spy(&form.box, &MaskLineEdit::maskedTextChanged);

    // Text still being composed must leave the masked content untouched; only the commit counts as
    // input.
    QInputMethodEvent preedit(QStringLiteral("1"), {});
    QApplication::sendEvent(&form.box, &preedit);
    QCOMPARE(form.box.editText(), QString::fromLatin1(accountTemplate));

    QInputMethodEvent commit;
    // The commit is filtered like typed keys, so the x is dropped and the digits fill the mask,
    // but the whole string gives one signal where single keys would give four.
    commit.setCommitString(QStringLiteral("1x101"));
    QApplication::sendEvent(&form.box, &commit);

    QCOMPARE(form.box.maskedText(), QStringLiteral("1.1.01"));
    QCOMPARE(spy.count(), 1);
}

void tst_MaskLineEdit::dropIsRefused()
{
    Form form;
    form.box.setEditMask(account);
    QVERIFY(showAndFocus(form, form.box));
    QVERIFY(!form.box.acceptDrops());

    QMimeData data;
    // These digits would fit the mask if typed or pasted, so an unchanged template shows that the
    // drop was refused and not merely filtered.
    data.setText(QStringLiteral("1101"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form.box, &drop);

    QCOMPARE(form.box.editText(), QString::fromLatin1(accountTemplate));
}

void tst_MaskLineEdit::displayChangedBehindTheBackIsReadBack()
{
    MaskLineEdit box;
    box.setEditMask(account);
    box.setMaskedText(QStringLiteral("1101"));
    QSignalSpy spy(&box, &MaskLineEdit::maskedTextChanged);

    // clear and setText know nothing of the mask. The box must read the new content back through
    // it, restore the template and emit once for each call.
    box.clear();
    QCOMPARE(box.editText(), QString::fromLatin1(accountTemplate));
    QCOMPARE(box.maskedText(), QString());
    QCOMPARE(spy.count(), 1);

    // The plain 18 is spread over the first two digit positions, 0 and 2, giving 1.8 with the dot
    // supplied by the mask.
    box.setText(QStringLiteral("18"));
    QCOMPARE(box.maskedText(), QStringLiteral("1.8"));
    QCOMPARE(box.editText(), QStringLiteral("1.8.__.___.____"));
    QCOMPARE(spy.count(), 2);
}

// Supplies the main function and the QApplication that widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_MaskLineEdit)
#include "tst_masklineedit.moc"
