#include <common/testapplication.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <demodatabase.h>
#include <firebirdbuilder.h>
#include <kit/dtmdbgeral.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vcl/vclexception.h>

// A database is checked when it is opened: a wrong file or a file without what the screens
// read gives one message naming it, at once, instead of a hang or a failure at the first lookup.
class tst_DatabaseCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongDatabasesAreRefusedAtOpen_data();
    void wrongDatabasesAreRefusedAtOpen();
    void walDatabaseInAReadOnlyFolderIsRead();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

bool runOnSqlite(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &sql : statements)
            ok = ok && query.exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The child run of this program that opens a database as the application does and prints the
// first company's name: it lets the test read as a user who cannot write the folder.
constexpr char childVariable[] = "CONTABIL_TEST_OPEN_AND_READ";

int openAndRead(const QString &address)
{
    TdtmDBGeral module;
    try {
        module.open(*DatabaseUrl::parse(address));
        QSqlQuery query(module.database());
        if (!query.exec(QStringLiteral("SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = '01'")) || !query.next())
            return 2;
        std::fputs(query.value(0).toString().toUtf8().constData(), stdout);
        return 0;
    } catch (const Exception &e) {
        std::fputs(e.Message().toUtf8().constData(), stdout);
        return 1;
    }
}

} // namespace

void tst_DatabaseCheck::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>(TestApplication::scratchRoot() + QStringLiteral("/check-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void tst_DatabaseCheck::wrongDatabasesAreRefusedAtOpen_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message"); // {FILE} stands for the database's path

    QTest::newRow("a file that does not exist") << "sqlite"
                                                << "missing"
                                                << "O banco de dados {FILE} não existe.";
    QTest::newRow("a folder") << "sqlite"
                              << "folder"
                              << "O banco de dados {FILE} não é um arquivo comum: é uma pasta.";
    QTest::newRow("a FIFO, never opened") << "sqlite"
                                          << "fifo"
                                          << "O banco de dados {FILE} não é um arquivo comum: é um FIFO.";
    QTest::newRow("/dev/zero") << "sqlite"
                               << "/dev/zero"
                               << "O banco de dados {FILE} não é um arquivo comum: é um dispositivo.";
    QTest::newRow("zero bytes") << "sqlite"
                                << "empty"
                                << "O arquivo {FILE} está vazio: não é um banco de dados.";
    QTest::newRow("a text file") << "sqlite"
                                 << "text"
                                 << "O arquivo {FILE} não é um banco de dados SQLite.";
    QTest::newRow("a file shorter than SQLite's header") << "sqlite"
                                                         << "short"
                                                         << "O arquivo {FILE} não é um banco de dados SQLite.";
    QTest::newRow("SQLite without the screens' tables")
        << "sqlite"
        << "no tables"
        << "O banco de dados sqlite:{FILE} não tem a tabela EMPRESA, a tabela CONTCTBL, a tabela HISTPADR.";
    QTest::newRow("SQLite without two of the columns")
        << "sqlite"
        << "missing columns"
        << "O banco de dados sqlite:{FILE} não tem a coluna NMEMPRESA da tabela EMPRESA, a coluna CDNVCONTCTBL da "
           "tabela CONTCTBL.";
    QTest::newRow("Firebird: a folder") << "firebird"
                                        << "folder"
                                        << "O banco de dados {FILE} não é um arquivo comum: é uma pasta.";
    QTest::newRow("Firebird: a FIFO") << "firebird"
                                      << "fifo"
                                      << "O banco de dados {FILE} não é um arquivo comum: é um FIFO.";
    QTest::newRow("Firebird: a text file") << "firebird"
                                           << "text"
                                           << "Não foi possível abrir o banco de dados firebird:{FILE}. ";
    QTest::newRow("Firebird without grants for the reading user")
        << "firebird"
        << "no grants"
        << "O banco de dados firebird:{FILE} não deixa ler EMPRESA (no permission for SELECT access to TABLE EMPRESA";
}

void tst_DatabaseCheck::wrongDatabasesAreRefusedAtOpen()
{
    QFETCH(QString, scheme);
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    if (scheme == QLatin1String("firebird") && !TestApplication::hasFirebird())
        QSKIP("Firebird (QIBASE driver and isql-fb) is not installed");

    QString path = fixture.startsWith(QLatin1Char('/'))
        ? fixture
        : m_dir->filePath(QString(fixture).replace(QLatin1Char(' '), QLatin1Char('-')));
    if (fixture == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (fixture == QLatin1String("fifo")) {
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (fixture == QLatin1String("empty")) {
        QVERIFY(writeFile(path, {}));
    } else if (fixture == QLatin1String("text")) {
        QVERIFY(writeFile(path, "CDEMPRESA;NMEMPRESA\n01;Comércio Exemplo Ltda\n"));
    } else if (fixture == QLatin1String("short")) {
        QVERIFY(writeFile(path, QByteArray("SQLite format 3\0", 16)));
    } else if (fixture == QLatin1String("no tables")) {
        QVERIFY(runOnSqlite(path, {"CREATE TABLE OUTRA (X INTEGER)"}));
    } else if (fixture == QLatin1String("missing columns")) {
        QVERIFY(runOnSqlite(path,
                            {"CREATE TABLE EMPRESA (CDEMPRESA VARCHAR(2), NOME VARCHAR(40))",
                             "CREATE TABLE CONTCTBL (CDCONTCTBL VARCHAR(20), NMCONTCTBL VARCHAR(40))",
                             "CREATE TABLE HISTPADR (CDHISTPADR VARCHAR(4), DSHISTPADR VARCHAR(60))"}));
    } else if (fixture == QLatin1String("no grants")) {
        const vcl::Result<> created = db::FirebirdBuilder(path).build(db::schemaStatements());
        QVERIFY2(created, qPrintable(created.error()));
    }
    message.replace(QLatin1String("{FILE}"), path);

    TdtmDBGeral module;
    try {
        module.open(*DatabaseUrl::parse(scheme + QLatin1Char(':') + path));
        QFAIL("the database was accepted");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
    }
    QVERIFY(!module.isOpen());
}

void tst_DatabaseCheck::walDatabaseInAReadOnlyFolderIsRead()
{
    // Root writes into any folder, so a reader that cannot is a child run as nobody.
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("running as root without setpriv to read as another user");
    const QString folder
        = TestApplication::scratchRoot() + QStringLiteral("/wal-readonly-%1").arg(QCoreApplication::applicationPid());
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/contabil.sqlite");
    const vcl::Result<> created = db::createSqliteDemo(path);
    QVERIFY2(created, qPrintable(created.error()));
    QVERIFY(runOnSqlite(path, {"PRAGMA journal_mode = WAL"}));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(folder,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                              | QFile::ExeOther);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("sqlite:") + path);
    child.setProcessEnvironment(environment);
    if (root)
        child.start(QStringLiteral("setpriv"),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath()});
    else
        child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(out, QStringLiteral("Comércio Exemplo Ltda"));
    QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
    QDir(folder).removeRecursively();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        QCoreApplication app(argc, argv);
        return openAndRead(qEnvironmentVariable(childVariable));
    }
    QApplication app(argc, argv);
    tst_DatabaseCheck test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasecheck.moc"
