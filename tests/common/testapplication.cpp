/*
 * Builds the surroundings a screen test runs in and takes them down again. The constructor
 * redirects the user's folders, creates the application, window and recording presenters, then
 * obtains a private database copy, from ServerDatabase for the server backends or from a cached
 * demo file for the others, and opens the data module on it. Failures end up in m_error, so a test
 * checks isReady() before going on. Fixture changes do not use the module's connection: execute()
 * and scalar() pass their work to withWriter(), which opens a short-lived second one.
 */
#include "testapplication.h"

#include <report/engine/reportdocument.h>

#include "demodatabase.h"
#include "serverdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <kit/dtmdbgeral.h>
#include <kit/kitsettings.h>
#include <kit/searchpresenter.h>
#include <vcl/application.h>
#include <vcl/vclexception.h>

namespace {

// The demo database is built once per test process and copied for each fixture.
QString cachedDemo(TestApplication::Database kind, const QString &root, QString *error)
{
    // ODBC falls to the SQLite side, as it reads an SQLite file through another driver, so both
    // share one cached demo.
    const bool firebird = kind == TestApplication::Database::Firebird;
    const QString path = QDir(root).absoluteFilePath(
        firebird ? QStringLiteral("demo-%1.fdb").arg(QCoreApplication::applicationPid())
                 : QStringLiteral("demo-%1.sqlite").arg(QCoreApplication::applicationPid()));
    // An existing file counts as a finished demo, which relies on a failed creation leaving no
    // file behind. The process id in the name keeps test programs running at once from meeting a
    // half-built one.
    if (QFile::exists(path))
        return path;
    const vcl::Result<> created = firebird ? db::createFirebirdDemo(path) : db::createSqliteDemo(path);
    if (!created && error)
        *error = created.error();
    return created ? path : QString();
}

// Used for the availability check as well as for the ini file, so the file looked for is the one
// unixODBC is told to load.
constexpr char sqliteOdbcDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// A data source of the test's own (unixODBC reads ODBCINI) on the SQLite copy; the address
// asks for SQL Server's texts, which proves the dialect travels from the address to the query.
QString odbcSource(const QString &folder, const QString &path)
{
    const QString ini = folder + QStringLiteral("/odbc.ini");
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("[contabil_teste]\nDriver = %1\nDatabase = %2\n")
                       .arg(QLatin1String(sqliteOdbcDriver), path)
                       .toUtf8());
        file.close();
    }
    // The variable holds for the whole process, so a newer fixture redirects the source name to
    // its own folder. It has to be set before the ODBC connection is opened.
    qputenv("ODBCINI", ini.toUtf8());
    return QStringLiteral("odbc:contabil_teste?dialect=mssql");
}

} // namespace

QString TestApplication::scratchRoot()
{
    QString root = qEnvironmentVariable("CONTABIL_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/contabil-tests");
    // QTemporaryDir creates its own folder but not the parents, so the root must exist before
    // m_dir is initialised from it. Repeating mkpath on an existing folder does no harm.
    QDir().mkpath(root);
    return root;
}

QString TestApplication::unavailable(Database database)
{
    switch (database) {
    case Database::Sqlite: return {};
    case Database::Firebird:
        return hasFirebird() ? QString()
                             : QStringLiteral("Firebird embedded (QIBASE driver and isql-fb) is not installed here");
    case Database::FirebirdServer: return ServerDatabase::unavailable(ServerDatabase::Kind::Firebird);
    case Database::PostgreSql: return ServerDatabase::unavailable(ServerDatabase::Kind::PostgreSql);
    case Database::Odbc:
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            return QStringLiteral("the Qt SQL driver QODBC (libqt6sql6-odbc) is not installed");
        if (!QFile::exists(QLatin1String(sqliteOdbcDriver)))
            return QStringLiteral("the SQLite ODBC driver (libsqliteodbc) is not installed");
        // unixODBC loads and unloads its settings library for every connection, and what that
        // library keeps can no longer be named once it is gone: the leak check's run leaves
        // this backend out rather than hide every leak of an unnamed library.
        if (qEnvironmentVariableIsSet("CONTABIL_TEST_NO_ODBC"))
            return QStringLiteral("ODBC rows are left out of this run (CONTABIL_TEST_NO_ODBC)");
        return {};
    }
    return {};
}

void TestApplication::addDatabaseRows()
{
    // Belongs in a test's initTestCase_data(), because currentDatabase() reads the global table.
    // The values streamed below must keep the order of these columns, and the flag has to agree
    // with isFirebird().
    QTest::addColumn<Database>("database");
    QTest::addColumn<bool>("firebird");
    QTest::newRow("sqlite") << Database::Sqlite << false;
    QTest::newRow("firebird") << Database::Firebird << true;
    QTest::newRow("firebird server") << Database::FirebirdServer << true;
    QTest::newRow("postgresql") << Database::PostgreSql << false;
    QTest::newRow("odbc") << Database::Odbc << false;
}

TestApplication::Database TestApplication::currentDatabase()
{
    QFETCH_GLOBAL(Database, database);
    return database;
}

bool TestApplication::hasFirebird()
{
    // Both parts are needed: isql-fb creates the embedded database and the QIBASE driver opens it.
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))
        && (!QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()
            || QFile::exists(QStringLiteral("/usr/bin/isql-fb")));
}

TestApplication::TestApplication(Database database)
    : m_dir(scratchRoot() + QStringLiteral("/app-XXXXXX"))
    , m_database(database)
{
    // Set before the application object exists, so that nothing it reads on starting comes from
    // the real user's folders.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8() + "/config");
    // The user's reports folder (and anything else of the user's data) stays inside the test.
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8() + "/data");
    m_application = std::make_unique<TApplication>();
    m_area = new QMdiArea(&m_window);
    m_window.setCentralWidget(m_area);
    m_window.resize(1024, 720);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
        m_error = QStringLiteral("main window not exposed");
    QApplication::setActiveWindow(&m_window);
    m_application->setMdiArea(m_area);

    auto messages = std::make_unique<RecordingMessagePresenter>();
    // The plain pointer is taken before the move, since ownership passes to the application here
    // and to the kit below. It stays usable only as long as the presenter is installed.
    m_messages = messages.get();
    m_application->setMessagePresenter(std::move(messages));
    auto searches = std::make_unique<ScriptedSearchPresenter>();
    m_searches = searches.get();
    kit::setSearchPresenter(std::move(searches));

    m_error = unavailable(database);
    // From here until the module is created, an early return leaves m_data null though the window
    // and presenters exist. Such a fixture must not call reopen().
    if (!m_error.isEmpty())
        return;
    QString url;
    QString password;
    if (database == Database::FirebirdServer || database == Database::PostgreSql) {
        m_server = std::make_unique<ServerDatabase>(database == Database::PostgreSql ? ServerDatabase::Kind::PostgreSql
                                                                                     : ServerDatabase::Kind::Firebird);
        if (!m_server->isReady()) {
            m_error = m_server->error();
            return;
        }
        url = m_server->readerUrl();
        password = m_server->readerPassword();
    } else {
        QString error;
        const QString demo = cachedDemo(database, scratchRoot(), &error);
        if (demo.isEmpty()) {
            m_error = error;
            return;
        }
        m_path = m_dir.filePath(database == Database::Firebird ? QStringLiteral("test.fdb")
                                                               : QStringLiteral("test.sqlite"));
        if (!QFile::copy(demo, m_path)) {
            m_error = QStringLiteral("cannot copy the demo database");
            return;
        }
        // QFile::copy carries over the source's permissions, so write access is set explicitly for
        // withWriter().
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        // The SQLite ODBC driver shows no read-only source: the tests accept it as a user would.
        if (database == Database::Odbc)
            kit::settings().setValue(QStringLiteral("database/odbcTrusted"), true);
        // The file backends put the copy's path in the address, while the ODBC address names the
        // data source that odbcSource() has just written.
        url = database == Database::Firebird ? QStringLiteral("firebird:") + m_path
            : database == Database::Odbc     ? odbcSource(m_dir.path(), m_path)
                                             : QStringLiteral("sqlite:") + m_path;
    }
    m_data = new TdtmDBGeral(m_application.get());
    m_url = url;
    m_password = password;
    if (!reopen(&m_error))
        return;
    m_error.clear();
}

bool TestApplication::reopen(QString *error)
{
    // The address and password are kept in members so that a test can come back here after
    // changing the data. An Exception raised by the module becomes a false result with its message
    // in error, which must not be null.
    try {
        m_data->open(*DatabaseUrl::parse(m_url), m_password);
    } catch (const Exception &e) {
        *error = e.Message();
        return false;
    }
    return true;
}

TestApplication::~TestApplication()
{
    // A report's query runs on a connection of its own: it lets go before the database goes.
    if (!report::ReportDocument::endAllQueries(10000))
        qWarning("A report query did not end before its test database went");
    // A newer application may have put its own presenter in place already (a fixture made
    // before the last one went): that one stays.
    if (kit::searchPresenter() == m_searches)
        kit::setSearchPresenter(nullptr);
    // The application goes first, by hand. The remaining members follow in reverse order of
    // declaration, so the window is gone before m_server drops its copy, and m_dir deletes the
    // local files last.
    m_application.reset();
    // Objects waiting on deleteLater() would otherwise live on until some later event loop ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestApplication::withWriter(const std::function<bool(QSqlDatabase &)> &work, QString *error)
{
    // One fixed name serves every call, so work must not call execute() or scalar() itself: that
    // would register the name again and replace the connection in use. It must not keep a copy of
    // the handle either, as the name is removed right after.
    const QString name = QStringLiteral("fixture-writer");
    bool ok = false;
    if (m_server) {
        {
            QSqlDatabase db;
            // openAdmin() needs a place for its reason, while error may be null here.
            QString why;
            if (m_server->openAdmin(&db, name, &why)) {
                ok = work(db);
                db.close();
            } else if (error) {
                *error = why;
            }
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }
    {
        // ODBC fixtures write through the plain SQLite driver on the same file. Firebird gets a
        // user but no host name, which selects the embedded engine.
        QSqlDatabase db = QSqlDatabase::addDatabase(
            m_database == Database::Firebird ? QStringLiteral("QIBASE") : QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (m_database == Database::Firebird) {
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        }
        if (db.open()) {
            ok = work(db);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TestApplication::execute(const QString &sql, QString *error)
{
    return withWriter(
        [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            const bool ok = query.exec(sql);
            if (!ok && error)
                *error = query.lastError().text();
            return ok;
        },
        error);
}

QVariant TestApplication::scalar(const QString &sql, QString *error)
{
    QVariant value;
    withWriter(
        [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            // A query that runs but returns no row counts as a failure too: value stays invalid
            // and the work reports false.
            if (query.exec(sql) && query.next()) {
                value = query.value(0);
                return true;
            }
            if (error)
                *error = query.lastError().text();
            return false;
        },
        error);
    return value;
}
