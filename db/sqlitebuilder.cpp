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
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("contabildb-sqlite-%1").arg(++counter);
}

// Runs the statements on an open connection; false and *error set on the first failure.
bool runStatements(QSqlDatabase &database, const QStringList &statements, QString *error)
{
    if (!database.transaction()) {
        *error = QStringLiteral("cannot start a transaction: %1").arg(database.lastError().text());
        return false;
    }
    QSqlQuery query(database);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (!query.exec(statements.at(i))) {
            *error = QStringLiteral("statement %1 of %2 failed (%3): %4")
                         .arg(i + 1)
                         .arg(statements.size())
                         .arg(statementExcerpt(statements.at(i)), query.lastError().text());
            query.finish();
            database.rollback();
            return false;
        }
    }
    query.finish();
    if (!database.commit()) {
        *error = QStringLiteral("commit failed: %1").arg(database.lastError().text());
        return false;
    }
    return true;
}

} // namespace

SqliteBuilder::SqliteBuilder(const QString &path)
    : m_path(path)
{
}

bool SqliteBuilder::build(const QStringList &statements, QString *error) const
{
    QString message;
    if (!removeDatabaseFiles(m_path, &message)) {
        *error = QStringLiteral("SQLite database %1: %2").arg(m_path, message);
        return false;
    }

    const QString connection = uniqueConnectionName();
    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(m_path);
        if (!database.isValid()) {
            message = QStringLiteral("the QSQLITE driver is not available");
        } else if (!database.open()) {
            message = QStringLiteral("cannot open: %1").arg(database.lastError().text());
        } else {
            ok = runStatements(database, statements, &message);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);

    if (!ok) {
        *error = QStringLiteral("SQLite database %1: %2").arg(m_path, message);
        QString ignored;
        removeDatabaseFiles(m_path, &ignored);
    }
    return ok;
}

} // namespace db
