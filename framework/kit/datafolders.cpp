#include "datafolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kit {

QString dataFolder(const QString &name)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString installed = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/contabil/") + name));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../") + name));
}

} // namespace kit
