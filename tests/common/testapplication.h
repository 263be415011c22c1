#pragma once

#include "enumnames.h"
#include "recordingpresenters.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

class TApplication;
class QSqlDatabase;
class ServerDatabase;
class TdtmDBGeral;

// What a screen needs around it in a test: the application object with a real MDI main window
// on the offscreen platform, the shared data module on a fresh demo database (SQLite by
// default; Firebird embedded, a Firebird or PostgreSQL server that scripts/test started, or
// an SQLite file reached through unixODBC on request), and recording presenters for messages
// and searches.
class TestApplication
{
public:
    enum class Database { Sqlite, Firebird, FirebirdServer, PostgreSql, Odbc };

    explicit TestApplication(Database database = Database::Sqlite);
    ~TestApplication();

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString databasePath() const { return m_path; }
    // A second connection that may write, for fixtures that change the demo data.
    bool execute(const QString &sql, QString *error = nullptr);
    // The first column of the first row, read through that second connection (so it sees only
    // what was committed); invalid on failure.
    QVariant scalar(const QString &sql, QString *error = nullptr);
    // Opens the shared data module again on the same database, as a new start of the
    // application would; false with the message it raised.
    bool reopen(QString *error);

    QMainWindow *mainWindow() { return &m_window; }
    RecordingMessagePresenter *messages() const { return m_messages; }
    ScriptedSearchPresenter *searches() const { return m_searches; }

    // Where tests keep their files (CONTABIL_TEST_TMP or the system's temp folder).
    static QString scratchRoot();
    static bool hasFirebird();
    // Why a backend cannot run on this machine (to skip with); empty when it can.
    static QString unavailable(Database database);
    // One global data row per backend: "database" names it, "firebird" tells whether it speaks
    // Firebird's SQL. The server rows skip unless scripts/test started the servers.
    static void addDatabaseRows();
    // The backend of the current global row.
    static Database currentDatabase();
    // Whether the backend speaks Firebird's SQL (embedded or server).
    static bool isFirebird(Database database)
    {
        return database == Database::Firebird || database == Database::FirebirdServer;
    }

private:
    bool withWriter(const std::function<bool(QSqlDatabase &)> &work, QString *error);

    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    Database m_database;
    std::unique_ptr<ServerDatabase> m_server;
    QString m_url;
    QString m_password;
    std::unique_ptr<TApplication> m_application;
    QMainWindow m_window;
    QMdiArea *m_area = nullptr;
    TdtmDBGeral *m_data = nullptr;
    RecordingMessagePresenter *m_messages = nullptr;
    ScriptedSearchPresenter *m_searches = nullptr;
};

Q_DECLARE_METATYPE(TestApplication::Database)

// Failed comparisons and table rows print the backend by name.
inline char *toString(TestApplication::Database database)
{
    return enumName(database, {"Sqlite", "Firebird", "FirebirdServer", "PostgreSql", "Odbc"});
}
