/*
 * Keeps the fixed table of screens the menu offers, built on the first call and shared by later
 * ones, and finds a screen by its code, ignoring case.
 */
#include "screencatalog.h"

namespace host {

const QVector<ScreenEntry> &screenCatalog()
{
    static const QVector<ScreenEntry> catalog = {
        {QStringLiteral("CTB44300"), QStringLiteral("CTB44300 - Lançamento sem Lançamento Centro de Custo"),
         QStringLiteral("PKG_CTB44300"), QStringLiteral("IniProc")},
    };
    return catalog;
}

// The result points into catalog, so it is valid only while that vector lives unchanged.
const ScreenEntry *findScreen(const QVector<ScreenEntry> &catalog, const QString &code)
{
    for (const ScreenEntry &entry : catalog) {
        if (entry.code.compare(code, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace host
