#pragma once

#include <QSettings>

namespace kit {
// The application's settings (INI, per user, named after the application), read afresh.
QSettings &settings();
} // namespace kit
