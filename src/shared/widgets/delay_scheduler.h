#pragma once

#include <functional>
#include <memory>

namespace zq::ui {

/// One-shot delays for controls whose timing rules are tested without waiting.
class DelayScheduler {
public:
    using Id = int;
    virtual ~DelayScheduler() = default;
    /// Runs `fn` once after `ms` milliseconds on this thread, unless cancelled first.
    virtual Id schedule(int ms, std::function<void()> fn) = 0;
    /// Cancelling an id that already ran or was cancelled does nothing.
    virtual void cancel(Id id) = 0;

    /// QTimer-based delays.
    static std::shared_ptr<DelayScheduler> system();
};

} // namespace zq::ui
