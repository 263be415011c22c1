// The host's command line, its settings, and what start-up does with the database address.
#include <common/enumnames.h>
#include <common/testapplication.h>

#include <host/databasesetup.h>
#include <host/host.h>
#include <host/hostoptions.h>
#include <host/hostsettings.h>
#include <host/mainwindow.h>

#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <vcl/application.h>

// Checks how the command line, the stored settings and the environment combine into the host's
// options, and what start makes of the resulting database address. The parsing tests are tables: a
// function ending in _data supplies the rows, and its namesake runs once for each. Options are
// parsed first and the settings applied to them afterwards, since the command line decides what
// the settings may still fill. Tests that need files make their own scratch folder, and those that
// need a default path point XDG_DATA_HOME into it. The metatype declaration lets a parse outcome
// travel through a table column.
Q_DECLARE_METATYPE(host::ParseOutcome)

namespace host {
// QCOMPARE finds this overload through the namespace of its argument, so it has to stay in host
// beside the enum. With it a failed comparison prints the outcome's name.
char *toString(ParseOutcome outcome)
{
    return enumName(outcome, {"Run", "Help", "Version", "Error"});
}
} // namespace host

class tst_HostOptions : public QObject
{
    Q_OBJECT
private slots:
    void parsesTheCommandLine_data();
    void parsesTheCommandLine();
    void rejectsBadCommandLines_data();
    void rejectsBadCommandLines();
    void settingsFillTheGaps_data();
    void settingsFillTheGaps();
    void storedPasswordNeedsAPrivateFile_data();
    void storedPasswordNeedsAPrivateFile();
    void defaultDatabaseIsCreatedOnFirstRun();
    void startFailsWhenTheDefaultDatabaseCannotBeCreated();
    void startFailsOnADatabaseThatCannotOpen_data();
    void startFailsOnADatabaseThatCannotOpen();
    void mainWindowShowsMenusAndTheAddress();
};

void tst_HostOptions::parsesTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected"); // database, script, out, output dir, reports, modules

    QTest::newRow("nothing") << QStringList() << QStringList{"", "", "", "", "", ""};
    QTest::newRow("interactive") << QStringList{"--database", "sqlite:/d/c.sqlite", "--modules",
                                                "/m",         "--reports",          "/r"}
                                 << QStringList{"sqlite:/d/c.sqlite", "", "", "", "/r", "/m"};
    QTest::newRow("script") << QStringList{"--script", "s.txt", "--out", "t.jsonl", "--output-dir", "/o"}
                            << QStringList{"", "s.txt", "t.jsonl", "/o", "", ""};
    QTest::newRow("equals form") << QStringList{"--script=s.txt", "--database=firebird://srv/x.fdb"}
                                 << QStringList{"firebird://srv/x.fdb", "s.txt", "", "", "", ""};
    QTest::newRow("Qt's own options left to Qt")
        << QStringList{"-platform",     "offscreen", "--database", "sqlite:/d/c.sqlite",
                       "-style=Fusion", "-reverse",  "--modules",  "/m"}
        << QStringList{"sqlite:/d/c.sqlite", "", "", "", "", "/m"};
}

void tst_HostOptions::parsesTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const host::ParsedArguments parsed = host::parseArguments(QStringList{"contabil"} + arguments);
    QCOMPARE(parsed.outcome, host::ParseOutcome::Run);
    const host::HostOptions &options = parsed.options;
    QCOMPARE((QStringList{options.databaseUrl, options.scriptFile, options.outFile, options.outputDir,
                          options.reportsDir, options.moduleDir}),
             expected);
    QCOMPARE(options.isScriptRun(), !expected.at(1).isEmpty());
}

void tst_HostOptions::rejectsBadCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<host::ParseOutcome>("outcome");
    QTest::addColumn<QString>("text"); // what the printed text holds

    QTest::newRow("help") << QStringList{"--help"} << host::ParseOutcome::Help << "--output-dir <PASTA>";
    QTest::newRow("help with Qt's options")
        << QStringList{"--help-all"} << host::ParseOutcome::Help << "--script <ARQUIVO>";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << host::ParseOutcome::Error << "bogus";
    QTest::newRow("option without its value") << QStringList{"--database"} << host::ParseOutcome::Error << "database";
    QTest::newRow("stray argument") << QStringList{"extra"} << host::ParseOutcome::Error
                                    << "Argumento inesperado: extra";
    QTest::newRow("transcript without script")
        << QStringList{"--out", "t.jsonl"} << host::ParseOutcome::Error << "só valem com --script";
}

void tst_HostOptions::rejectsBadCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(host::ParseOutcome, outcome);
    QFETCH(QString, text);

    const host::ParsedArguments parsed = host::parseArguments(QStringList{"contabil"} + arguments);
    QCOMPARE(parsed.outcome, outcome);
    // Only a part is compared, since the text may be a whole help page or a message with more
    // around it.
    QVERIFY2(parsed.text.contains(text), qPrintable(parsed.text));
}

void tst_HostOptions::settingsFillTheGaps_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environmentPassword"); // "-" when unset
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("modules");
    QTest::addColumn<QString>("reports");

    QTest::newRow("settings only") << QStringList() << "-"
                                   << "sqlite:/stored.sqlite"
                                   << "guardada"
                                   << "/stored/modules"
                                   << "/stored/reports";
    QTest::newRow("command line wins") << QStringList{"--database", "sqlite:/cli.sqlite", "--modules",
                                                      "/cli/m",     "--reports",          "/cli/r"}
                                       << "-"
                                       << "sqlite:/cli.sqlite"
                                       << "guardada"
                                       << "/cli/m"
                                       << "/cli/r";
    QTest::newRow("environment password wins") << QStringList() << "do-ambiente"
                                               << "sqlite:/stored.sqlite"
                                               << "do-ambiente"
                                               << "/stored/modules"
                                               << "/stored/reports";
    QTest::newRow("empty environment password still wins") << QStringList() << ""
                                                           << "sqlite:/stored.sqlite"
                                                           << ""
                                                           << "/stored/modules"
                                                           << "/stored/reports";
    // A scenario keeps to a fresh demo database: the stored address is not used.
    QTest::newRow("script ignores the stored database") << QStringList{"--script", "s.txt"} << "-"
                                                        << ""
                                                        << "guardada"
                                                        << "/stored/modules"
                                                        << "/stored/reports";
    QTest::newRow("script with its own database")
        << QStringList{"--script", "s.txt", "--database", "sqlite:/cli.sqlite"} << "-"
        << "sqlite:/cli.sqlite"
        << "guardada"
        << "/stored/modules"
        << "/stored/reports";
}

void tst_HostOptions::settingsFillTheGaps()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environmentPassword);

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/settings-XXXXXX"));
    QVERIFY(dir.isValid());
    // The settings object is built on a file in the scratch folder and handed to read directly, so
    // the tester's own configuration plays no part.
    QSettings stored(dir.filePath(QStringLiteral("contabil.ini")), QSettings::IniFormat);
    stored.setValue(QStringLiteral("database/url"), QStringLiteral("sqlite:/stored.sqlite"));
    stored.setValue(QStringLiteral("database/password"), QStringLiteral("guardada"));
    stored.setValue(QStringLiteral("modules/dir"), QStringLiteral("/stored/modules"));
    stored.setValue(QStringLiteral("reports/dir"), QStringLiteral("/stored/reports"));
    // The environment starts empty instead of copying the process's, so a CONTABIL_DB_PASSWORD set
    // on the machine cannot change a row. The dash leaves it unset, which an empty string could
    // not express.
    QProcessEnvironment environment;
    if (environmentPassword != QLatin1String("-"))
        environment.insert(QStringLiteral("CONTABIL_DB_PASSWORD"), environmentPassword);

    const host::ParsedArguments parsed = host::parseArguments(QStringList{"contabil"} + arguments);
    QCOMPARE(parsed.outcome, host::ParseOutcome::Run);
    host::HostOptions options = parsed.options;
    // Parsing has to come first: whether the stored address may be used depends on the script file
    // already being in the options. For the script row the address therefore stays empty although
    // one is stored.
    host::applySettings(&options, host::HostSettings::read(stored, environment));
    // QTEST fetches the expected value from the named column itself, so these columns need no
    // QFETCH.
    QTEST(options.databaseUrl, "database");
    QTEST(options.databasePassword, "password");
    QTEST(options.moduleDir, "modules");
    QTEST(options.reportsDir, "reports");
}

void tst_HostOptions::storedPasswordNeedsAPrivateFile_data()
{
    QTest::addColumn<bool>("storesPassword");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("password"); // what the run gets; "-" for a refusal

    const int owner = int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("a password in a file only its owner reads") << true << owner << "guardada";
    QTest::newRow("a password in a file the group reads") << true << (owner | int(QFile::ReadGroup)) << "-";
    QTest::newRow("a password in a file everyone reads")
        << true << (owner | int(QFile::ReadGroup | QFile::ReadOther)) << "-";
    QTest::newRow("no password: anyone may read the file") << false << (owner | int(QFile::ReadOther)) << "";
}

void tst_HostOptions::storedPasswordNeedsAPrivateFile()
{
    QFETCH(bool, storesPassword);
    QFETCH(int, permissions);
    QFETCH(QString, password);
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/private-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("contabil.ini"));
    {
        // QSettings writes its file at the latest when it is destroyed. The inner block forces
        // that before the permissions are set, as there must be a file to set them on and a later
        // write could disturb them.
        QSettings stored(path, QSettings::IniFormat);
        stored.setValue(QStringLiteral("database/url"), QStringLiteral("postgresql://leitor@srv/contabil"));
        if (storesPassword)
            stored.setValue(QStringLiteral("database/password"), QStringLiteral("guardada"));
    }
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));
    // A second object reads the finished file back, so read meets the permissions of the row and
    // not values still held in memory.
    QSettings stored(path, QSettings::IniFormat);

    const host::HostSettings settings = host::HostSettings::read(stored, QProcessEnvironment());
    if (password == QLatin1String("-")) {
        // A refusal does two things: it withholds the password and it reports an error that names
        // the file.
        QVERIFY(settings.databasePassword.isEmpty());
        QVERIFY2(settings.error.startsWith(QStringLiteral("O arquivo de configurações %1 guarda a senha").arg(path)),
                 qPrintable(settings.error));
        // The message must not repeat the password, as an error text may be shown or logged.
        QVERIFY(!settings.error.contains(QLatin1String("guardada")));
    } else {
        QVERIFY2(settings.error.isEmpty(), qPrintable(settings.error));
        QCOMPARE(settings.databasePassword, password);
    }
}

void tst_HostOptions::defaultDatabaseIsCreatedOnFirstRun()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/firstrun-XXXXXX"));
    QVERIFY(dir.isValid());
    // Neither a nor b exists yet, so the call has to make the folders as well as the file.
    const QString path = dir.filePath(QStringLiteral("a/b/contabil.sqlite"));
    const host::Result<> created = host::ensureDemoDatabase(path);
    QVERIFY2(created, qPrintable(created.error()));
    QVERIFY(QFileInfo(path).size() > 0);
    // A second run keeps the user's file as it is.
    const QDateTime written = QFileInfo(path).lastModified();
    // The call succeeds on an existing file too, and the unchanged modification time shows that it
    // did not write it again.
    QVERIFY(host::ensureDemoDatabase(path));
    QCOMPARE(QFileInfo(path).lastModified(), written);
    // The user's data folder holds one folder of the application, not one inside another.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QCOMPARE(host::defaultDatabasePath(), dir.filePath(QStringLiteral("data/Contabil/contabil.sqlite")));
    qunsetenv("XDG_DATA_HOME");
}

void tst_HostOptions::startFailsWhenTheDefaultDatabaseCannotBeCreated()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/nofolder-XXXXXX"));
    QVERIFY(dir.isValid());
    // The user's data folder lies under a plain file: its Contabil folder cannot be made.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/data")).toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });

    host::HostOptions options;
    options.moduleDir = QStringLiteral(CONTABIL_MODULE_DIR);
    host::Host host(options);
    const host::Result<> started = host.start();
    QVERIFY(!started);
    QCOMPARE(started.error(),
             QStringLiteral("Não foi possível abrir o banco de dados: não foi possível criar a pasta ") + blocker
                 + QStringLiteral("/data/Contabil"));
    QVERIFY(!host.mainWindow());
    QVERIFY(!QFileInfo::exists(blocker + QStringLiteral("/data")));
}

void tst_HostOptions::startFailsOnADatabaseThatCannotOpen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("reason"); // what follows the common opening, in Portuguese
    QTest::newRow("missing file") << "sqlite:/nonexistent/contabil.sqlite"
                                  << "O banco de dados /nonexistent/contabil.sqlite não existe.";
    QTest::newRow("missing file named with dot-dot") << "sqlite:/nonexistent/x/../contabil.sqlite"
                                                     << "O banco de dados /nonexistent/contabil.sqlite não existe.";
    QTest::newRow("not an address")
        << "mysql://host/db"
        << "endereço de banco de dados inválido 'mysql://host/db': use sqlite:, firebird:, postgresql: ou odbc:";
    QTest::newRow("empty sqlite path")
        << "sqlite:"
        << "endereço de banco de dados inválido 'sqlite:': falta o caminho do banco de dados";
}

void tst_HostOptions::startFailsOnADatabaseThatCannotOpen()
{
    QFETCH(QString, url);
    QFETCH(QString, reason);
    host::HostOptions options;
    options.databaseUrl = url;
    options.moduleDir = QStringLiteral(CONTABIL_MODULE_DIR);
    host::Host host(options);
    const host::Result<> started = host.start();
    QVERIFY(!started);
    // The full text is compared, so the fixed opening and the row's reason must meet without
    // anything between them.
    QCOMPARE(started.error(), QStringLiteral("Não foi possível abrir o banco de dados: ") + reason);
    QVERIFY(!host.mainWindow());
}

void tst_HostOptions::mainWindowShowsMenusAndTheAddress()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/window-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("demo.sqlite"));
    const host::Result<> created = host::ensureDemoDatabase(path);
    QVERIFY2(created, qPrintable(created.error()));

    host::HostOptions options;
    options.databaseUrl = QStringLiteral("sqlite:") + path;
    options.databasePassword = QStringLiteral("nao-aparece");
    options.moduleDir = QStringLiteral(CONTABIL_MODULE_DIR);
    host::Host host(options);
    const host::Result<> started = host.start();
    QVERIFY2(started, qPrintable(started.error()));
    host::MainWindow *window = host.mainWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Contábil"));
    QCOMPARE(window->size(), QSize(1024, 720));
    QCOMPARE(Application->mdiArea(), window->mdiArea());

    QStringList menus;
    for (QAction *menu : window->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, (QStringList{"&Relatórios", "&Janela", "A&juda"}));
    QStringList entries;
    for (QAction *action : window->menuBar()->actions().at(0)->menu()->actions())
        entries.append(action->text());
    QCOMPARE(entries, (QStringList{"CTB44300 - Lançamento sem Lançamento Centro de Custo", "", "&Sair"}));

    const QList<QLabel *> labels = window->statusBar()->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts.append(label->text());
    QVERIFY2(texts.contains(QStringLiteral("Banco de dados: sqlite:") + path),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.join(QString()).contains(QStringLiteral("nao-aparece")));
}

QTEST_MAIN(tst_HostOptions)
#include "tst_hostoptions.moc"
