/*
 * Rejects an empty path or a folder before deleting anything, then removes the file and its
 * journal in turn, stopping at the first failure; also shortens SQL for messages.
 */
#include "fileremoval.h"

#include <QFile>
#include <QFileInfo>

namespace db {

vcl::Result<> removeDatabaseFiles(const QString &path)
{
    if (path.isEmpty()) {
        return vcl::ResultError(QStringLiteral("no file name given"));
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        return vcl::ResultError(QStringLiteral("the path is a folder"));
    }
    for (const QString &name : {path, path + QStringLiteral("-journal")}) {
        QFile file(name);
        // exists() follows links, so a dangling symlink needs its own test.
        if ((file.exists() || QFileInfo(name).isSymLink()) && !file.remove()) {
            return vcl::ResultError(
                QStringLiteral("cannot remove the existing file %1: %2").arg(name, file.errorString()));
        }
    }
    return {};
}

QString statementExcerpt(const QString &statement)
{
    QString line = statement.simplified();
    // 77 characters plus the dots make 80.
    if (line.size() > 80)
        line = line.left(77) + QStringLiteral("...");
    return line;
}

} // namespace db
