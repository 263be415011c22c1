/*
 * Locates data folders from the program's own directory, not the working one, and keeps a
 * process-wide table of replacements by name. The two are separate: dataFolder() does not look at
 * the table.
 */
#include "datafolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace kit {

QString dataFolder(const QString &name)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString installed = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/contabil/") + name));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../") + name));
}

namespace {
QHash<QString, QString> &overrides()
{
    static QHash<QString, QString> folders;
    return folders;
}
} // namespace

void setFolderOverride(const QString &name, const QString &dir)
{
    // An empty dir drops the entry; a relative one is made absolute now, so a later change of
    // working directory cannot move it.
    if (dir.isEmpty())
        overrides().remove(name);
    else
        overrides().insert(name, QDir::cleanPath(QDir(dir).absolutePath()));
}

QString folderOverride(const QString &name)
{
    return overrides().value(name);
}

} // namespace kit
