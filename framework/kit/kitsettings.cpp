/*
 * Hands out one QSettings object for the whole process, built at the first call, rebuilt when the
 * application's names change and synchronized with its file at each call.
 */
#include "kitsettings.h"

#include <QCoreApplication>
#include <memory>

namespace kit {

QSettings &settings()
{
    static std::unique_ptr<QSettings> instance;
    const QString organization = QCoreApplication::organizationName().isEmpty() ? QStringLiteral("Contabil")
                                                                                : QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // A rebuild destroys the previous object, so a reference kept from an earlier call must not
    // outlive a change of names.
    if (!instance || instance->organizationName() != organization || instance->applicationName() != application)
        instance = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organization, application);
    instance->sync(); // another process (or the user) may have changed the file
    return *instance;
}

} // namespace kit
