#pragma once

#include "features/common/tick_clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace zq {

/// A TickClock that moves only when a test advances it. Timers fire from advance(), in the order of their
/// due times (then of their starting), each with the clock set to its own due time; never from start().
class FakeTickClock final : public TickClock {
public:
    FakeTickClock();
    ~FakeTickClock() override;

    std::chrono::nanoseconds now() const override;
    std::unique_ptr<OneShotTimer> createTimer() override;

    /// Moves time forward by `step`, firing every timer that falls due on the way (also ones started
    /// while advancing, a zero delay included).
    void advance(std::chrono::nanoseconds step);
    /// Moves time to the earliest pending firing and fires what is due then; false when none is pending.
    bool advanceToNext();
    /// Moves time forward without firing anything: a stalled event loop. Due timers fire at the next advance.
    void stall(std::chrono::nanoseconds step);

    /// Timers with a pending firing.
    int activeTimers() const;
    /// Time until the earliest pending firing.
    std::optional<std::chrono::nanoseconds> nextDelay() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace zq
