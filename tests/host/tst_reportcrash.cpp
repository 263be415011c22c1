// A program killed in the middle of a large report (kill -9: no handler, no clean-up) leaves
// nothing behind: no temporary row file in the temporary folder, no partial file in the output
// folder. The row file is unlinked as soon as it is made, and the output file has no name until
// it is complete.
#include <common/testapplication.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// A report whose rows go on far longer than the test (1 200³ of them).
const QByteArray kEndlessReport
    = "object CTB443: TReport\n"
      "  Title = 'Sem fim'\n"
      "  DataSet = qryLanc\n"
      "  object qryLanc: TReportQuery\n"
      "    SQL.Strings = ('SELECT A.NRLANCCTBL, B.DSCOMPLHIST FROM LANCCTBL A, LANCCTBL B, LANCCTBL C')\n"
      "  end\n"
      "  object bndDetalhe: TReportBand\n"
      "    BandType = rbDetail\n"
      "    Height = 5\n"
      "    object dbtNumero: TReportDBText\n"
      "      Width = 30\n"
      "      DataField = 'NRLANCCTBL'\n"
      "    end\n"
      "  end\n"
      "end\n";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// The size of the report's row file the process holds open, -1 while it has none.
qint64 openRowFileSize(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &entry : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString path = fds.filePath(entry);
        if (!QFile::symLinkTarget(path).contains(QLatin1String("contabil-report-")))
            continue;
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            return qint64(info.st_size);
    }
    return -1;
}

QStringList everythingIn(const QString &dir)
{
    QStringList found;
    const QDir folder(dir);
    for (const QFileInfo &info :
         folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        found.append(info.fileName());
        if (info.isDir())
            for (const QString &inner : everythingIn(info.filePath()))
                found.append(info.fileName() + QLatin1Char('/') + inner);
    }
    return found;
}

} // namespace

class tst_ReportCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedMidReportLeavesNoFile_data();
    void killedMidReportLeavesNoFile();
};

void tst_ReportCrash::killedMidReportLeavesNoFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("saving a CSV file") << "relatorio.csv";
    QTest::newRow("saving a PDF file") << "relatorio.pdf";
}

void tst_ReportCrash::killedMidReportLeavesNoFile()
{
    QFETCH(QString, file);
    TestApplication database; // the demo data, in a file of the test's own
    QVERIFY2(database.isReady(), qPrintable(database.error()));
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/crash-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    const QString output = dir.filePath(QStringLiteral("saida"));
    const QString reports = dir.filePath(QStringLiteral("relatorios"));
    const QString home = dir.filePath(QStringLiteral("home"));
    for (const QString &folder : {temp, output, reports, home})
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(reports + QStringLiteral("/CTB443.rep"), kEndlessReport));
    const QString script = dir.filePath(QStringLiteral("script.txt"));
    QVERIFY(writeFile(script,
                      "open CTB44300\n"
                      "type edtCdEmpresa 1\nkey Tab\n"
                      "type medContIni 1\nkey Tab\n"
                      "type medContFim 4\nkey Tab\n"
                      "type depInicial 01012026\nkey Tab\n"
                      "type depFinal 30062026\nkey Tab\n"
                      "file "
                          + file.toUtf8()
                          + "\n"
                            "click sbtSalvarComo\n"
                            "wait\n"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temp);
    // Else Qt makes a runtime folder in the temporary folder (it must be the user's alone).
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess contabil;
    contabil.setProcessEnvironment(environment);
    contabil.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil"),
                   {QStringLiteral("--script"), script, QStringLiteral("--output-dir"), output,
                    QStringLiteral("--modules"), QStringLiteral(CONTABIL_MODULE_DIR), QStringLiteral("--reports"),
                    reports, QStringLiteral("--database"), QStringLiteral("sqlite:") + database.databasePath()});
    QVERIFY(contabil.waitForStarted());

    // In the middle of the report: its row file holds megabytes and goes on growing.
    QTRY_VERIFY_WITH_TIMEOUT(
        openRowFileSize(contabil.processId()) > 4 * 1024 * 1024 || contabil.state() == QProcess::NotRunning, 60000);
    QVERIFY2(contabil.state() == QProcess::Running, contabil.readAllStandardError().constData());
    contabil.kill(); // SIGKILL
    QVERIFY(contabil.waitForFinished(10000));
    QCOMPARE(contabil.exitStatus(), QProcess::CrashExit);

    QVERIFY2(everythingIn(temp).isEmpty(), qPrintable(everythingIn(temp).join(QLatin1Char(' '))));
    QVERIFY2(everythingIn(output).isEmpty(), qPrintable(everythingIn(output).join(QLatin1Char(' '))));
}

QTEST_MAIN(tst_ReportCrash)
#include "tst_reportcrash.moc"
