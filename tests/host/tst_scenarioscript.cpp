// Scenario scripts as text: the steps a line gives, the keys a step names.
#include <host/scenarioscript.h>
#include <host/scriptanswers.h>

#include <QtTest>

using Kind = host::ScenarioStep::Kind;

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

void tst_ScenarioScript::parsesSteps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("error");

    QTest::newRow("open") << "open CTB44300" << int(Kind::Open) << "CTB44300" << "" << QStringList() << "";
    QTest::newRow("focus") << "focus edtA" << int(Kind::Focus) << "edtA" << "" << QStringList() << "";
    QTest::newRow("type keeps the rest of the line") << "type edtA  Comércio  Ltda " << int(Kind::Type) << "edtA"
                                                     << " Comércio  Ltda " << QStringList() << "";
    QTest::newRow("type without text clears") << "type edtA" << int(Kind::Type) << "edtA" << "" << QStringList() << "";
    QTest::newRow("key") << "key Alt+X" << int(Kind::Key) << "Alt+X" << "" << QStringList() << "";
    QTest::newRow("click") << "click sbtPrint" << int(Kind::Click) << "sbtPrint" << "" << QStringList() << "";
    QTest::newRow("pick codes") << "pick btnLista 01, 03" << int(Kind::Pick) << "btnLista" << ""
                                << QStringList{"01", "03"} << "";
    QTest::newRow("pick cancel") << "pick btnLista -" << int(Kind::Pick) << "btnLista" << "" << QStringList() << "";
    QTest::newRow("indented") << "   dump" << int(Kind::Dump) << "" << "" << QStringList() << "";
    QTest::newRow("windows line end") << "minimize\r" << int(Kind::Minimize) << "" << "" << QStringList() << "";

    QTest::newRow("file") << "file Razão 2026.pdf" << int(Kind::File) << "Razão 2026.pdf" << "" << QStringList() << "";
    QTest::newRow("file of another format") << "file saida.CSV " << int(Kind::File) << "saida.CSV" << "" << QStringList() << "";
    QTest::newRow("answer keeps the rest of the line") << "answer  Razão  final" << int(Kind::Answer) << "" << " Razão  final"
                                                       << QStringList() << "";
    QTest::newRow("answer without text answers empty") << "answer" << int(Kind::Answer) << "" << "" << QStringList() << "";
    QTest::newRow("cancel") << "cancel" << int(Kind::Cancel) << "" << "" << QStringList() << "";
    QTest::newRow("wait") << "wait" << int(Kind::Wait) << "" << "" << QStringList() << "";

    QTest::newRow("unknown step") << "press edtA" << int(Kind::Invalid) << "" << "" << QStringList() << "unknown step 'press'";
    QTest::newRow("step words are lower case") << "Dump" << int(Kind::Invalid) << "" << "" << QStringList() << "unknown step 'Dump'";
    QTest::newRow("focus without name") << "focus" << int(Kind::Invalid) << "" << "" << QStringList()
                                        << "step 'focus' needs a control name";
    QTest::newRow("open without code") << "open " << int(Kind::Invalid) << "" << "" << QStringList()
                                       << "step 'open' needs a screen code";
    QTest::newRow("click with two names") << "click a b" << int(Kind::Invalid) << "a" << "" << QStringList()
                                          << "step 'click' takes one argument, not 'a b'";
    QTest::newRow("dump with argument") << "dump all" << int(Kind::Invalid) << "" << "" << QStringList()
                                        << "step 'dump' takes no argument";
    QTest::newRow("unknown key") << "key F13" << int(Kind::Invalid) << "F13" << "" << QStringList() << "unknown key 'F13'";
    QTest::newRow("pick without codes") << "pick btnLista" << int(Kind::Invalid) << "btnLista" << "" << QStringList()
                                        << "step 'pick' needs the codes to pick, or '-' to cancel";
    QTest::newRow("wait with argument") << "wait 10" << int(Kind::Invalid) << "" << "" << QStringList()
                                        << "step 'wait' takes no argument";
    QTest::newRow("file without name") << "file  " << int(Kind::Invalid) << "" << "" << QStringList()
                                       << "step 'file' needs a file name";
    QTest::newRow("file in a folder") << "file sub/a.pdf" << int(Kind::Invalid) << "" << "" << QStringList()
                                      << "step 'file' takes a file name in the output folder, not 'sub/a.pdf'";
    QTest::newRow("file outside the output folder") << "file ../a.pdf" << int(Kind::Invalid) << "" << "" << QStringList()
                                                    << "step 'file' takes a file name in the output folder, not '../a.pdf'";
    QTest::newRow("file with an absolute path") << "file /etc/a.pdf" << int(Kind::Invalid) << "" << "" << QStringList()
                                                << "step 'file' takes a file name in the output folder, not '/etc/a.pdf'";
    QTest::newRow("file with a backslash") << "file ..\\a.pdf" << int(Kind::Invalid) << "" << "" << QStringList()
                                           << "step 'file' takes a file name in the output folder, not '..\\a.pdf'";
    QTest::newRow("file of an unknown format") << "file a.txt" << int(Kind::Invalid) << "" << "" << QStringList()
                                               << "step 'file' needs a name ending in .pdf, .csv, .html or .xlsx, not 'a.txt'";
    QTest::newRow("file that is only an extension") << "file .pdf" << int(Kind::Invalid) << "" << "" << QStringList()
                                                    << "step 'file' needs a name ending in .pdf, .csv, .html or .xlsx, not '.pdf'";
    QTest::newRow("pick with an empty code") << "pick btnLista 01,,02" << int(Kind::Invalid) << "btnLista" << ""
                                             << QStringList{"01"} << "empty code in '01,,02'";
}

void tst_ScenarioScript::parsesSteps()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, argument);
    QFETCH(QStringList, codes);
    QFETCH(QString, error);

    const QList<host::ScenarioStep> steps = host::parseScenario(line);
    QCOMPARE(steps.size(), 1);
    const host::ScenarioStep &step = steps.constFirst();
    QCOMPARE(int(step.kind), kind);
    QCOMPARE(step.name, name);
    QCOMPARE(step.argument, argument);
    QCOMPARE(step.codes, codes);
    QCOMPARE(step.error, error);
    QCOMPARE(step.line, 1);
}

void tst_ScenarioScript::skipsBlankAndCommentLinesKeepingLineNumbers()
{
    const QList<host::ScenarioStep> steps =
        host::parseScenario(QStringLiteral("# opens the screen\n\nopen CTB44300\r\n   \n  # indented comment\ndump\n"));
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps.at(0).line, 3);
    QCOMPARE(steps.at(0).text, QStringLiteral("open CTB44300"));
    QCOMPARE(steps.at(1).line, 6);
    QCOMPARE(int(steps.at(1).kind), int(Kind::Dump));
}

void tst_ScenarioScript::parsesKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Tab") << "Tab" << true << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Backtab") << "Backtab" << true << int(Qt::Key_Backtab) << int(Qt::NoModifier);
    QTest::newRow("Enter is the main Return key") << "Enter" << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Escape") << "Escape" << true << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Delete") << "Delete" << true << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Backspace") << "Backspace" << true << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Down") << "Down" << true << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("Up") << "Up" << true << int(Qt::Key_Up) << int(Qt::NoModifier);
    QTest::newRow("F1") << "F1" << true << int(Qt::Key_F1) << int(Qt::NoModifier);
    QTest::newRow("F12") << "F12" << true << int(Qt::Key_F12) << int(Qt::NoModifier);
    QTest::newRow("Alt+X") << "Alt+X" << true << int(Qt::Key_X) << int(Qt::AltModifier);
    QTest::newRow("Alt+x") << "Alt+x" << true << int(Qt::Key_X) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+P") << "Ctrl+P" << true << int(Qt::Key_P) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+F5") << "Ctrl+Shift+F5" << true << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("PgDn") << "PgDn" << true << int(Qt::Key_PageDown) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+PageUp") << "Ctrl+PageUp" << true << int(Qt::Key_PageUp) << int(Qt::ControlModifier);
    QTest::newRow("F0") << "F0" << false << 0 << 0;
    QTest::newRow("F13") << "F13" << false << 0 << 0;
    QTest::newRow("unknown modifier") << "Hyper+X" << false << 0 << 0;
    QTest::newRow("modifier alone") << "Alt+" << false << 0 << 0;
    QTest::newRow("word") << "Enterprise" << false << 0 << 0;
}

void tst_ScenarioScript::parsesKeys()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<host::ScriptKey> key = host::parseKey(text);
    QCOMPARE(key.has_value(), valid);
    if (!valid)
        return;
    QTEST(int(key->key), "key");
    QTEST(int(key->modifiers.toInt()), "modifiers");
}

void tst_ScenarioScript::filesAreNamedInTheOutputFolder_data()
{
    // Each entry is "CODE" for a dialog of that report, or "=NAME" for a file step.
    QTest::addColumn<QStringList>("sequence");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("report code and a count") << QStringList{"CTB443", "CTB443"} << QStringList{"CTB443-1.pdf", "CTB443-2.pdf"};
    QTest::newRow("a count for each report") << QStringList{"CTB443", "CTB101", "CTB443"}
                                             << QStringList{"CTB443-1.pdf", "CTB101-1.pdf", "CTB443-2.pdf"};
    QTest::newRow("the file step's name, once") << QStringList{"=razao.pdf", "CTB443", "CTB443"}
                                                << QStringList{"razao.pdf", "CTB443-1.pdf"};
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
        if (entry.startsWith(QLatin1Char('=')))
            answers.setNextFile(entry.mid(1));
        else
            given.append(answers.takeFile(entry));
    }
    for (QString &file : files)
        file.prepend(QStringLiteral("/saida/"));
    QCOMPARE(given, files);
}

void tst_ScenarioScript::answerIsTakenOnce()
{
    host::ScriptAnswers answers;
    QVERIFY(!answers.takeAnswer());
    answers.setNextAnswer(QStringLiteral("primeiro"));
    answers.setNextAnswer(QString()); // the last answer step counts, an empty one too
    QCOMPARE(answers.takeAnswer(), std::optional<QString>(QString()));
    QVERIFY(!answers.takeAnswer());
}

QTEST_MAIN(tst_ScenarioScript)
#include "tst_scenarioscript.moc"
