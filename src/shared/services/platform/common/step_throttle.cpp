/*
 * Implements the throttle's stopwatch. The clock is read on every attempt, and only a step that
 * passes restarts it.
 */
#include "shared/services/platform/common/step_throttle.h"

namespace zq::platform {

StepThrottle::StepThrottle(MonotonicClock clock)
    : m_clock(clock ? std::move(clock) : MonotonicClock([] { return std::chrono::steady_clock::now(); }))
{
}

bool StepThrottle::tryStep()
{
    const auto now = m_clock();
    if (m_startedAt) {
        // duration_cast truncates, so 15.9 ms counts as 15 and the step is dropped, while 16 ms
        // lets it through.
        const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - *m_startedAt).count();
        if (wholeMs <= 15)
            return false;
    }
    m_startedAt = now;
    return true;
}

void StepThrottle::stop() { m_startedAt.reset(); }

} // namespace zq::platform
