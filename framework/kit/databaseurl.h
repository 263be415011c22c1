#pragma once

#include <QString>
#include <vcl/result.h>

// Where the application's database lives, as given by a setting or --database:
//   sqlite:PATH
//   firebird:PATH                       (embedded, no server)
//   firebird://[USER@]HOST[:PORT]/PATH  (server)
//   postgresql://[USER@]HOST[:PORT]/DATABASE
//   odbc:DSN[?dialect=mssql|oracle|default]
// A password never appears in the address; it comes from a setting or the environment.
class DatabaseUrl
{
public:
    enum class Kind { Sqlite, Firebird, PostgreSql, Odbc };
    // The SQL text an ODBC source speaks; the other kinds imply theirs.
    enum class OdbcDialect { Default, MSSQL, Oracle };

    // The error names the address with any password part removed.
    static vcl::Result<DatabaseUrl> parse(const QString &text);

    // The text with the password part of every address in it removed ("user:secret@host"
    // becomes "user@host", "password=secret" becomes "password="), for messages and logs.
    static QString withoutPassword(const QString &text);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; } // file, database name or DSN
    QString host() const { return m_host; }
    int port() const { return m_port; } // -1 for the default
    QString user() const { return m_user; }
    OdbcDialect odbcDialect() const { return m_odbcDialect; }
    bool isEmbedded() const { return m_host.isEmpty() && m_kind != Kind::Odbc; }
    QString toString() const;

private:
    Kind m_kind = Kind::Sqlite;
    QString m_path;
    QString m_host;
    int m_port = -1;
    QString m_user;
    OdbcDialect m_odbcDialect = OdbcDialect::Default;
};
