#pragma once

#include <QStringList>
#include <vcl/result.h>

namespace db {

// Writes a fresh SQLite file from a list of statements, all in one transaction. A file already
// at the path is replaced; on failure nothing is left behind and the error names the statement.
class SqliteBuilder
{
public:
    explicit SqliteBuilder(const QString &path);

    QString path() const { return m_path; }
    vcl::Result<> build(const QStringList &statements) const;

private:
    QString m_path;
};

} // namespace db
