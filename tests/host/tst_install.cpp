// The installed program: cmake --install into a fresh prefix lays out the program, its
// libraries, the module, reports, help pages, the desktop entry and the icons, and the program
// run from there works on its own module; the package depends on exactly the libraries the
// installed files link.
#include <common/testapplication.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Installs the build tree once into a temporary prefix and then examines that prefix from three
// sides: which files are present, whether the installed program gets through a scripted session,
// and whether linked libraries and declared package dependencies agree. Qt Test runs initTestCase
// first and runs no further slot if it fails, so the others can take a filled m_prefix for
// granted. The session's script, settings and output lie beside the prefix in the same temporary
// folder, which goes away with the test object.
class tst_Install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laysOutThePrefix_data();
    void laysOutThePrefix();
    void installedProgramRunsAScenario();
    void packageDependsOnTheLibrariesTheFilesLink();

private:
    // QTemporaryDir replaces the XXXXXX with a unique ending, so runs at the same time do not
    // share a prefix.
    QTemporaryDir m_dir{TestApplication::scratchRoot() + QStringLiteral("/install-XXXXXX")};
    QString m_prefix;
};

void tst_Install::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_prefix = m_dir.filePath(QStringLiteral("prefix"));
    QProcess install;
    // Merged channels put cmake's error text into the readAll() that the failure message prints
    // below.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(
        QStringLiteral(CONTABIL_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(CONTABIL_BINARY_DIR), QStringLiteral("--prefix"), m_prefix});
    // This is also false when cmake could not be started, not just when two minutes run out.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void tst_Install::laysOutThePrefix_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("the program") << "bin/contabil";
    QTest::newRow("a framework library") << "lib/contabil/libvcl.so";
    QTest::newRow("the module") << "lib/contabil/modules/PKG_CTB44300.so";
    QTest::newRow("the report definition") << "share/contabil/reports/CTB443.rep";
    QTest::newRow("the screen's help page") << "share/contabil/help/1060055.html";
    QTest::newRow("the desktop entry") << "share/applications/contabil.desktop";
    QTest::newRow("the scalable icon") << "share/icons/hicolor/scalable/apps/contabil.svg";
    QTest::newRow("a sized icon") << "share/icons/hicolor/48x48/apps/contabil.png";
}

void tst_Install::laysOutThePrefix()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo::exists(QDir(m_prefix).filePath(path)), qPrintable(path));
}

// Drives the program through a script and judges it by what it leaves: JSON events on standard
// output, the log on standard error, and the saved PDF.
void tst_Install::installedProgramRunsAScenario()
{
    const QString script = m_dir.filePath(QStringLiteral("look-up.txt"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A look-up through the installed module, then the report saved from the installed definition.
    file.write("open CTB44300\ntype edtCdEmpresa 1\nkey Tab\ndump\n"
               "type medContIni 1\nkey Tab\ntype medContFim 1\nkey Tab\ntype depInicial 01012020\nkey Tab\n"
               "type depFinal 31122030\nkey Tab\nfile ctb443.pdf\nclick sbtSalvarComo\nwait\nclose\n");
    // Closing flushes the buffered script to disk; the child process could otherwise read an empty
    // or cut file.
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // a script needs no display of its own
    environment.remove(QStringLiteral("DISPLAY"));
    // Settings and data go to the temporary folder, so the user's own settings cannot sway the run
    // and the last check knows where a database would have appeared.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(m_dir.path());
    const QString output = m_dir.filePath(QStringLiteral("output"));
    run.start(QDir(m_prefix).filePath(QStringLiteral("bin/contabil")),
              {QStringLiteral("--script"), script, QStringLiteral("--output-dir"), output});
    QVERIFY(run.waitForFinished(60000));
    const QByteArray out = run.readAllStandardOutput();
    const QString log = QString::fromUtf8(run.readAllStandardError());
    // The exit status comes first because an exit code means nothing after a crash. A crash prints
    // the log, a failed script prints the events.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("ended by a signal:\n") + log));
    QVERIFY2(run.exitCode() == 0, out.constData());

    const QString module = QDir(m_prefix).filePath(QStringLiteral("lib/contabil/modules/PKG_CTB44300.so"));
    // The full path matters: a module picked up from the build tree would work as well, but would
    // prove nothing about the installation.
    QVERIFY2(log.contains(QStringLiteral("loaded from ") + module), qPrintable(log));
    QJsonObject state;
    QJsonObject saved;
    QJsonObject last;
    // Each line holds one JSON object. Later events replace earlier ones, so state and saved end
    // up as the latest of their kind and last as the final event.
    for (const QByteArray &line : out.split('\n')) {
        // Output that ends in a newline splits into a final empty piece; without this check it
        // would replace the closing event in last with an empty object.
        if (line.isEmpty())
            continue;
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(QLatin1String("event")).toString() == QLatin1String("state"))
            state = event;
        if (event.value(QLatin1String("event")).toString() == QLatin1String("output"))
            saved = event;
        last = event;
    }
    const QJsonObject controls = state.value(QLatin1String("controls")).toObject();
    // The script types 1 and leaves the field with Tab, after which the field must read 01 and the
    // name beside it must be filled in.
    QCOMPARE(controls.value(QLatin1String("edtCdEmpresa")).toObject().value(QLatin1String("text")).toString(),
             QStringLiteral("01"));
    QVERIFY(
        !controls.value(QLatin1String("edtNmEmpresa")).toObject().value(QLatin1String("text")).toString().isEmpty());
    const QString pdf = QDir(output).filePath(QStringLiteral("ctb443.pdf"));
    QCOMPARE(saved.value(QLatin1String("file")).toString(), pdf);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY2(!out.contains("O arquivo contendo a defini"), out.constData());
    // The done event has to be the very last one, so output after it fails the test too.
    QCOMPARE(last.value(QLatin1String("event")).toString(), QStringLiteral("done"));
    QVERIFY(last.value(QLatin1String("ok")).toBool());
    // The scenario's database is a fresh copy; the user's data folder stays untouched.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("data/Contabil/contabil.sqlite"))));
}

namespace {

// Returns standard output only. A program that cannot start yields an empty string, as does a dpkg
// query that finds nothing, so callers have to decide what empty means.
QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The packages the Debian package depends on, as CPack is told them.
QStringList packageDepends()
{
    QFile config(QStringLiteral(CONTABIL_BINARY_DIR "/CPackConfig.cmake"));
    // An unreadable file and a file without the setting both end as an empty list, which the
    // caller rejects.
    if (!config.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression depends(QStringLiteral("set\\(CPACK_DEBIAN_PACKAGE_DEPENDS \"([^\"]*)\"\\)"));
    const QRegularExpressionMatch match = depends.match(QString::fromUtf8(config.readAll()));
    QStringList names;
    // Cuts version limits off: "libfoo (>= 1.2), libbar" becomes libfoo and libbar.
    for (const QString &entry : match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.append(entry.trimmed().section(QLatin1Char(' '), 0, 0));
    return names;
}

// Whether a package ships a shared library that programs link (a soname in a library folder,
// not a plugin in a folder below it).
bool shipsLinkedLibrary(const QString &package)
{
    // /usr/lib/x86_64-linux-gnu/libz.so.1 matches; a file one folder deeper, or one ending in
    // .so.1.2, does not.
    static const QRegularExpression library(QStringLiteral("^(/usr)?/lib/[^/]+/lib[^/]+\\.so\\.[0-9]+$"));
    for (const QString &file : output(QStringLiteral("dpkg"), {QStringLiteral("-L"), package}).split(QLatin1Char('\n')))
        if (library.match(file).hasMatch())
            return true;
    return false;
}

} // namespace

// Compares both ways: every foreign library needs an owner among the dependencies, and every
// dependency that ships a linkable library must be used by an installed file.
void tst_Install::packageDependsOnTheLibrariesTheFilesLink()
{
    if (QStandardPaths::findExecutable(QStringLiteral("objdump")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty())
        QSKIP("objdump and dpkg are needed");
#if defined(__SANITIZE_ADDRESS__)
    // The package is made from the plain build; a sanitized one links the sanitizers' run time
    // and keeps every library its link line names, whether used or not.
    QSKIP("the package's libraries are those of the plain build");
#endif
    const QStringList depends = packageDepends();
    QVERIFY2(!depends.isEmpty(), "no Depends in CPackConfig.cmake");

    // What the installed program, libraries and module link, less what the package brings.
    QSet<QString> ours;
    QSet<QString> needed;
    QDirIterator files(m_prefix, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!file.contains(QLatin1String("/bin/")) && !file.endsWith(QLatin1String(".so")))
            continue;
        // These names are later compared with NEEDED entries, so the package's own libraries drop
        // out when their soname equals their file name.
        ours.insert(QFileInfo(file).fileName());
        // The multiline option lets ^ match at the start of each line of objdump's listing, not
        // just at the start of the text.
        static const QRegularExpression neededLine(QStringLiteral("^\\s*NEEDED\\s+(\\S+)"),
                                                   QRegularExpression::MultilineOption);
        for (auto it = neededLine.globalMatch(output(QStringLiteral("objdump"), {QStringLiteral("-p"), file}));
             it.hasNext();)
            needed.insert(it.next().captured(1));
    }
    // Without this, a failing objdump would leave the set empty and the loop over it would pass
    // without checking a thing.
    QVERIFY(needed.contains(QStringLiteral("libQt6Core.so.6"))); // objdump did read them

    QSet<QString> linkedPackages;
    for (const QString &soname : std::as_const(needed)) {
        if (ours.contains(soname))
            continue;
        QStringList owners;
        for (const QString &line : output(QStringLiteral("dpkg"), {QStringLiteral("-S"), QStringLiteral("*/") + soname})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            owners.append(line.section(QLatin1Char(':'), 0, 0));
        bool depended = false;
        // Several packages may own the same file name; one of them in Depends is enough, but all
        // are recorded for the reverse check. A library without an owner leaves depended false and
        // fails.
        for (const QString &owner : std::as_const(owners)) {
            linkedPackages.insert(owner);
            depended = depended || depends.contains(owner);
        }
        QVERIFY2(depended,
                 qPrintable(QStringLiteral("%1 (of %2) is linked but no package of it is in Depends")
                                .arg(soname, owners.join(QLatin1String(", ")))));
    }
    for (const QString &package : depends) {
        // Packages that ship only plugins or data are passed over, since no NEEDED entry could
        // show that they are used.
        if (shipsLinkedLibrary(package))
            QVERIFY2(linkedPackages.contains(package),
                     qPrintable(package + QStringLiteral(" is in Depends but nothing installed links it")));
    }
}

// No widget is created in this process, so a core application is enough and the test itself needs
// no display.
QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
