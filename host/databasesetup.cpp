#include "databasesetup.h"

#include "demodatabase.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <vcl/vclexception.h>

namespace host {

QString defaultDatabasePath()
{
    // One folder named after the organisation: ~/.local/share/Contabil/contabil.sqlite.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(data + QLatin1Char('/') + QStringLiteral("Contabil/contabil.sqlite"));
}

bool ensureDemoDatabase(const QString &path, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    qInfo().noquote() << "Creating the demo database" << path;
    return db::createSqliteDemo(path, error);
}

bool openDatabase(TdtmDBGeral *module, const QString &urlText, const QString &password, QString *error)
{
    QString why;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(urlText, &why);
    if (!url) {
        *error = QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(why);
        return false;
    }
    try {
        module->open(*url, password);
    } catch (const Exception &e) {
        qWarning().noquote() << "Cannot open the database:" << e.Message();
        *error = QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(e.Message());
        return false;
    }
    qInfo().noquote() << "Database" << url->toString() << "open";
    return true;
}

} // namespace host
