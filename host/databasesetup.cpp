/*
 * Finds, prepares and opens the database of a run. When no address is given, the caller takes the
 * default path, has the demo file created there if needed, and passes the path on as an address.
 * Failures come back as Result texts, so the caller need not catch the database layer's
 * exceptions.
 */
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

Result<> ensureDemoDatabase(const QString &path)
{
    // Whatever is already at the path is left as it is, so a later start keeps the user's data.
    if (QFileInfo::exists(path))
        return ResultOk;
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also creates missing parents and succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return ResultError(QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));
    qInfo().noquote() << "Creating the demo database" << path;
    return db::createSqliteDemo(path);
}

Result<> openDatabase(TdtmDBGeral *module, const QString &urlText, const QString &password)
{
    const Result<DatabaseUrl> url = DatabaseUrl::parse(urlText);
    if (!url)
        return ResultError(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(url.error()));
    try {
        module->open(*url, password);
    } catch (const Exception &e) {
        qWarning().noquote() << "Cannot open the database:" << e.Message();
        return ResultError(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(e.Message()));
    }
    qInfo().noquote() << "Database" << url->toString() << "open";
    return ResultOk;
}

} // namespace host
