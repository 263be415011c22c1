#pragma once

#include <QString>

class QSqlDatabase;

// A fresh copy of the demo database on a server that scripts/test started, for one test
// application: on PostgreSQL a database made from the loaded one as its template, on the
// Firebird server a copy of its file beside it. Dropped again when this goes. The servers are
// named by CONTABIL_TEST_POSTGRESQL and CONTABIL_TEST_FIREBIRD_SERVER (the screens' reading
// user), their passwords by the same names with _PASSWORD, and their administrators by _ADMIN.
class ServerDatabase
{
public:
    enum class Kind { PostgreSql, Firebird };

    explicit ServerDatabase(Kind kind);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    // Why the server cannot be used here (its variable is not set); empty when it can.
    static QString unavailable(Kind kind);

    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString readerUrl() const { return m_readerUrl; }
    QString readerPassword() const { return m_readerPassword; }
    // Opens an administrator's connection to the copy under name; false with the reason.
    bool openAdmin(QSqlDatabase *db, const QString &name, QString *error) const;

private:
    Kind m_kind;
    QString m_error;
    QString m_copyName; // PostgreSQL database or Firebird file of the copy
    QString m_readerUrl;
    QString m_readerPassword;
};
