// The program's command line as a user without a display meets it: every mistake, the help and
// the version answer in Portuguese, never with a signal; the help and the version end with
// status 0, every mistake with 1.
#include <QProcess>
#include <QtTest>

class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void tst_CommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");      // DISPLAY for the run; empty: none
    QTest::addColumn<QStringList>("expected"); // what the output holds, in order
    QTest::addColumn<bool>("oneLine");         // an error: one line on the error output, nothing else
    QTest::addColumn<int>("status");

    QTest::newRow("an unknown option") << QStringList{"--bogus"} << QString()
                                       << QStringList{"contabil: Opção desconhecida 'bogus'."} << true << 1;
    QTest::newRow("a transcript without a script")
        << QStringList{"--out", "x.jsonl"} << QString()
        << QStringList{"contabil: --out e --output-dir só valem com --script."} << true << 1;
    QTest::newRow("a database option without its value")
        << QStringList{"--database"} << QString() << QStringList{"contabil: Faltando valor após '--database'."} << true
        << 1;
    QTest::newRow("a stray argument") << QStringList{"extra"} << QString()
                                      << QStringList{"contabil: Argumento inesperado: extra"} << true << 1;
    QTest::newRow("the help") << QStringList{"--help"} << QString()
                              << QStringList{"Uso: ",
                                             "[opções]",
                                             "Opções:",
                                             "Mostra a ajuda",
                                             "Mostra a versão do programa.",
                                             "--database <URL>",
                                             "--script <ARQUIVO>"}
                              << false << 0;
    QTest::newRow("the version") << QStringList{"--version"} << QString() << QStringList{"contabil 5.09.012\n"} << false
                                 << 0;
    QTest::newRow("an address of no known kind, before any window")
        << QStringList{"--database", "oracle://x/y"} << QString()
        << QStringList{"contabil: Não foi possível abrir o banco de dados: endereço de banco de dados inválido "
                       "'oracle://x/y'"}
        << true << 1;
    QTest::newRow("an address with a password, which stays out of sight")
        << QStringList{"--database", "postgresql://leitor:segredo@servidor/contabil"} << QString()
        << QStringList{"contabil: Não foi possível abrir o banco de dados: "} << true << 1;
    QTest::newRow("the window without a display")
        << QStringList() << QString() << QStringList{"contabil: não há tela disponível"} << true << 1;
    QTest::newRow("Qt's platform option is Qt's") << QStringList{"-platform", "offscreen", "--version"} << QString()
                                                  << QStringList{"contabil 5.09.012\n"} << false << 0;
    QTest::newRow("the window on a display that cannot be opened")
        << QStringList() << ":97" << QStringList{"contabil: não foi possível abrir a tela \":97\"."} << true << 1;
}

void tst_CommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(QStringList, expected);
    QFETCH(bool, oneLine);
    QFETCH(int, status);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil"), arguments);
    QVERIFY2(process.waitForFinished(30000), "the program did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);

    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    const QString all = out + err;
    qsizetype from = 0;
    for (const QString &piece : std::as_const(expected)) {
        const qsizetype at = all.indexOf(piece, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("'%1' missing from:\n%2").arg(piece, all)));
        from = at + piece.size();
    }
    for (const char *english : {"Usage", "Options", "Displays", "Unknown", "Missing", "Reinstalling"})
        QVERIFY2(!all.contains(QLatin1String(english)), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("segredo")), qPrintable(all));
    if (oneLine) {
        QVERIFY2(out.isEmpty(), qPrintable(out));
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY(err.endsWith(QLatin1Char('\n')));
    }
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
