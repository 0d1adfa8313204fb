#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace zq {

/// Time as the window service sees it: a monotonic "now" and one-shot callbacks on the event loop. Tests
/// give a FakeWindowServiceClock, so the 10 s ready wait and the editor's polling need no real waiting.
class WindowServiceClock {
public:
    virtual ~WindowServiceClock() = default;

    /// Monotonic time since an arbitrary start.
    virtual std::chrono::milliseconds now() const = 0;

    /// Calls `callback` once, on the event loop, after `delay` — unless `context` is destroyed first,
    /// in which case the callback is dropped without being called.
    virtual void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) = 0;

    /// The steady clock and QTimer.
    static std::shared_ptr<WindowServiceClock> system();
};

} // namespace zq
