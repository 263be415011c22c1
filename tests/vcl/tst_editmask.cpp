/*
 * Checks how a mask string is parsed and how a value is held against it. EditMask::parse turns the
 * source into a row of positions, editable or literal, and a MaskedValue fills them either one
 * character at a time or from a whole string through fromText. The value then gives two views:
 * text(), which ends at the last filled position, and displayText(), which shows the whole
 * template. The tables pair a source and an input with the results expected, and the text test
 * also feeds text() back through fromText to prove that the round trip loses nothing.
 */
#include <vcl/editmask.h>

#include <QTest>

using vcl::EditMask;
using vcl::MaskedValue;

namespace {

// Eleven optional digits in groups of 1, 1, 2, 3 and 4, with four dots between them: 15 positions
// in all. The dots are part of the saved text, and '_' marks a blank.
const char *const account = "9.9.99.999.9999;1;_";

// Fills the editable positions one after another, as typing from the start would;
// a space leaves its position blank.
MaskedValue typed(const EditMask &mask, const QString &chars)
{
    MaskedValue value(mask);
    int index = 0;
    for (const QChar c : chars) {
        // Gives the index itself when it is editable, otherwise the next one that is. With the
        // account mask "1101" lands on 0, 2, 4 and 5.
        index = mask.nextEditable(index);
        // A refusal only warns. The comparison in the calling test then fails, and the warning
        // says which character was the cause.
        if (c != QLatin1Char(' ') && !value.fill(index, c))
            qWarning("mask %s refused '%c' at %d", qPrintable(mask.source()), c.toLatin1(), index);
        // Moves on after a space or a refusal as well, so each character uses up one position
        // whatever became of it.
        ++index;
    }
    return value;
}

} // namespace

class tst_EditMask : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void accepts_data();
    void accepts();
    void text_data();
    void text();
    void setText_data();
    void setText();
    void isComplete_data();
    void isComplete();
    void bracketsDoNotNest_data();
    void bracketsDoNotNest();
};

void tst_EditMask::parse_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<bool>("savesLiterals");
    QTest::addColumn<QChar>("blank");

    const QChar underscore = QLatin1Char('_');
    QTest::newRow("account") << account << "_._.__.___.____" << true << underscore;
    // The '!' takes no position: the template has ten characters for the eleven before the first
    // ';'.
    QTest::newRow("date, '!' ignored") << "!99/99/9999;1;_"
                                       << "__/__/____" << true << underscore;
    // Without any ';' the literals are saved and the blank is '_'.
    QTest::newRow("no fields uses defaults") << "(999) 0000-0000"
                                             << "(___) ____-____" << true << underscore;
    QTest::newRow("literals not saved") << "9.9.99;0;_"
                                        << "_._.__" << false << underscore;
    // The blank has its own default: it stays '_' when the save field is given and the third field
    // is missing.
    QTest::newRow("only save field") << "99-99;0"
                                     << "__-__" << false << underscore;
    QTest::newRow("other blank") << "99:99;1;*"
                                 << "**:**" << true << QChar(QLatin1Char('*'));
    // The third field is a single space and has to be kept as such, not trimmed away to the
    // default.
    QTest::newRow("space as blank") << "99;1; "
                                    << "  " << true << QChar(QLatin1Char(' '));
    // After C++ escaping the mask reads \0\L\\99. Each backslash makes the next character a
    // literal, giving 0, L and one backslash, then two blanks.
    QTest::newRow("escaped mask characters") << "\\0\\L\\\\99"
                                             << "0L\\__" << true << underscore;
    // The escaped ';' is a literal and ends no field. The mask part is therefore 9\;9, and the
    // fields after it are 0 and #.
    QTest::newRow("escaped separator") << "9\\;9;0;#"
                                       << "#;#" << false << QChar(QLatin1Char('#'));
    // Only L, l and c make positions here, six in all; '>', '<' and '<>' just change the case of
    // what follows.
    QTest::newRow("case rules take no room") << ">LL<>ll<cc"
                                             << "______" << true << underscore;
    // With nothing left to escape, the backslash stands for itself as a literal.
    QTest::newRow("trailing backslash") << "99\\"
                                        << "__\\" << true << underscore;
    QTest::newRow("every kind") << "09#LlAaCc"
                                << "_________" << true << underscore;
}

void tst_EditMask::parse()
{
    QFETCH(QString, source);
    QFETCH(QString, templateText);
    QFETCH(bool, savesLiterals);
    QFETCH(QChar, blank);

    const EditMask mask = EditMask::parse(source);
    QVERIFY(!mask.isNull());
    QCOMPARE(mask.source(), source);
    QCOMPARE(mask.templateText(), templateText);
    // The length counts positions, literals included, and not the characters of the source.
    QCOMPARE(mask.length(), templateText.size());
    QCOMPARE(mask.savesLiterals(), savesLiterals);
    QCOMPARE(mask.blank(), blank);

    // An empty source gives a null mask, the same state as a default-constructed one.
    QVERIFY(EditMask::parse(QString()).isNull());
    QVERIFY(EditMask().isNull());
}

void tst_EditMask::accepts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("refused");

    // '0' and '9' take the same characters. They differ in whether the position may stay blank,
    // which the isComplete rows cover.
    QTest::newRow("0 digit") << "0"
                             << "09"
                             << "a+- .";
    QTest::newRow("9 digit") << "9"
                             << "5"
                             << "x-";
    // The sign is allowed at this position only, and a space is refused here as well.
    QTest::newRow("# digit or sign") << "#"
                                     << "7+-"
                                     << "a.* ";
    // Letters are not limited to ASCII: the accented one counts as a letter too.
    QTest::newRow("L letter") << "L" << QString::fromUtf8("aZç") << "1_ -";
    QTest::newRow("l letter") << "l"
                              << "q"
                              << "3";
    QTest::newRow("A letter or digit") << "A" << QString::fromUtf8("b4É") << "-. ";
    QTest::newRow("a letter or digit") << "a"
                                       << "z0"
                                       << "#";
    // "Any" still leaves out white space: both the space and the tab are refused.
    QTest::newRow("C any") << "C"
                           << "a1-._/"
                           << " \t";
    QTest::newRow("c any") << "c"
                           << "?"
                           << " ";
    // A literal position accepts nothing, not even its own character, because it can't be filled.
    // The accepted column is empty, so the first loop of the test does nothing for this row.
    QTest::newRow("literal") << "/"
                             << ""
                             << "/a1";
    QTest::newRow("escaped digit is literal") << "\\0"
                                              << ""
                                              << "0";
}

void tst_EditMask::accepts()
{
    QFETCH(QString, source);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);

    const EditMask mask = EditMask::parse(source);
    // Each source of the table makes exactly one position, the escaped one included, so index 0 is
    // the one under test.
    QCOMPARE(mask.length(), 1);
    for (const QChar c : accepted)
        QVERIFY2(mask.accepts(0, c), qPrintable(QStringLiteral("refused '%1'").arg(c)));
    for (const QChar c : refused)
        QVERIFY2(!mask.accepts(0, c), qPrintable(QStringLiteral("accepted '%1'").arg(c)));
    QVERIFY(!mask.accepts(1, QLatin1Char('1'))); // past the end
}

void tst_EditMask::text_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");

    // The text stops at the last filled position, so the dots and blanks behind "1.1.01" appear in
    // the display only.
    QTest::newRow("account 1101") << account << "1101"
                                  << "1.1.01"
                                  << "1.1.01.___.____";
    // The dot after the first digit is left out, since nothing behind it is filled.
    QTest::newRow("account 1") << account << "1"
                               << "1"
                               << "1._.__.___.____";
    QTest::newRow("account 110") << account << "110"
                                 << "1.1.0"
                                 << "1.1.0_.___.____";
    QTest::newRow("account nothing") << account << ""
                                     << ""
                                     << "_._.__.___.____";
    QTest::newRow("account full") << account << "11010010001"
                                  << "1.1.01.001.0001"
                                  << "1.1.01.001.0001";
    // The digits fill positions 0 and 4 and leave 2 blank. The text writes that gap as a space,
    // which keeps the 0 in its place when the text is read back; the display writes '_'.
    QTest::newRow("blank before last filled is a space") << account << "1 0"
                                                         << "1. .0"
                                                         << "1._.0_.___.____";
    QTest::newRow("date") << "99/99/9999;1;_"
                          << "18122026"
                          << "18/12/2026"
                          << "18/12/2026";
    QTest::newRow("literals not saved") << "9.9.99;0;_"
                                        << "123"
                                        << "123"
                                        << "1.2.3_";
    // Without the dots the gap is the only sign that the 3 belongs to the third position, so it
    // has to stay in the text.
    QTest::newRow("literals not saved, gap") << "9.9.99;0;_"
                                             << "1 3"
                                             << "1 3"
                                             << "1._.3_";
    // The cut is made at the end only: "(" stands before a filled position and stays, ")" stands
    // behind the last one and goes.
    QTest::newRow("leading literal kept") << "(99)"
                                          << "12"
                                          << "(12"
                                          << "(12)";
    // With no position filled the text is empty, although a literal leads the mask. Otherwise an
    // untouched box would seem to hold "(".
    QTest::newRow("leading literal alone is nothing") << "(99)"
                                                      << ""
                                                      << ""
                                                      << "(__)";
    // Two letters under each rule: "ab" becomes "AB", "CD" becomes "cd", and after '<>' "eF" is
    // left as typed.
    QTest::newRow("upper then lower then keep") << ">LL<ll<>ll"
                                                << "abCDeF"
                                                << "ABcdeF"
                                                << "ABcdeF";
    QTest::newRow("other blank") << "99:99;1;*"
                                 << "123"
                                 << "12:3"
                                 << "12:3*";
}

void tst_EditMask::text()
{
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, display);

    const EditMask mask = EditMask::parse(source);
    // The leading :: is needed because the fetched variable of the same name hides the function.
    const MaskedValue value = ::typed(mask, typed);
    QCOMPARE(value.text(), text);
    QCOMPARE(value.displayText(), display);
    // Empty means that nothing is filled, even when the display still shows literals and blanks.
    QCOMPARE(value.isEmpty(), text.isEmpty());
    // What a value says it holds must give the same value back.
    QCOMPARE(MaskedValue::fromText(mask, text).displayText(), display);
}

void tst_EditMask::setText_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");

    QTest::newRow("account with literals") << account << "1.1.01"
                                           << "1.1.01"
                                           << "1.1.01.___.____";
    // The second 1 meets a dot that it doesn't match. The literal is passed over and the digit
    // goes to the next editable position, so both spellings of an account give the same value.
    QTest::newRow("account without literals") << account << "1101"
                                              << "1.1.01"
                                              << "1.1.01.___.____";
    // All 15 positions are used up before "xyz", so there is nowhere left for it to go.
    QTest::newRow("too long is cut") << account << "1.1.01.001.0001xyz"
                                     << "1.1.01.001.0001"
                                     << "1.1.01.001.0001";
    // The letter is dropped without using a position, so the second 1 still lands at position 2.
    QTest::newRow("letters dropped") << account << "1a1"
                                     << "1.1"
                                     << "1.1.__.___.____";
    // Unlike a misfit, a space does use up its position: the second 1 goes to position 4 and
    // leaves 2 blank.
    QTest::newRow("space leaves blank") << account << "1 1"
                                        << "1. .1"
                                        << "1._.1_.___.____";
    // The first dot is taken by the literal. The second meets a digit position and is dropped, so
    // 0 and 1 go to positions 2 and 4.
    QTest::newRow("doubled literal dropped") << account << "1..01"
                                             << "1.0.1"
                                             << "1.0.1_.___.____";
    QTest::newRow("empty") << account << ""
                           << ""
                           << "_._.__.___.____";
    QTest::newRow("date") << "!99/99/9999;1;_"
                          << "18/12/2026"
                          << "18/12/2026"
                          << "18/12/2026";
    QTest::newRow("literals not saved") << "9.9.99;0;_"
                                        << "123"
                                        << "123"
                                        << "1.2.3_";
    // Dots in the input are matched against the literals even though the text given back leaves
    // them out.
    QTest::newRow("literals not saved, given anyway") << "9.9.99;0;_"
                                                      << "1.2.3"
                                                      << "123"
                                                      << "1.2.3_";
    QTest::newRow("case rules") << ">LL<ll<>ll"
                                << "abCDeF"
                                << "ABcdeF"
                                << "ABcdeF";
    QTest::newRow("accented letter upper-cased")
        << ">L" << QString::fromUtf8("ç") << QString::fromUtf8("Ç") << QString::fromUtf8("Ç");
    // The first position is a literal 9, so the 9 of the input is matched with it and doesn't move
    // on to a digit position.
    QTest::newRow("escaped literal consumed") << "\\9-99"
                                              << "9-12"
                                              << "9-12"
                                              << "9-12";
    // The 1 matches neither the 9 nor the dash, so both are passed over and then appear in the
    // text by themselves.
    QTest::newRow("escaped literal skipped") << "\\9-99"
                                             << "12"
                                             << "9-12"
                                             << "9-12";
    QTest::newRow("sign position") << "#99"
                                   << "-12"
                                   << "-12"
                                   << "-12";
    // The sign uses no position, so the digits start at the first one and the third stays blank.
    QTest::newRow("refused sign dropped") << "999"
                                          << "-12"
                                          << "12"
                                          << "12_";
    // The letter is tried against the digit position only. Though it would fit the second one, it
    // is not carried over to it.
    QTest::newRow("misfit is dropped, not moved on") << "0L"
                                                     << "a"
                                                     << ""
                                                     << "__";
    QTest::newRow("other blank") << "99:99;1;*"
                                 << "12:3"
                                 << "12:3"
                                 << "12:3*";
}

void tst_EditMask::setText()
{
    QFETCH(QString, source);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, display);

    const MaskedValue value = MaskedValue::fromText(EditMask::parse(source), input);
    QCOMPARE(value.text(), text);
    QCOMPARE(value.displayText(), display);
}

void tst_EditMask::isComplete_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");

    // All positions of this mask are optional, so even an empty text is complete.
    QTest::newRow("optional only, empty") << account << "" << true;
    QTest::newRow("digits missing") << "000;1;_"
                                    << "12" << false;
    QTest::newRow("digits all there") << "000;1;_"
                                      << "123" << true;
    // The only digit goes to the optional position in front, which leaves the required one blank.
    // Digits are not shifted to satisfy the mask.
    QTest::newRow("required after optional") << "90"
                                             << "1" << false;
    // The space leaves the first digit blank, and a filled position behind it doesn't make up for
    // that.
    QTest::newRow("blank inside") << "0.0"
                                  << " .1" << false;
    // The 7 is refused by the letter position and not moved on to the digit, so the required
    // letter is missing.
    QTest::newRow("letter required") << "L9"
                                     << "7" << false;
    // 'A' must be filled and 'a' may stay blank, so one character is enough.
    QTest::newRow("alphanumeric required") << "Aa"
                                           << "x" << true;
    QTest::newRow("any required") << "Cc"
                                  << "" << false;
    // Both required digits are there; the dash and the optional pair behind it may be missing.
    QTest::newRow("optional tail may stay blank") << "00-99"
                                                  << "12" << true;
}

void tst_EditMask::isComplete()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(bool, complete);

    QCOMPARE(EditMask::parse(source).isComplete(text), complete);
}

void tst_EditMask::bracketsDoNotNest_data()
{
    // A mask is read in one pass: brackets are literals and '<' '>' only switch the case, so
    // no depth of them reaches a limit or the stack.
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("literals"); // the brackets take a position each

    for (const int depth : {10, 1000, 100000}) {
        // The depth goes into the row name, which keeps the three runs of each kind apart in the
        // test output.
        const QByteArray suffix = ", " + QByteArray::number(depth) + " deep";
        QTest::newRow(("parentheses" + suffix).constData()) << "("
                                                            << ")" << depth << true;
        QTest::newRow(("brackets" + suffix).constData()) << "["
                                                         << "]" << depth << true;
        QTest::newRow(("braces" + suffix).constData()) << "{"
                                                       << "}" << depth << true;
        // These add no positions at any depth, so the mask is one letter long and only the case in
        // force at that letter matters.
        QTest::newRow(("case switches" + suffix).constData()) << "<"
                                                              << ">" << depth << false;
    }
}

void tst_EditMask::bracketsDoNotNest()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, depth);
    QFETCH(bool, literals);

    const EditMask mask
        = EditMask::parse(open.repeated(depth) + QLatin1String("L") + close.repeated(depth) + QLatin1String(";1;_"));
    // As literals the opening brackets take the indexes from 0 to depth - 1, so at depth 10 the
    // letter stands at 10 of 21 positions. Case switches take none, which leaves it at 0.
    const int at = literals ? depth : 0;
    QCOMPARE(mask.length(), literals ? 2 * depth + 1 : 1);
    QCOMPARE(mask.nextEditable(0), at);
    // Searching back from the end and forward from the start must meet at the same index, since
    // the letter is the only editable position.
    QCOMPARE(mask.previousEditable(mask.length()), at);
    // The X matches none of the opening brackets, so the whole run of them is passed over before
    // it finds its place.
    const MaskedValue value = MaskedValue::fromText(mask, QStringLiteral("X"));
    QVERIFY(value.isComplete());
    // The letter follows the last '<' (lower case); among literals it keeps its case.
    QCOMPARE(value.at(at), literals ? QLatin1Char('X') : QLatin1Char('x'));
}

QTEST_MAIN(tst_EditMask)
#include "tst_editmask.moc"
