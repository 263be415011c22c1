#include "testapplication.h"

#include "demodatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <kit/dtmdbgeral.h>
#include <vcl/application.h>
#include <vcl/vclexception.h>

namespace {

// The demo database is built once per test process and copied for each fixture.
QString cachedDemo(TestApplication::Database kind, const QString &root, QString *error)
{
    const bool firebird = kind == TestApplication::Database::Firebird;
    const QString path = QDir(root).absoluteFilePath(firebird ? QStringLiteral("demo-%1.fdb").arg(QCoreApplication::applicationPid())
                                                              : QStringLiteral("demo-%1.sqlite").arg(QCoreApplication::applicationPid()));
    if (QFile::exists(path))
        return path;
    const bool ok = firebird ? db::createFirebirdDemo(path, error) : db::createSqliteDemo(path, error);
    return ok ? path : QString();
}

} // namespace

QString TestApplication::scratchRoot()
{
    QString root = qEnvironmentVariable("CONTABIL_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/contabil-tests");
    QDir().mkpath(root);
    return root;
}

bool TestApplication::hasFirebird()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))
           && (!QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty() || QFile::exists(QStringLiteral("/usr/bin/isql-fb")));
}

TestApplication::TestApplication(Database database)
    : m_dir(scratchRoot() + QStringLiteral("/app-XXXXXX"))
    , m_database(database)
{
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8() + "/config");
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
    m_messages = messages.get();
    m_application->setMessagePresenter(std::move(messages));
    auto searches = std::make_unique<ScriptedSearchPresenter>();
    m_searches = searches.get();
    kit::setSearchPresenter(std::move(searches));

    QString error;
    const QString demo = cachedDemo(database, scratchRoot(), &error);
    if (demo.isEmpty()) {
        m_error = error;
        return;
    }
    m_path = m_dir.filePath(database == Database::Firebird ? QStringLiteral("test.fdb") : QStringLiteral("test.sqlite"));
    if (!QFile::copy(demo, m_path)) {
        m_error = QStringLiteral("cannot copy the demo database");
        return;
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    m_data = new TdtmDBGeral(m_application.get());
    const QString url = (database == Database::Firebird ? QStringLiteral("firebird:") : QStringLiteral("sqlite:")) + m_path;
    try {
        m_data->open(*DatabaseUrl::parse(url, nullptr));
    } catch (const Exception &e) {
        m_error = e.Message();
    }
}

TestApplication::~TestApplication()
{
    kit::setSearchPresenter(nullptr);
    m_application.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestApplication::withWriter(const std::function<bool(QSqlDatabase &)> &work, QString *error)
{
    const QString name = QStringLiteral("fixture-writer");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_database == Database::Firebird ? QStringLiteral("QIBASE") : QStringLiteral("QSQLITE"), name);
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
    return withWriter([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        const bool ok = query.exec(sql);
        if (!ok && error)
            *error = query.lastError().text();
        return ok;
    }, error);
}

QVariant TestApplication::scalar(const QString &sql, QString *error)
{
    QVariant value;
    withWriter([&](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (query.exec(sql) && query.next()) {
            value = query.value(0);
            return true;
        }
        if (error)
            *error = query.lastError().text();
        return false;
    }, error);
    return value;
}
