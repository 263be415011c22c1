#pragma once

class QObject;

namespace host {

// SIGTERM and SIGINT end the program as closing its window does: the event loops return and
// the windows, the report's temporary files and the connection go in order, with status 0.
// Where the program cannot get there at once (a query still running on the window's thread),
// it ends anyway 700 ms after the signal, with the status a default end by the signal gives
// (128 + the signal). Installed once, on the running application.
void endOnTerminationSignals(QObject *application);

} // namespace host
