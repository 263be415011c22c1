#include "fileremoval.h"

#include <QFile>
#include <QFileInfo>

namespace db {

bool removeDatabaseFiles(const QString &path, QString *error)
{
    if (path.isEmpty()) {
        *error = QStringLiteral("no file name given");
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("the path is a folder");
        return false;
    }
    for (const QString &name : {path, path + QStringLiteral("-journal")}) {
        QFile file(name);
        if ((file.exists() || QFileInfo(name).isSymLink()) && !file.remove()) {
            *error = QStringLiteral("cannot remove the existing file %1: %2").arg(name, file.errorString());
            return false;
        }
    }
    return true;
}

QString statementExcerpt(const QString &statement)
{
    QString line = statement.simplified();
    if (line.size() > 80)
        line = line.left(77) + QStringLiteral("...");
    return line;
}

} // namespace db
