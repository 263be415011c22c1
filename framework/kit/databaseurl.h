#pragma once

#include <QString>
#include <optional>

// Where the application's database lives, as given by a setting or --database:
//   sqlite:PATH
//   firebird:PATH                       (embedded, no server)
//   firebird://HOST[:PORT]/PATH         (server)
//   postgresql://[USER@]HOST[:PORT]/DATABASE
// A password never appears in the address; it comes from a setting or the environment.
class DatabaseUrl
{
public:
    enum class Kind { Sqlite, Firebird, PostgreSql };

    static std::optional<DatabaseUrl> parse(const QString &text, QString *error);

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; } // file or database name
    QString host() const { return m_host; }
    int port() const { return m_port; }     // -1 for the default
    QString user() const { return m_user; }
    bool isEmbedded() const { return m_host.isEmpty(); }
    QString toString() const;

private:
    Kind m_kind = Kind::Sqlite;
    QString m_path;
    QString m_host;
    int m_port = -1;
    QString m_user;
};
