#pragma once

#include <QJsonObject>

class TForm;

namespace host {

// The state event of a dump: the form's name and window state, and for every control it owns
// its class, text (controls with a Text property), enabled, visible, checked (radio buttons)
// and focused.
QJsonObject formState(TForm *form);

// "normal", "minimized" or "maximized".
QString windowStateName(const TForm *form);

} // namespace host
