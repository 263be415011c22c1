/*
 * Reads the stored settings and merges them under the command line. read gathers the values, with
 * the environment's password over the stored one, and applySettings then fills the blank fields of
 * HostOptions: for the module folder the order is command line, stored value, default. An
 * application object has to exist by then, because the default is found from the executable's
 * folder.
 */
#include "hostsettings.h"

#include "hostoptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

#ifndef CONTABIL_DEFAULT_MODULE_DIR
#define CONTABIL_DEFAULT_MODULE_DIR "../modules"
#endif

namespace host {

namespace {

bool isReadableByOthers(const QString &path)
{
    // Group access counts as well as access by everyone: mode 640 gives true, 600 gives false. A
    // missing file gives false.
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

} // namespace

HostSettings HostSettings::read()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Contabil"),
                       QStringLiteral("contabil"));
    return read(settings, QProcessEnvironment::systemEnvironment());
}

HostSettings HostSettings::read(QSettings &settings, const QProcessEnvironment &environment)
{
    HostSettings result;
    result.databaseUrl = settings.value(QStringLiteral("database/url")).toString();
    result.databasePassword = settings.value(QStringLiteral("database/password")).toString();
    if (settings.contains(QStringLiteral("database/password")) && isReadableByOthers(settings.fileName())) {
        result.databasePassword.clear();
        result.error
            = QStringLiteral("O arquivo de configurações %1 guarda a senha do banco de dados e pode ser lido por "
                             "outros usuários. Deixe-o legível só pelo dono (chmod 600 \"%1\") ou use a variável "
                             "CONTABIL_DB_PASSWORD.")
                  .arg(settings.fileName());
    }
    result.moduleDir = settings.value(QStringLiteral("modules/dir")).toString();
    result.reportsDir = settings.value(QStringLiteral("reports/dir")).toString();
    // The presence of the variable is tested, not its value, so one that is set but empty replaces
    // the stored password with an empty one.
    if (environment.contains(QStringLiteral("CONTABIL_DB_PASSWORD")))
        result.databasePassword = environment.value(QStringLiteral("CONTABIL_DB_PASSWORD"));
    return result;
}

void applySettings(HostOptions *options, const HostSettings &settings)
{
    // A scenario must repeat exactly, so a stored database does not leak into it.
    if (options->databaseUrl.isEmpty() && !options->isScriptRun())
        options->databaseUrl = settings.databaseUrl;
    // Copied without a test for blank, since the command line has no option for a password.
    options->databasePassword = settings.databasePassword;
    if (options->moduleDir.isEmpty())
        options->moduleDir = settings.moduleDir;
    if (options->moduleDir.isEmpty())
        options->moduleDir = defaultModuleDir();
    if (options->reportsDir.isEmpty())
        options->reportsDir = settings.reportsDir;
}

QString defaultModuleDir()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // With the executable in /opt/app/bin this is /opt/app/lib/contabil/modules; cleanPath removes
    // the "..".
    const QString installed = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../lib/contabil/modules")));
    if (QFileInfo(installed).isDir())
        return installed;
    return QDir::cleanPath(bin.absoluteFilePath(QLatin1String(CONTABIL_DEFAULT_MODULE_DIR)));
}

} // namespace host
