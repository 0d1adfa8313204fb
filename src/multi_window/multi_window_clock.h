#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace zq::mw {

/// Time as a broken connection's grace period and a sub-window's reconnection see it: a monotonic "now" and
/// one-shot callbacks on the event loop. Tests give a clock of their own, so a grace period needs no waiting.
class MultiWindowClock {
public:
    virtual ~MultiWindowClock() = default;

    /// Monotonic time since an arbitrary start.
    virtual std::chrono::milliseconds now() const = 0;

    /// Calls `callback` once, on the event loop, after `delay`, unless `context` is destroyed first.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;

    /// The steady clock and QTimer.
    static std::shared_ptr<MultiWindowClock> system();
    /// The system clock's timers alive: one for each call not yet made whose context is alive.
    static int systemTimers();
};

} // namespace zq::mw
