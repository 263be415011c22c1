// The build scripts as a newcomer runs them: JOBS sets the build's job count in each (the cores
// when unset), scripts/run builds only what the application needs, and scripts/package builds
// with the same count. The scripts run on a copy of themselves, with cmake and the other tools
// they call replaced by stand-ins that record their arguments.
#include <common/testapplication.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeExecutable(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class tst_BuildScripts : public QObject
{
    Q_OBJECT
private slots:
    void jobsSetTheBuildsJobCount_data();
    void jobsSetTheBuildsJobCount();
};

void tst_BuildScripts::jobsSetTheBuildsJobCount_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("jobs");  // empty: JOBS unset
    QTest::addColumn<QString>("build"); // the cmake --build line the script runs

    const QString application = QStringLiteral(" --target contabil PKG_CTB44300 reportfiles helpfiles");
    QTest::newRow("run: the cores, the application alone")
        << "scripts/run" << QString() << "--build build --parallel 7" + application;
    QTest::newRow("run: JOBS") << "scripts/run"
                               << "2"
                               << "--build build --parallel 2" + application;
    QTest::newRow("package: the cores") << "scripts/package" << QString()
                                        << "--build build-package --parallel 7" + application;
    QTest::newRow("package: JOBS") << "scripts/package"
                                   << "3"
                                   << "--build build-package --parallel 3" + application;
    QTest::newRow("test: JOBS, everything") << "scripts/test"
                                            << "1"
                                            << "--build build --parallel 1";
}

void tst_BuildScripts::jobsSetTheBuildsJobCount()
{
    QFETCH(QString, script);
    QFETCH(QString, jobs);
    QFETCH(QString, build);

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/scripts-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QString tools = dir.filePath(QStringLiteral("tools"));
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    QFile source(QStringLiteral(CONTABIL_SOURCE_DIR "/") + script);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(writeExecutable(QDir(tree).filePath(script), source.readAll()));
    // What the scripts call besides cmake: set-up, the test servers, and what a build leaves.
    QVERIFY(writeExecutable(tree + QStringLiteral("/scripts/setup"), "#!/bin/sh\nexit 0\n"));
    QVERIFY(writeExecutable(tree + QStringLiteral("/scripts/test-servers"), "#!/bin/sh\nexit 0\n"));
    QVERIFY(writeExecutable(tree + QStringLiteral("/build/bin/contabil"), "#!/bin/sh\nexit 0\n"));
    QVERIFY(writeExecutable(tree + QStringLiteral("/build-package/contabil_1_amd64.deb"), ""));
    const QByteArray recorder = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + log.toUtf8() + "'\n";
    for (const char *tool : {"cmake", "cpack", "ctest"})
        QVERIFY(writeExecutable(tools + QLatin1Char('/') + QLatin1String(tool), recorder));
    QVERIFY(writeExecutable(tools + QStringLiteral("/nproc"), "#!/bin/sh\necho 7\n"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.remove(QStringLiteral("JOBS"));
    environment.remove(QStringLiteral("BUILD_DIR"));
    environment.remove(QStringLiteral("CONTABIL_PACKAGE_BUILD"));
    if (!jobs.isEmpty())
        environment.insert(QStringLiteral("JOBS"), jobs);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QDir(tree).filePath(script));
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());

    QFile calls(log);
    QVERIFY(calls.open(QIODevice::ReadOnly));
    QStringList builds;
    for (const QString &line : QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QLatin1String("cmake --build")))
            builds.append(line.mid(6));
    QCOMPARE(builds, QStringList{build});
}

QTEST_GUILESS_MAIN(tst_BuildScripts)
#include "tst_buildscripts.moc"
