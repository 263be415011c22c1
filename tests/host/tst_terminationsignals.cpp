// SIGTERM and SIGINT end the real program promptly and cleanly on every backend, Firebird's
// client library (which takes both signals for itself when it attaches) included.
#include <common/testapplication.h>

#include "demodatabase.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// The program runs as a child process, so the signal hits it and not the test, and its exit status
// can be read from outside.
class tst_TerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void theProgramEndsOnTheSignal_data();
    void theProgramEndsOnTheSignal();
};

void tst_TerminationSignals::theProgramEndsOnTheSignal_data()
{
    QTest::addColumn<bool>("firebird");
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, Firebird embedded") << true << int(SIGTERM);
    QTest::newRow("SIGINT, Firebird embedded") << true << int(SIGINT);
    QTest::newRow("SIGTERM, SQLite") << false << int(SIGTERM);
}

void tst_TerminationSignals::theProgramEndsOnTheSignal()
{
    QFETCH(bool, firebird);
    QFETCH(int, signal);
    // Only the Firebird rows are skipped, before anything is created; the SQLite row still runs.
    if (firebird && !TestApplication::hasFirebird())
        QSKIP("Firebird embedded is not installed here");
    // Declared before the process, so it is destroyed after it: the folder is not removed while
    // the child still uses it.
    QTemporaryDir home(TestApplication::scratchRoot() + QStringLiteral("/signals-XXXXXX"));
    QVERIFY(home.isValid());
    const QString database
        = home.filePath(firebird ? QStringLiteral("contabil.fdb") : QStringLiteral("contabil.sqlite"));
    const vcl::Result<> created = firebird ? db::createFirebirdDemo(database) : db::createSqliteDemo(database);
    QVERIFY2(created, qPrintable(created.error()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings and data go to the scratch folder, so the run neither reads nor changes those of
    // the user.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil"),
                  {QStringLiteral("--database"),
                   (firebird ? QStringLiteral("firebird:") : QStringLiteral("sqlite:")) + database});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // The connection is open (and Firebird's library attached) before the signal goes.
    QByteArray output;
    // Output is gathered in slices of up to 200 ms, so a word split over two reads is still found.
    // A program that dies early ends the loop at once instead of using up the 60 s.
    const QDeadlineTimer opened(60000);
    while (!output.contains("open") && !opened.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        output += program.readAll();
    }
    QVERIFY2(output.contains(" open"), output.constData());
    QTest::qWait(300); // the main window shows

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(program.processId()), signal);
    // The wait is longer than the 1000 ms allowed below, so a slow exit is reported with its time
    // and a hang as still running.
    const bool ended = program.waitForFinished(5000);
    const qint64 took = clock.elapsed();
    // The child is killed before the checks, because a failed check returns at once.
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    output += program.readAll();
    QVERIFY2(ended,
             qPrintable(QStringLiteral("still running 5 s after the signal:\n") + QString::fromLocal8Bit(output)));
    // A process ended by the signal's default action counts as CrashExit, so the program has to
    // catch the signal and exit by itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // 128 plus the signal is the shell convention: 143 for SIGTERM, 130 for SIGINT.
    QVERIFY2(program.exitCode() == 0 || program.exitCode() == 128 + signal,
             qPrintable(QString::number(program.exitCode())));
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("ended %1 ms after the signal").arg(took)));
}

// The window belongs to the child, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(tst_TerminationSignals)
#include "tst_terminationsignals.moc"
