#include "multi_window/multi_window_clock.h"

#include <QTimer>

#include <atomic>

namespace zq::mw {

namespace {
    std::atomic<int> liveClockTimers { 0 };

    // A child of its context: the toolkit's own single-shot timer outlives its context until it fires, and a
    // stranger opening thousands of connections a second would leave that many timers for each firing to walk.
    class ContextTimer final : public QTimer {
    public:
        ContextTimer(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback)
            : QTimer(context)
        {
            ++liveClockTimers;
            setSingleShot(true);
            connect(this, &QTimer::timeout, this, [this, callback = std::move(callback)]() mutable {
                // Gone before the call, which may end the context and this with it.
                const std::function<void()> call = std::move(callback);
                delete this;
                call();
            });
            start(delay);
        }
        ~ContextTimer() override { --liveClockTimers; }
    };

    class SystemMultiWindowClock final : public MultiWindowClock {
    public:
        std::chrono::milliseconds now() const override
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        }

        void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override
        {
            new ContextTimer(delay, context, std::move(callback));
        }
    };
}

std::shared_ptr<MultiWindowClock> MultiWindowClock::system()
{
    static const auto clock = std::make_shared<SystemMultiWindowClock>();
    return clock;
}

int MultiWindowClock::systemTimers() { return liveClockTimers; }

} // namespace zq::mw
