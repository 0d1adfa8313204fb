#include "multi_window/multi_window_clock.h"

#include <QTimer>

namespace zq::mw {

namespace {
    class SystemMultiWindowClock final : public MultiWindowClock {
    public:
        std::chrono::milliseconds now() const override
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        }

        void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override
        {
            QTimer::singleShot(delay, context, std::move(callback));
        }
    };
}

std::shared_ptr<MultiWindowClock> MultiWindowClock::system()
{
    static const auto clock = std::make_shared<SystemMultiWindowClock>();
    return clock;
}

} // namespace zq::mw
