/*
 * Sets the default locale and installs Qt's own translation catalog for it.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vcl {

bool installPortuguese(QCoreApplication *app)
{
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    // Done before the catalog is looked for, so numbers and dates are Brazilian even when the
    // function returns false.
    QLocale::setDefault(portuguese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(app);
    // The name is built from prefix and locale, so qtbase_pt_BR is tried before the more general
    // qtbase_pt.
    if (!translator->load(portuguese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qWarning().noquote() << "Qt's Portuguese (Brazil) translations are missing from" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace vcl
