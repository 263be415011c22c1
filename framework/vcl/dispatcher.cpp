#include "dispatcher.h"

#include "application.h"
#include "vclexception.h"

namespace vcl {

namespace {
int g_depth = 0;
}

void dispatch(const std::function<void()> &call)
{
    ++g_depth;
    try {
        call();
    } catch (const EAbort &) {
        // The action has ended; its message, if any, was shown by whoever aborted.
    } catch (const std::exception &e) {
        if (Application)
            Application->HandleException(e);
    } catch (...) {
        if (Application)
            Application->HandleException(Exception(QStringLiteral("Erro desconhecido.")));
    }
    --g_depth;
}

bool isDispatching()
{
    return g_depth > 0;
}

} // namespace vcl
