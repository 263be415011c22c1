#pragma once

#include <QString>
#include <QVector>

namespace host {

// One screen the menu offers: where it lives and how to open it. Adding a screen is a row.
struct ScreenEntry
{
    QString code;       // "CTB44300", as scripts name it
    QString caption;    // the menu entry
    QString moduleStem; // the module file without ".so"
    QString entryName;  // the exported procedure that opens the screen
};

const QVector<ScreenEntry> &screenCatalog();
const ScreenEntry *findScreen(const QVector<ScreenEntry> &catalog, const QString &code);

} // namespace host
