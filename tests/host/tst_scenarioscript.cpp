// Scenario scripts as text: the steps a line gives, the keys a step names.
#include <common/enumnames.h>
#include <host/scenario/scenarioscript.h>
#include <host/scenario/scriptanswers.h>

#include <QtTest>

using Kind = host::ScenarioStep::Kind;
// Lets Kind travel inside a QVariant, which the kind column of parsesSteps_data and its QFETCH
// rely on. The macro specialises a Qt template, so it has to stay outside namespace host.
Q_DECLARE_METATYPE(Kind)

namespace host {
// QtTest finds this overload by argument-dependent lookup, so it has to live in the namespace of
// ScenarioStep. QCOMPARE then prints a name such as "Dump" for a kind that differs. QtTest frees
// the returned string with delete[], so it must be a new[] array and not a literal.
char *toString(ScenarioStep::Kind kind)
{
    return enumName(kind,
                    {"Open", "Focus", "Type", "Key", "Click", "Pick", "Minimize", "Maximize", "Restore", "Close",
                     "File", "Answer", "Cancel", "Wait", "Dump", "Invalid"});
}
} // namespace host

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, so the two names have to
// change together.
class tst_ScenarioScript : public QObject
{
    Q_OBJECT
private slots:
    void parsesSteps_data();
    void parsesSteps();
    void skipsBlankAndCommentLinesKeepingLineNumbers();
    void parsesKeys_data();
    void parsesKeys();
    void filesAreNamedInTheOutputFolder_data();
    void filesAreNamedInTheOutputFolder();
    void answerIsTakenOnce();
};

// Each row is one script line and the whole step expected from it. A valid row has an empty error;
// a faulty one has kind Invalid, the exact message, and whatever was read before the fault.
void tst_ScenarioScript::parsesSteps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("error");

    QTest::newRow("open") << "open CTB44300" << Kind::Open << "CTB44300"
                          << "" << QStringList() << "";
    QTest::newRow("focus") << "focus edtA" << Kind::Focus << "edtA"
                           << "" << QStringList() << "";
    // Exactly one space ends the control name. Of the two spaces after edtA the second belongs to
    // the text, as do the double space inside and the one at the end, so the line must not be
    // trimmed or simplified.
    QTest::newRow("type keeps the rest of the line") << "type edtA  Comércio  Ltda " << Kind::Type << "edtA"
                                                     << " Comércio  Ltda " << QStringList() << "";
    // A missing text is no error here, unlike a missing name: the step stays a Type with an empty
    // argument.
    QTest::newRow("type without text clears") << "type edtA" << Kind::Type << "edtA"
                                              << "" << QStringList() << "";
    QTest::newRow("key") << "key Alt+X" << Kind::Key << "Alt+X"
                         << "" << QStringList() << "";
    QTest::newRow("click") << "click sbtPrint" << Kind::Click << "sbtPrint"
                           << "" << QStringList() << "";
    // The codes are split at the commas and the space after a comma is dropped, so "01, 03" gives
    // "01" and "03". The argument stays empty because the list goes to codes.
    QTest::newRow("pick codes") << "pick btnLista 01, 03" << Kind::Pick << "btnLista"
                                << "" << QStringList{"01", "03"} << "";
    // A lone "-" is a valid Pick with no codes. That keeps a deliberate cancel apart from a line
    // that forgot its codes, which is an error in a row below.
    QTest::newRow("pick cancel") << "pick btnLista -" << Kind::Pick << "btnLista"
                                 << "" << QStringList() << "";
    QTest::newRow("indented") << "   dump" << Kind::Dump << ""
                              << "" << QStringList() << "";
    // The carriage return must go before the word is matched, or a script saved with Windows line
    // ends would fail with an unknown step.
    QTest::newRow("windows line end") << "minimize\r" << Kind::Minimize << ""
                                      << "" << QStringList() << "";

    // A file name may hold spaces and accents, so the rest of the line is one name and is not
    // split into words.
    QTest::newRow("file") << "file Razão 2026.pdf" << Kind::File << "Razão 2026.pdf"
                          << "" << QStringList() << "";
    // The trailing space is dropped here, where a type step would keep it. The ending is matched
    // without regard to case, but the name keeps the case it was written in.
    QTest::newRow("file of another format") << "file saida.CSV " << Kind::File << "saida.CSV"
                                            << "" << QStringList() << "";
    // The text goes to argument and name stays empty, as an answer names no control. Only the
    // first space is a separator, so the second one opens the text.
    QTest::newRow("answer keeps the rest of the line") << "answer  Razão  final" << Kind::Answer << ""
                                                       << " Razão  final" << QStringList() << "";
    QTest::newRow("answer without text answers empty") << "answer" << Kind::Answer << ""
                                                       << "" << QStringList() << "";
    QTest::newRow("cancel") << "cancel" << Kind::Cancel << ""
                            << "" << QStringList() << "";
    QTest::newRow("wait") << "wait" << Kind::Wait << ""
                          << "" << QStringList() << "";

    QTest::newRow("unknown step") << "press edtA" << Kind::Invalid << ""
                                  << "" << QStringList() << "unknown step 'press'";
    // The step word is matched by exact case, and the message quotes it as it was written.
    QTest::newRow("step words are lower case") << "Dump" << Kind::Invalid << ""
                                               << "" << QStringList() << "unknown step 'Dump'";
    QTest::newRow("focus without name") << "focus" << Kind::Invalid << ""
                                        << "" << QStringList() << "step 'focus' needs a control name";
    // The blank after the word does not count as a screen code.
    QTest::newRow("open without code") << "open " << Kind::Invalid << ""
                                       << "" << QStringList() << "step 'open' needs a screen code";
    // The first word is still kept in name although the step is Invalid, and the message quotes
    // everything after the step word.
    QTest::newRow("click with two names") << "click a b" << Kind::Invalid << "a"
                                          << "" << QStringList() << "step 'click' takes one argument, not 'a b'";
    QTest::newRow("dump with argument") << "dump all" << Kind::Invalid << ""
                                        << "" << QStringList() << "step 'dump' takes no argument";
    // Key names are checked while the script is parsed, so a wrong one is reported before any step
    // runs. The name stays in the step.
    QTest::newRow("unknown key") << "key F13" << Kind::Invalid << "F13"
                                 << "" << QStringList() << "unknown key 'F13'";
    QTest::newRow("pick without codes") << "pick btnLista" << Kind::Invalid << "btnLista"
                                        << "" << QStringList()
                                        << "step 'pick' needs the codes to pick, or '-' to cancel";
    QTest::newRow("wait with argument") << "wait 10" << Kind::Invalid << ""
                                        << "" << QStringList() << "step 'wait' takes no argument";
    // Blanks alone are no name, so this gives the missing-name message and not the one about the
    // ending.
    QTest::newRow("file without name") << "file  " << Kind::Invalid << ""
                                       << "" << QStringList() << "step 'file' needs a file name";
    // Even a folder below the output folder is refused: the name may hold no slash at all. Unlike
    // the click and pick rows, the refused text appears only in the message and name stays empty.
    QTest::newRow("file in a folder") << "file sub/a.pdf" << Kind::Invalid << ""
                                      << "" << QStringList()
                                      << "step 'file' takes a file name in the output folder, not 'sub/a.pdf'";
    QTest::newRow("file outside the output folder")
        << "file ../a.pdf" << Kind::Invalid << ""
        << "" << QStringList() << "step 'file' takes a file name in the output folder, not '../a.pdf'";
    QTest::newRow("file with an absolute path")
        << "file /etc/a.pdf" << Kind::Invalid << ""
        << "" << QStringList() << "step 'file' takes a file name in the output folder, not '/etc/a.pdf'";
    // The C++ literal stands for ..\a.pdf. A backslash is refused like a slash, although it is an
    // ordinary character in a Unix file name.
    QTest::newRow("file with a backslash")
        << "file ..\\a.pdf" << Kind::Invalid << ""
        << "" << QStringList() << "step 'file' takes a file name in the output folder, not '..\\a.pdf'";
    QTest::newRow("file of an unknown format")
        << "file a.txt" << Kind::Invalid << ""
        << "" << QStringList() << "step 'file' needs a name ending in .pdf, .csv, .html or .xlsx, not 'a.txt'";
    // Something must stand before the ending; a bare ".pdf" gets the same message as an unknown
    // format.
    QTest::newRow("file that is only an extension")
        << "file .pdf" << Kind::Invalid << ""
        << "" << QStringList() << "step 'file' needs a name ending in .pdf, .csv, .html or .xlsx, not '.pdf'";
    // Reading stops at the gap: "01" is already in codes when the empty second entry is met, and
    // "02" is not added.
    QTest::newRow("pick with an empty code") << "pick btnLista 01,,02" << Kind::Invalid << "btnLista"
                                             << "" << QStringList{"01"} << "empty code in '01,,02'";
}

void tst_ScenarioScript::parsesSteps()
{
    QFETCH(QString, line);
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QStringList, codes);
    QFETCH(QString, error);

    // A faulty line still yields one step, of kind Invalid, and is not dropped. The size check
    // also guards constFirst() below, since a failed QCOMPARE leaves the function.
    const QList<host::ScenarioStep> steps = host::parseScenario(line);
    QCOMPARE(steps.size(), 1);
    const host::ScenarioStep &step = steps.constFirst();
    QCOMPARE(step.kind, kind);
    QCOMPARE(step.name, name);
    QCOMPARE(step.argument, argument);
    QCOMPARE(step.codes, codes);
    QCOMPARE(step.error, error);
    QCOMPARE(step.line, 1);
}

void tst_ScenarioScript::skipsBlankAndCommentLinesKeepingLineNumbers()
{
    const QList<host::ScenarioStep> steps = host::parseScenario(
        QStringLiteral("# opens the screen\n\nopen CTB44300\r\n   \n  # indented comment\ndump\n"));
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).line, 3);
    // The text of a step is the source line without its carriage return.
    QCOMPARE(steps.at(0).text, QStringLiteral("open CTB44300"));
    QCOMPARE(steps.at(1).line, 6);
    QCOMPARE(steps.at(1).kind, Kind::Dump);
}

void tst_ScenarioScript::parsesKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Qt::Key>("key");
    // A value streamed into a row must have exactly the column's type. A plain Qt::NoModifier is a
    // Qt::KeyboardModifier, hence the conversions in the rows; joining two modifiers with |
    // already gives the flags type.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("Tab") << "Tab" << true << Qt::Key_Tab << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Backtab") << "Backtab" << true << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::NoModifier);
    // Qt has two codes: Key_Return for the main key and Key_Enter for the one on the keypad. A
    // script's "Enter" means the former.
    QTest::newRow("Enter is the main Return key")
        << "Enter" << true << Qt::Key_Return << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Escape") << "Escape" << true << Qt::Key_Escape << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Delete") << "Delete" << true << Qt::Key_Delete << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Backspace") << "Backspace" << true << Qt::Key_Backspace << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Down") << "Down" << true << Qt::Key_Down << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Up") << "Up" << true << Qt::Key_Up << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("F1") << "F1" << true << Qt::Key_F1 << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("F12") << "F12" << true << Qt::Key_F12 << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Alt+X") << "Alt+X" << true << Qt::Key_X << Qt::KeyboardModifiers(Qt::AltModifier);
    // The case of the letter does not matter, and a capital adds no Shift: both spellings give
    // Key_X with Alt alone.
    QTest::newRow("Alt+x") << "Alt+x" << true << Qt::Key_X << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+P") << "Ctrl+P" << true << Qt::Key_P << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+F5") << "Ctrl+Shift+F5" << true << Qt::Key_F5
                                   << (Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("PgDn") << "PgDn" << true << Qt::Key_PageDown << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("Ctrl+PageUp") << "Ctrl+PageUp" << true << Qt::Key_PageUp
                                 << Qt::KeyboardModifiers(Qt::ControlModifier);
    // F0 and F13 sit just outside the accepted range, F1 to F12. The key and modifiers of an
    // invalid row are fillers that parsesKeys does not compare.
    QTest::newRow("F0") << "F0" << false << Qt::Key_unknown << Qt::KeyboardModifiers();
    QTest::newRow("F13") << "F13" << false << Qt::Key_unknown << Qt::KeyboardModifiers();
    // An unknown modifier rejects the whole text; it is not skipped to leave a plain X.
    QTest::newRow("unknown modifier") << "Hyper+X" << false << Qt::Key_unknown << Qt::KeyboardModifiers();
    QTest::newRow("modifier alone") << "Alt+" << false << Qt::Key_unknown << Qt::KeyboardModifiers();
    // The text starts with "Enter", so this fails if names are matched by prefix.
    QTest::newRow("word") << "Enterprise" << false << Qt::Key_unknown << Qt::KeyboardModifiers();
}

void tst_ScenarioScript::parsesKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<host::ScriptKey> key = host::parseKey(text);
    QCOMPARE(key.has_value(), valid);
    // An empty optional must not be dereferenced, so the invalid rows end here.
    if (!valid)
        return;
    QTEST(key->key, "key");
    QTEST(key->modifiers, "modifiers");
}

void tst_ScenarioScript::filesAreNamedInTheOutputFolder_data()
{
    // Each entry is "CODE" for a dialog of that report, or "=NAME" for a file step.
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("report code and a count")
        << QStringList{"CTB443", "CTB443"} << QStringList{"CTB443-1.pdf", "CTB443-2.pdf"};
    // The counts are kept per report: CTB101 starts at 1 and does not disturb CTB443, which goes
    // on to 2.
    QTest::newRow("a count for each report")
        << QStringList{"CTB443", "CTB101", "CTB443"} << QStringList{"CTB443-1.pdf", "CTB101-1.pdf", "CTB443-2.pdf"};
    // The given name serves the first dialog only. It does not use up a number either, so the
    // second dialog gets CTB443-1.pdf and not CTB443-2.pdf.
    QTest::newRow("the file step's name, once")
        << QStringList{"=razao.pdf", "CTB443", "CTB443"} << QStringList{"razao.pdf", "CTB443-1.pdf"};
    // A second file step before any dialog replaces the first; names do not queue up.
    QTest::newRow("the last file step counts") << QStringList{"=a.pdf", "=b.csv", "CTB443"} << QStringList{"b.csv"};
}

void tst_ScenarioScript::filesAreNamedInTheOutputFolder()
{
    QFETCH(QStringList, sequence);
    QFETCH(QStringList, files);

    host::ScriptAnswers answers;
    answers.setOutputDir(QStringLiteral("/saida"));
    QStringList given;
    for (const QString &entry : std::as_const(sequence)) {
        // A file step only stores a name and adds nothing to given, so given has one entry per
        // dialog.
        if (entry.startsWith(QLatin1Char('=')))
            answers.setNextFile(entry.mid(1));
        else
            given.append(answers.takeFile(entry));
    }
    // The table lists bare names. The folder is set without a final slash, so takeFile has to join
    // the two with one.
    for (QString &file : files)
        file.prepend(QStringLiteral("/saida/"));
    QCOMPARE(given, files);
}

void tst_ScenarioScript::answerIsTakenOnce()
{
    host::ScriptAnswers answers;
    // This asks whether an answer exists, not whether it is empty: with no answer step there is
    // nothing to take.
    QVERIFY(!answers.takeAnswer());
    answers.setNextAnswer(QStringLiteral("primeiro"));
    answers.setNextAnswer(QString()); // the last answer step counts, an empty one too
    // An optional holding an empty string differs from an empty optional. The first is an answer,
    // and taking it clears it, so the next call finds none.
    QCOMPARE(answers.takeAnswer(), std::optional<QString>(QString()));
    QVERIFY(!answers.takeAnswer());
}

QTEST_MAIN(tst_ScenarioScript)
#include "tst_scenarioscript.moc"
