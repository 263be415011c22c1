// The real program on a real X server: the screen opened from the menu with the keyboard, a
// screenshot of it, and Sair from the same menu.
#include <common/testapplication.h>

#include "demodatabase.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A helper program run to its end on the X display.
struct Tool
{
    QString program;
    QProcessEnvironment environment;

    bool run(const QStringList &arguments, QByteArray *output = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (output)
            *output = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

// Ends a process the test started, whatever state it is in.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

// Colours seen on a grid over the image: a blank screen has one or two.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); y += 2) {
        for (int x = 0; x < a.width(); x += 2)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_ContabilXvfb : public QObject
{
    Q_OBJECT
private slots:
    void opensTheScreenFromTheMenu();
};

void tst_ContabilXvfb::opensTheScreenFromTheMenu()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is missing: scripts/setup installs it");
    QVERIFY2(!import.isEmpty(), "ImageMagick's import is missing: scripts/setup installs it");

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/xvfb-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> created = db::createSqliteDemo(database);
    QVERIFY2(created, qPrintable(created.error()));

    // The server picks a free display itself and writes its number on the given descriptor.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    QByteArray displayNumber;
    QElapsedTimer clock;
    clock.start();
    while (!displayNumber.contains('\n') && clock.elapsed() < 20000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(500);
        displayNumber += server.readAllStandardOutput();
    }
    displayNumber = displayNumber.trimmed();
    QVERIFY2(!displayNumber.isEmpty(), server.readAllStandardError().constData());
    const QString display = QStringLiteral(":") + QString::fromLatin1(displayNumber);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const Tool keys{xdotool, environment};
    const Tool camera{import, environment};

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray log;
    connect(&app, &QProcess::readyReadStandardError, this, [&] { log += app.readAllStandardError(); });
    app.start(QStringLiteral(CONTABIL_BINARY_DIR "/bin/contabil"),
              {QStringLiteral("--database"), QStringLiteral("sqlite:") + database, QStringLiteral("--modules"),
               QStringLiteral(CONTABIL_MODULE_DIR)});
    QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
    const auto cleanUp = qScopeGuard([&] {
        stop(app);
        stop(server);
    });

    // The main window, found by its title once it is mapped.
    QByteArray window;
    clock.restart();
    while (window.isEmpty() && clock.elapsed() < 30000 && app.state() == QProcess::Running) {
        keys.run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^Cont.*bil$")},
                 &window);
        window = window.trimmed().split('\n').value(0);
        if (window.isEmpty())
            QTest::qWait(200);
    }
    QVERIFY2(!window.isEmpty(), log.constData());
    // No window manager runs here: the test gives the window the keyboard itself.
    const auto focusWindow = [&] {
        QByteArray focused;
        for (int i = 0; i < 25 && focused.trimmed() != window; ++i) {
            keys.run({QStringLiteral("windowfocus"), QString::fromLatin1(window)});
            QTest::qWait(200);
            keys.run({QStringLiteral("getwindowfocus")}, &focused);
        }
        return focused.trimmed() == window;
    };
    QVERIFY(focusWindow());
    QTest::qWait(300);

    const QString before = dir.filePath(QStringLiteral("before.png"));
    QVERIFY(camera.run({QStringLiteral("-window"), QStringLiteral("root"), before}));

    // Relatórios (Alt+R), its first entry; a key lost while the window settles is pressed again.
    const auto screenOpened = [&] { return log.contains("Module PKG_CTB44300 loaded"); };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        QVERIFY(keys.run({QStringLiteral("key"), QStringLiteral("alt+r")}));
        QTest::qWait(300);
        QVERIFY(keys.run({QStringLiteral("key"), QStringLiteral("Return")}));
        opened = QTest::qWaitFor(screenOpened, 7000);
    }
    QVERIFY2(opened, log.constData());

    // The screen is drawn a moment later: wait until the picture shows it.
    const QString shot = dir.filePath(QStringLiteral("after.png"));
    const QImage empty(before);
    QVERIFY(!empty.isNull());
    QImage picture;
    clock.restart();
    do {
        QTest::qWait(300);
        QVERIFY(camera.run({QStringLiteral("-window"), QStringLiteral("root"), shot}));
        picture = QImage(shot);
    } while (!picture.isNull() && differingPixels(empty, picture) < 2000 && clock.elapsed() < 15000);
    QVERIFY2(QFileInfo(shot).size() > 0, qPrintable(shot));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), QSize(1280, 800));
    QVERIFY2(distinctColours(picture) > 8, "the screenshot is blank");
    QVERIFY2(differingPixels(empty, picture) >= 2000, "the screen did not appear in the picture");
    // Kept where a person (or the lead's review) can look at it.
    QDir().mkpath(QStringLiteral(CONTABIL_BINARY_DIR "/testtmp"));
    const QString kept = QStringLiteral(CONTABIL_BINARY_DIR "/testtmp/contabil-screen.png");
    QFile::remove(kept);
    QVERIFY(QFile::copy(shot, kept));
    QVERIFY(!QImage(kept).isNull());

    // Sair: the last entry of the same menu. The program closes the screen and unloads the module.
    QVERIFY(keys.run({QStringLiteral("key"), QStringLiteral("alt+r")}));
    QTest::qWait(300);
    QVERIFY(keys.run({QStringLiteral("key"), QStringLiteral("Up")}));
    QVERIFY(keys.run({QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY2(app.waitForFinished(20000), log.constData());
    log += app.readAllStandardError();
    QVERIFY2(app.exitStatus() == QProcess::NormalExit, log.constData()); // e.g. a sanitizer's report
    QCOMPARE(app.exitCode(), 0);
    QVERIFY2(log.contains("Module PKG_CTB44300 unloaded"), log.constData());
}

QTEST_MAIN(tst_ContabilXvfb)
#include "tst_contabilxvfb.moc"
