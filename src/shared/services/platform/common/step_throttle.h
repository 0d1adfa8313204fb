#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace zq::platform {

/// A monotonic time source; tests inject one so throttles need no waiting.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

/// A stopwatch that lets a step through when it is stopped or more than 15 whole milliseconds have passed
/// since the last step it let through (so at most about 62 steps a second). It never schedules anything.
class StepThrottle {
public:
    /// An empty clock means std::chrono::steady_clock.
    explicit StepThrottle(MonotonicClock clock = {});

    /// True when the step may run; the stopwatch is then restarted. False drops the step.
    bool tryStep();

    /// Stops the stopwatch, so that the next step runs at once.
    void stop();

    bool isRunning() const { return m_startedAt.has_value(); }

private:
    MonotonicClock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
};

} // namespace zq::platform
