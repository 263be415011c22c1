/*
 * Captures two signal dispositions on construction and reinstalls them on destruction.
 */
#include "keptsignals_p.h"

namespace kit {

KeptSignals::KeptSignals()
{
    // A null new action only queries, changing nothing.
    m_saved = ::sigaction(SIGINT, nullptr, &m_interrupt) == 0 && ::sigaction(SIGTERM, nullptr, &m_terminate) == 0;
}

KeptSignals::~KeptSignals()
{
    if (!m_saved)
        return;
    ::sigaction(SIGINT, &m_interrupt, nullptr);
    ::sigaction(SIGTERM, &m_terminate, nullptr);
}

} // namespace kit
