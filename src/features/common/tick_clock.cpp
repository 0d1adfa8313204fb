/*
 * Default TickClock: monotonic time from std::chrono::steady_clock, and single-shot timers over a
 * precise QTimer that keeps one pending callback at a time.
 */
#include "features/common/tick_clock.h"

#include <QTimer>

namespace zq {

namespace {
    class PreciseOneShotTimer final : public OneShotTimer {
    public:
        PreciseOneShotTimer()
        {
            m_timer.setSingleShot(true);
            m_timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&m_timer, &QTimer::timeout, [this] {
                // Moved out first: the callback may start this timer again.
                auto fire = std::move(m_fire);
                // A moved-from std::function is valid but unspecified, so it is cleared explicitly
                // before the callback runs.
                m_fire = nullptr;
                if (fire)
                    fire();
            });
        }

        void start(std::chrono::nanoseconds delay, std::function<void()> fire) override
        {
            using namespace std::chrono;
            // QTimer counts whole milliseconds; rounding up never fires before the time asked for.
            const auto ms = delay.count() <= 0 ? milliseconds(0) : ceil<milliseconds>(delay);
            m_fire = std::move(fire);
            m_timer.start(ms);
        }

        void stop() override
        {
            m_timer.stop();
            // Dropping the callback also releases what it captured; a stopped timer never calls
            // it.
            m_fire = nullptr;
        }

        bool isActive() const override { return m_timer.isActive(); }

    private:
        QTimer m_timer;
        std::function<void()> m_fire;
    };

    class SteadyTickClock final : public TickClock {
    public:
        std::chrono::nanoseconds now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
        std::unique_ptr<OneShotTimer> createTimer() override { return std::make_unique<PreciseOneShotTimer>(); }
    };
}

std::unique_ptr<TickClock> TickClock::create(ProviderRegistry&) { return std::make_unique<SteadyTickClock>(); }

} // namespace zq
