// The module loader: the real screen module loaded once and finalised once, the messages for a
// module that is missing or broken, the about-modules data, and the order of the shut-down.
#include <common/testapplication.h>

#include <host/aboutmodulesdialog.h>
#include <host/host.h>
#include <host/mainwindow.h>
#include <host/moduleinfo.h>
#include <host/moduleloader.h>
#include <host/screencatalog.h>

#include "demodatabase.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <module/moduleentry.h>
#include <screen/unitstate.h>
#include <vcl/application.h>
#include <vcl/form.h>

namespace {

// Tests the module loader at growing distance: directly, through the main window's menu and module
// list, in the about dialog, and finally inside a whole host that starts and shuts down. The test
// also calls the module's Initialize and Finalize and reads its globals itself, which lets it see
// from outside whether the loader kept the calls paired. That counter outlives each test, so a
// test that loads the real module must also let go of it, or later balance checks fail. Broken and
// missing modules are staged in temporary folders, away from the real one.
const QString stem = QStringLiteral("PKG_CTB44300");

QString moduleDir()
{
    return QStringLiteral(CONTABIL_MODULE_DIR);
}

// The module's counter acts at its ends only: one more Initialize and Finalize pair clears
// stHist exactly when every earlier Initialize was matched by one Finalize.
bool moduleCounterIsBalanced()
{
    // Any non-empty text would do as a marker. If one earlier Initialize were still open, the
    // counter would go from 1 to 2 and back to 1, never reach its end, and the marker would stay.
    stHist = QStringLiteral("T");
    Initialize();
    Finalize();
    return stHist.isEmpty();
}

// A shared library with none of a module's entry points.
QString plainLibrary()
{
    // The folders cover the usual library layouts of Linux distributions. An empty result tells
    // the caller to skip its row rather than fail.
    for (const char *folder :
         {"/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib", "/lib"}) {
        const QString path = QString::fromLatin1(folder) + QStringLiteral("/libz.so.1");
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

// An absent label gives a marker text instead of an empty string, so tests that expect an empty
// value can tell an empty field from one that is not there.
QString fieldValue(const host::ModuleInfo &info, const QString &label)
{
    for (const auto &[name, value] : info.fields()) {
        if (name == label)
            return value;
    }
    return QStringLiteral("<no field %1>").arg(label);
}

} // namespace

class tst_ModuleLoader : public QObject
{
    Q_OBJECT
private slots:
    void loadsOnceAndFinalizesOnce();
    void moduleThatCannotLoad_data();
    void moduleThatCannotLoad();
    void missingEntryPoint();
    void menuEntryTellsTheModuleIsMissing();
    void aboutModules_data();
    void aboutModules();
    void aboutModulesDialogShowsEachModule();
    void readsHandMadeTables();
    void shutdownClosesTheScreenBeforeUnloading();
};

void tst_ModuleLoader::loadsOnceAndFinalizesOnce()
{
    // Checks the starting point, so that a failure at the end can be blamed on the loader's calls
    // in between.
    QVERIFY(moduleCounterIsBalanced());
    {
        // The inner scope makes the loader's destructor run before the final balance check, which
        // therefore covers it too.
        host::ModuleLoader loader(moduleDir());
        QVERIFY(!loader.isLoaded(stem));
        const host::Result<> loaded = loader.load(stem);
        QVERIFY2(loaded, qPrintable(loaded.error()));
        QVERIFY(loader.isLoaded(stem));
        // A repeated load must succeed without a further Initialize; the single Finalize that
        // follows could not make up for two.
        QVERIFY(loader.load(stem));
        QVERIFY(loader.procedure(stem, QStringLiteral("IniProc")));
        QVERIFY(loader.info(stem).hasValue());
        loader.finalizeAll();
        // The repeat is deliberate: finalising again, then unloading, must not call Finalize a
        // second time.
        loader.finalizeAll();
        loader.unloadAll();
        QVERIFY(!loader.isLoaded(stem));
    } // the destructor has nothing left to finalise
    QVERIFY(moduleCounterIsBalanced());
}

// Each row gives only the beginning of the expected error. @dir stands for the temporary folder,
// whose name is not known until the test body creates it.
void tst_ModuleLoader::moduleThatCannotLoad_data()
{
    QTest::addColumn<QString>("content"); // what lies in the module folder under the module's name
    QTest::addColumn<QString>("stemAsked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("relative"); // the folder given relative to the working folder, through ".."

    QTest::newRow("no file") << "" << stem << "Módulo PKG_CTB44300 não encontrado em @dir." << false;
    QTest::newRow("no file, the folder given relatively")
        << "" << stem << "Módulo PKG_CTB44300 não encontrado em @dir." << true;
    // The text stops after the colon because the reason that follows comes from the system and
    // varies.
    QTest::newRow("not a library") << "garbage" << stem << "Não foi possível carregar o módulo PKG_CTB44300: " << false;
    QTest::newRow("no entry points") << "plain library" << stem
                                     << "O módulo PKG_CTB44300 não tem o ponto de entrada Initialize." << false;
    // A name with path parts could lead out of the module folder, so it must be refused as a name
    // and not reported as a file that was not found.
    QTest::newRow("a path for a name") << ""
                                       << "../modules/PKG_CTB44300"
                                       << "Nome de módulo inválido: ../modules/PKG_CTB44300" << false;
    QTest::newRow("blank name") << ""
                                << ""
                                << "Nome de módulo inválido: " << false;
}

// Stages the module folder for the row, then asks for the module twice, through load and through
// procedure; both must fail with the same error and leave nothing loaded.
void tst_ModuleLoader::moduleThatCannotLoad()
{
    QFETCH(QString, content);
    QFETCH(QString, stemAsked);
    QFETCH(QString, error);
    QFETCH(bool, relative);

    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/modules-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(stem + QStringLiteral(".so"));
    if (content == QLatin1String("garbage")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an ELF file\n");
    } else if (content == QLatin1String("plain library")) {
        const QString library = plainLibrary();
        if (library.isEmpty())
            QSKIP("no plain shared library (libz) to stand for a broken module");
        QVERIFY(QFile::copy(library, target));
    }
    error.replace(QStringLiteral("@dir"), QDir::cleanPath(dir.path()));

    // The folder "sub" does not exist; "/sub/.." must vanish when the path is cleaned. The
    // expected message holds the clean absolute folder in both cases, so the loader has to resolve
    // a relative one before reporting it.
    const QString folder
        = relative ? QDir::current().relativeFilePath(dir.path()) + QStringLiteral("/sub/..") : dir.path();
    host::ModuleLoader loader(folder);
    const host::Result<> loaded = loader.load(stemAsked);
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().startsWith(error), qPrintable(loaded.error()));
    QVERIFY(!loader.isLoaded(stemAsked));
    // The reason for the failed load has to come through here, not a complaint about a missing
    // IniProc.
    const host::Result<PackageProcedure> procedure = loader.procedure(stemAsked, QStringLiteral("IniProc"));
    QVERIFY(!procedure);
    QVERIFY2(procedure.error().startsWith(error), qPrintable(procedure.error()));
}

// Nothing calls load first, so this also shows that procedure loads the module on demand and keeps
// it loaded when the entry point is not found.
void tst_ModuleLoader::missingEntryPoint()
{
    host::ModuleLoader loader(moduleDir());
    const host::Result<PackageProcedure> procedure = loader.procedure(stem, QStringLiteral("NoSuchProc"));
    QVERIFY(!procedure);
    QCOMPARE(procedure.error(), QStringLiteral("O módulo PKG_CTB44300 não tem o ponto de entrada NoSuchProc."));
    QVERIFY(loader.isLoaded(stem)); // the module itself is fine
    // No finalizeAll comes before this, so the balance check below proves that unloading finalises
    // the module by itself.
    loader.unloadAll();
    QVERIFY(moduleCounterIsBalanced());
}

void tst_ModuleLoader::menuEntryTellsTheModuleIsMissing()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/modules-XXXXXX"));
    QVERIFY(dir.isValid());
    TApplication application;
    auto messages = std::make_unique<RecordingMessagePresenter>();
    // Ownership moves to the application two lines down; the raw pointer stays usable only as long
    // as the application keeps this presenter.
    RecordingMessagePresenter *shown = messages.get();
    application.setMessagePresenter(std::move(messages));
    host::ModuleLoader loader(dir.path());
    host::MainWindow window(&loader, host::screenCatalog());

    const QString folder = QDir::cleanPath(dir.path());
    // Has to be registered before the entry is triggered. Qt Test also fails the test if the
    // announced warning never arrives, so the English log line is checked along with the
    // Portuguese message.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Module PKG_CTB44300 not found in ") + folder));
    QAction *entry = window.screenAction(QStringLiteral("CTB44300"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("CTB44300 - Lançamento sem Lançamento Centro de Custo"));
    entry->trigger();
    QCOMPARE(shown->shown.size(), 1);
    QCOMPARE(shown->shown.at(0).text, QStringLiteral("Módulo PKG_CTB44300 não encontrado em %1.").arg(folder));
    QVERIFY(shown->shown.at(0).error);
    // A failed load must not leave an empty frame behind in the window.
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
}

// The values are matched by containment, so a row may give just the telling part of a longer
// field.
void tst_ModuleLoader::aboutModules_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected"); // what the value holds

    QTest::newRow("file") << "Arquivo" << QDir::cleanPath(moduleDir()) + QStringLiteral("/PKG_CTB44300.so");
    QTest::newRow("package") << "Pacote"
                             << "Pkg_Ctb44300";
    QTest::newRow("description") << "Descrição"
                                 << "CTB44300 - Lançamento sem Lançamento Centro de Custo";
    QTest::newRow("units") << "Unidades"
                           << "Cli_Ctb44300";
    QTest::newRow("required packages") << "Pacotes requeridos"
                                       << "vcl";
    QTest::newRow("language") << "Idioma"
                              << "0416 Português (Brasil)";
    QTest::newRow("code page") << "Página de código"
                               << "1252";
    // Language and code page in one hexadecimal text: 0416 is the language, and 04E4 is 4 * 256 +
    // 228 = 1252.
    QTest::newRow("translation") << "Tradução"
                                 << "041604E4";
    QTest::newRow("file version") << "Versão do arquivo"
                                  << "(5.9.12.0)";
    QTest::newRow("product version") << "Versão do produto"
                                     << "5.9.12.0";
    QTest::newRow("internal name") << "Nome interno"
                                   << "PKG_CTB44300";
    QTest::newRow("original file name") << "Nome original do arquivo"
                                        << "PKG_CTB44300.so";
}

void tst_ModuleLoader::aboutModules()
{
    QFETCH(QString, label);
    QFETCH(QString, expected);

    host::ModuleLoader loader(moduleDir());
    host::MainWindow window(&loader, host::screenCatalog());
    const QList<host::ModuleEntry> entries = window.moduleEntries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).stem, stem);
    QCOMPARE(entries.at(0).error, QString());
    const QString value = fieldValue(entries.at(0).info, label);
    QVERIFY2(value.contains(expected), qPrintable(value));
    loader.unloadAll();
}

void tst_ModuleLoader::aboutModulesDialogShowsEachModule()
{
    host::ModuleLoader loader(moduleDir());
    host::MainWindow window(&loader, host::screenCatalog());
    QList<host::ModuleEntry> entries = window.moduleEntries();
    QCOMPARE(entries.size(), 1);
    // A made-up entry with an error and no module data gives the dialog both kinds to show,
    // without needing a second module on disk.
    entries.append({QStringLiteral("PKG_OUTRO"), {}, QStringLiteral("Módulo PKG_OUTRO não encontrado em /x.")});

    host::AboutModulesDialog dialog(entries);
    QTreeWidget *tree = dialog.tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem *found = tree->topLevelItem(0);
    QCOMPARE(found->text(0), stem);
    const QList<std::pair<QString, QString>> fields = entries.at(0).info.fields();
    // One child row per field, in the order fields() returns them; a field that is dropped or
    // moved shows up here.
    QCOMPARE(found->childCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        QCOMPARE(found->child(i)->text(0), fields.at(i).first);
        QCOMPARE(found->child(i)->text(1), fields.at(i).second);
    }
    const QTreeWidgetItem *missing = tree->topLevelItem(1);
    QCOMPARE(missing->text(0), QStringLiteral("PKG_OUTRO"));
    QCOMPARE(missing->text(1), QStringLiteral("Módulo PKG_OUTRO não encontrado em /x."));
    // A module that failed carries its error in the second column and has no rows to unfold.
    QCOMPARE(missing->childCount(), 0);
    loader.unloadAll();
}

// Feeds the reader small tables in place of a module's own, to reach cases the real module does
// not offer: empty lists, null texts, differing version forms and no tables at all.
void tst_ModuleLoader::readsHandMadeTables()
{
    static const char *const units[] = {"UnitA", "UnitB", nullptr};
    // The lists end at a null pointer, so this one is empty. Its field must still be there, with
    // an empty value.
    static const char *const required[] = {nullptr};
    const PackageInfoTable package = {"Pkg_Teste", "Pacote de teste", units, required};
    const VersionRecord version = {0x0816,    1252,    "081604E4", {1, 2, 3, 4}, {1, 2, 0, 0}, "",      "1.2",
                                   "Empresa", nullptr, nullptr,    nullptr,      nullptr,      nullptr, nullptr};

    const host::ModuleInfo info = host::ModuleInfo::read(QStringLiteral("/m/Pkg_Teste.so"), &package, &version);
    QCOMPARE(fieldValue(info, QStringLiteral("Unidades")), QStringLiteral("UnitA, UnitB"));
    QCOMPARE(fieldValue(info, QStringLiteral("Pacotes requeridos")), QString());
    QCOMPARE(fieldValue(info, QStringLiteral("Idioma")), QStringLiteral("0816 Português (Portugal)"));
    QCOMPARE(fieldValue(info, QStringLiteral("Versão do arquivo")), QStringLiteral("1.2.3.4"));
    QCOMPARE(fieldValue(info, QStringLiteral("Versão do produto")), QStringLiteral("1.2 (1.2.0.0)"));
    QCOMPARE(fieldValue(info, QStringLiteral("Comentários")), QString());

    // With both tables null the reader must still return fields, the last of them saying that
    // there is no version record.
    const host::ModuleInfo bare = host::ModuleInfo::read(QStringLiteral("/m/x.so"), nullptr, nullptr);
    QCOMPARE(bare.fields().last(),
             (std::pair<QString, QString>(QStringLiteral("Versão"), QStringLiteral("sem registro de versão"))));
    // An unnamed language falls back to its code as four hexadecimal digits, leading zero
    // included.
    QCOMPARE(host::languageName(0x0413), QStringLiteral("idioma 0413"));
}

// Starts a complete host on a fresh demo database, opens the screen, and checks after the
// shut-down that screen, application and module are all gone, with the calls still paired.
void tst_ModuleLoader::shutdownClosesTheScreenBeforeUnloading()
{
    QTemporaryDir dir(TestApplication::scratchRoot() + QStringLiteral("/host-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("demo.sqlite"));
    const vcl::Result<> created = db::createSqliteDemo(database);
    QVERIFY2(created, qPrintable(created.error()));

    host::HostOptions options;
    options.databaseUrl = QStringLiteral("sqlite:") + database;
    options.moduleDir = moduleDir();
    host::Host host(options);
    host.createApplication();
    auto messages = std::make_unique<RecordingMessagePresenter>();
    RecordingMessagePresenter *shown = messages.get();
    // The presenter goes in between createApplication and start: earlier there is no Application
    // to hold it, later the messages of the start would be missed.
    Application->setMessagePresenter(std::move(messages));
    const host::Result<> started = host.start();
    QVERIFY2(started, qPrintable(started.error()));
    host.mainWindow()->show();
    QApplication::setActiveWindow(host.mainWindow());
    // QMdiArea reports an active subwindow only while its own window is active, so the lookup of
    // the frame below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(host.mainWindow()));
    QVERIFY(host.mainWindow()->databaseAddress().endsWith(QStringLiteral("demo.sqlite")));

    QVERIFY(host.mainWindow()->openScreen(QStringLiteral("CTB44300")));
    QVERIFY(host.modules()->isLoaded(stem));
    QMdiSubWindow *frame = host.mainWindow()->mdiArea()->activeSubWindow();
    QVERIFY(frame);
    // QPointer turns null when the form is destroyed, which is what the check after the shut-down
    // reads; a plain pointer would dangle.
    QPointer<TForm> screen = qobject_cast<TForm *>(frame->widget());
    QVERIFY(screen);
    QCOMPARE(screen->Name(), QStringLiteral("frmLancSemCodGer"));
    QVERIFY(boStCriado);
    // Minimised, the screen is still there when the shut-down starts.
    screen->SetWindowState(TForm::wsMinimized);
    // Must be read before the shut-down, because the presenter behind this pointer belongs to
    // Application, which is gone afterwards.
    QVERIFY2(shown->shown.isEmpty(), qPrintable(shown->texts().join(QLatin1Char('\n'))));

    host.shutdown();
    QVERIFY(!screen);
    QVERIFY(!boStCriado);
    QVERIFY(!Application);
    // Host has to finalise the module exactly once; a missed or doubled Finalize would leave the
    // marker in place.
    QVERIFY(moduleCounterIsBalanced());
}

// These tests create widgets and show a window, so they need a full QApplication and a platform to
// run on.
QTEST_MAIN(tst_ModuleLoader)
#include "tst_moduleloader.moc"
