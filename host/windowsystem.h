#pragma once

#include "result.h"

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;
class QIcon;

namespace host {

// Whether a window system can be reached: a platform chosen through QT_QPA_PLATFORM or Qt's
// -platform option among arguments, or an X11 or Wayland display named in the environment.
// Else the reason, for the user.
Result<> windowSystemLooksAvailable(const QStringList &arguments);

// The widget application. A window system that still cannot be reached ends the program with
// one line for the user and status 1, instead of Qt's abort; Qt's own start-up messages are
// kept back then, and passed on to the log otherwise.
std::unique_ptr<QApplication> createGuiApplication(int &argc, char **argv);

// The application's icon, in every size the resources hold.
QIcon applicationIcon();

} // namespace host
