#pragma once

class QIODevice;

namespace host {

struct HostOptions;

// A whole headless scenario run on the existing QApplication: a fresh demo database unless the
// options name one, the host, the steps, the shut-down, and the closing done event. Returns
// the exit status: 0 exactly when the run was ok.
int runScenario(const HostOptions &options, QIODevice *transcript);

} // namespace host
