#pragma once

#include <QStringList>
#include <vcl/result.h>

namespace db {

// Creates a Firebird 3 database file from a list of statements by running isql-fb with the
// embedded engine, so no server is needed. Ends with a commit. A file already at the path is
// replaced; on failure the file is removed and the error names the statement and isql's text.
class FirebirdBuilder
{
public:
    explicit FirebirdBuilder(const QString &path);

    QString path() const { return m_path; }

    // isql-fb on PATH, else /usr/bin/isql-fb; empty when neither exists.
    static QString defaultIsqlPath();
    QString isqlPath() const { return m_isqlPath; }
    void setIsqlPath(const QString &isqlPath) { m_isqlPath = isqlPath; }

    // How long isql may run before it is killed and the build fails.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    vcl::Result<> build(const QStringList &statements) const;

private:
    vcl::Result<> runIsql(const QStringList &statements) const;

    QString m_path;
    QString m_isqlPath;
    int m_timeoutMs = 300000;
};

} // namespace db
