#pragma once

#include <QString>

class QProcessEnvironment;
class QSettings;

namespace host {

struct HostOptions;

// The user's stored choices (INI, per user, organisation "Contabil", application "contabil").
struct HostSettings
{
    QString databaseUrl;
    QString databasePassword;
    QString moduleDir;
    QString reportsDir;
    // Set when the settings cannot be used as they are: a stored password in a file that other
    // users may read. The password is then left out.
    QString error;

    static HostSettings read();
    // CONTABIL_DB_PASSWORD in the environment wins over the stored password.
    static HostSettings read(QSettings &settings, const QProcessEnvironment &environment);
};

// Fills what the command line left blank. A script run keeps to a fresh demo database unless
// --database names one; the module folder defaults to the one beside the executable.
void applySettings(HostOptions *options, const HostSettings &settings);

// The installed <dir of the executable>/../lib/contabil/modules when it exists, else the build
// tree's <dir of the executable>/../modules; a clean absolute path.
QString defaultModuleDir();

} // namespace host
