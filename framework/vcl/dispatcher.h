#pragma once

#include <functional>

namespace vcl {

// Every call from Qt into a handler goes through here: EAbort ends the action silently, any
// other exception is shown once by the application's exception handler, nothing unwinds into
// Qt's event loop.
void dispatch(const std::function<void()> &call);

// A slot for connect() that runs member of object through dispatch(), so that a signal of Qt's
// reaches the handler inside the one exception boundary.
template<class Object, class... Args>
auto dispatched(Object *object, void (Object::*member)(Args...))
{
    return [object, member](Args... args) { dispatch([&] { (object->*member)(args...); }); };
}

// True while at least one dispatched call is running (used to tell user events from nested ones).
bool isDispatching();

} // namespace vcl
