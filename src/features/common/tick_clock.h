#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace zq {

class ProviderRegistry;

/// One single-shot timer of a TickClock. At most one firing is pending; destroying the timer drops it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;

    /// Calls `fire` once, on the event loop, `delay` from now (a negative delay counts as 0); replaces a
    /// pending firing.
    virtual void start(std::chrono::nanoseconds delay, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

/// Monotonic time and precise single-shot timers, as the features' clocks see them. A provider of the
/// registry: the system clock by default, a FakeTickClock in tests, so nothing there waits for real.
class TickClock {
public:
    virtual ~TickClock() = default;

    /// The steady clock with Qt::PreciseTimer single shots.
    static std::unique_ptr<TickClock> create(ProviderRegistry& registry);

    /// Monotonic time since an arbitrary start.
    virtual std::chrono::nanoseconds now() const = 0;
    /// A new, idle timer on this clock; it must not outlive the clock.
    virtual std::unique_ptr<OneShotTimer> createTimer() = 0;
};

} // namespace zq
