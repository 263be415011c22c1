#pragma once

#include <functional>

namespace vcl {

// Every call from Qt into a handler goes through here: EAbort ends the action silently, any
// other exception is shown once by the application's exception handler, nothing unwinds into
// Qt's event loop.
void dispatch(const std::function<void()> &call);

// True while at least one dispatched call is running (used to tell user events from nested ones).
bool isDispatching();

} // namespace vcl
