/*
 * Provides the real WindowServiceClock: "now" comes from steady_clock in milliseconds, and delayed
 * callbacks go through a Qt single-shot timer. system() answers one instance shared by every
 * caller.
 */
#include "shared/services/window_service_clock.h"

#include <QTimer>

namespace zq {

namespace {
    class SystemWindowServiceClock final : public WindowServiceClock {
    public:
        std::chrono::milliseconds now() const override
        {
            // steady_clock is monotonic, so differences such as the editor's close wait are not
            // moved by changes to the wall clock; only differences are meaningful.
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        }

        void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override
        {
            // With a context object, Qt drops the callback if that object is destroyed before the
            // timer fires; pause depends on this.
            QTimer::singleShot(delay, context, std::move(callback));
        }
    };
}

std::shared_ptr<WindowServiceClock> WindowServiceClock::system()
{
    static const auto clock = std::make_shared<SystemWindowServiceClock>();
    return clock;
}

} // namespace zq
