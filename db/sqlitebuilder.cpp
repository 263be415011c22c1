/*
 * Builds an SQLite file from scratch through Qt SQL. It clears the path, opens a connection of its
 * own, runs the statements in one transaction, drops the connection and, if anything failed,
 * removes the files again. Errors travel up as text, and build puts the database path in front of
 * them.
 */
#include "sqlitebuilder.h"

#include "fileremoval.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

namespace {

QString uniqueConnectionName()
{
    // Qt keeps connections in a registry shared by the whole process, and adding a name twice
    // replaces the first connection. The atomic counter gives each build its own name, also when
    // builds run in different threads.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("contabildb-sqlite-%1").arg(++counter);
}

// Runs the statements on an open connection; fails on the first failure.
vcl::Result<> runStatements(QSqlDatabase &database, const QStringList &statements)
{
    if (!database.transaction()) {
        return vcl::ResultError(QStringLiteral("cannot start a transaction: %1").arg(database.lastError().text()));
    }
    QSqlQuery query(database);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (!query.exec(statements.at(i))) {
            const QString message = QStringLiteral("statement %1 of %2 failed (%3): %4")
                                        .arg(i + 1)
                                        .arg(statements.size())
                                        .arg(statementExcerpt(statements.at(i)), query.lastError().text());
            // The query is finished before the rollback, and likewise before the commit, so that
            // no statement is still active on the connection when the transaction ends.
            query.finish();
            database.rollback();
            return vcl::ResultError(message);
        }
    }
    query.finish();
    if (!database.commit())
        return vcl::ResultError(QStringLiteral("commit failed: %1").arg(database.lastError().text()));
    return {};
}

} // namespace

SqliteBuilder::SqliteBuilder(const QString &path)
    : m_path(path)
{
}

vcl::Result<> SqliteBuilder::build(const QStringList &statements) const
{
    if (const vcl::Result<> removed = removeDatabaseFiles(m_path); !removed)
        return vcl::ResultError(QStringLiteral("SQLite database %1: %2").arg(m_path, removed.error()));

    const QString connection = uniqueConnectionName();
    QString message;
    // The inner block makes the database object go away before removeDatabase, which warns about a
    // connection still in use if a copy is alive. The outcome is therefore carried out in message
    // and ok.
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(m_path);
        if (!database.isValid()) {
            message = QStringLiteral("the QSQLITE driver is not available");
        } else if (!database.open()) {
            message = QStringLiteral("cannot open: %1").arg(database.lastError().text());
        } else {
            const vcl::Result<> run = runStatements(database, statements);
            ok = bool(run);
            message = run.error();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);

    if (ok)
        return {};
    // Best effort: the build's own failure is what the caller hears about.
    (void)removeDatabaseFiles(m_path);
    return vcl::ResultError(QStringLiteral("SQLite database %1: %2").arg(m_path, message));
}

} // namespace db
