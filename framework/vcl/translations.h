#pragma once

class QCoreApplication;

namespace vcl {

// Makes Brazilian Portuguese the language of everything Qt itself shows (standard buttons,
// file, print and calendar dialogs, command-line messages) and of numbers and dates, whatever
// the machine's locale. The translators belong to app. False when Qt's catalog is missing; the
// application still runs, with Qt's own texts in English.
bool installPortuguese(QCoreApplication *app);

} // namespace vcl
