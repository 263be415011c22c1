#pragma once

#include <csignal>

namespace kit {

// Keeps the program's own handling of SIGINT and SIGTERM across a call into a database client
// library: Firebird's takes both signals for itself when it attaches, and the program then
// neither ends on them nor keeps its connection (the library tears it down). What was there
// before comes back when this goes.
class KeptSignals
{
public:
    KeptSignals();
    ~KeptSignals();
    KeptSignals(const KeptSignals &) = delete;
    KeptSignals &operator=(const KeptSignals &) = delete;

private:
    struct sigaction m_interrupt
    {
    };
    struct sigaction m_terminate
    {
    };
    bool m_saved = false;
};

} // namespace kit
