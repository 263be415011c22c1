// The names the host reaches in the module file, and that each is the object the screen uses;
// the version record the module carries is the project's one version.
#include <QLibrary>
#include <QVersionNumber>
#include <QtTest>
#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>

// Loads the module file at run time and compares what its symbol table gives with what this
// program got by linking. initTestCase() loads it once, the tests resolve names through that one
// handle, and cleanupTestCase() lets it go. A failed load ends the run there, since no later test
// could resolve anything.
class tst_Exports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void resolvesByPlainName_data();
    void resolvesByPlainName();
    void versionRecordIsTheProjectsVersion();

private:
    QLibrary m_module;
};

void tst_Exports::initTestCase()
{
    // The same file this test links: the loader hands back the image already in memory.
    m_module.setFileName(QStringLiteral(CONTABIL_MODULE_DIR "/PKG_CTB44300.so"));
    QVERIFY2(m_module.load(), qPrintable(m_module.errorString()));
}

void tst_Exports::cleanupTestCase()
{
    m_module.unload();
}

void tst_Exports::resolvesByPlainName_data()
{
    QTest::addColumn<QString>("name");
    // Functions and variables have unrelated types, so both are reduced to an address held as an
    // integer.
    QTest::addColumn<quintptr>("linked"); // the same name as this test links it

    QTest::newRow("the entry point") << "IniProc" << reinterpret_cast<quintptr>(&IniProc);
    QTest::newRow("create or show") << "CriaLancSemCodGer" << reinterpret_cast<quintptr>(&CriaLancSemCodGer);
    QTest::newRow("package load") << "Initialize" << reinterpret_cast<quintptr>(&Initialize);
    QTest::newRow("package unload") << "Finalize" << reinterpret_cast<quintptr>(&Finalize);
    QTest::newRow("package description") << "GetPackageInfoTable" << reinterpret_cast<quintptr>(&GetPackageInfoTable);
    QTest::newRow("version record") << "GetVersionRecord" << reinterpret_cast<quintptr>(&GetVersionRecord);
    // For the variables this is the address of the variable itself, not of the screen it may point
    // to, so the row holds with no screen created.
    QTest::newRow("the screen instance") << "frmLancSemCodGer" << reinterpret_cast<quintptr>(&frmLancSemCodGer);
    QTest::newRow("the created flag") << "boStCriado" << reinterpret_cast<quintptr>(&boStCriado);
    QTest::newRow("the history filter") << "stHist" << reinterpret_cast<quintptr>(&stHist);
}

void tst_Exports::resolvesByPlainName()
{
    QFETCH(QString, name);
    QFETCH(quintptr, linked);
    // The lookup takes the name literally, so a function exported under a C++ mangled name would
    // not be found here.
    const QFunctionPointer found = m_module.resolve(name.toLatin1().constData());
    QVERIFY2(found, qPrintable(m_module.errorString()));
    // Equal addresses prove there is one copy. A second copy of a variable would resolve just as
    // well, yet host and screen would then read different values.
    QCOMPARE(reinterpret_cast<quintptr>(found), linked);
}

void tst_Exports::versionRecordIsTheProjectsVersion()
{
    const auto record = reinterpret_cast<VersionRecordFunction>(m_module.resolve("GetVersionRecord"));
    QVERIFY(record);
    const QVersionNumber project = QVersionNumber::fromString(QStringLiteral(CONTABIL_PROJECT_VERSION));
    // Both number sets need four parts ending in zero: a project version of 2.5.1 asks for 2, 5,
    // 1, 0.
    const VersionRecord *version = record();
    for (const uint16_t *numbers : {version->fileVersion, version->productVersion})
        QCOMPARE(QVersionNumber({numbers[0], numbers[1], numbers[2], numbers[3]}),
                 QVersionNumber({project.majorVersion(), project.minorVersion(), project.microVersion(), 0}));
    QCOMPARE(QString::fromUtf8(version->fileVersionText), QStringLiteral(CONTABIL_VERSION_TEXT));
    QCOMPARE(QString::fromUtf8(version->productVersionText), QStringLiteral(CONTABIL_VERSION_TEXT));
}

QTEST_MAIN(tst_Exports)
#include "tst_exports.moc"
