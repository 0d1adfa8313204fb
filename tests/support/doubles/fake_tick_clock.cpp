/*
 * Manual clock whose timers share one Core. Each FakeOneShotTimer registers itself in the core's
 * list on creation and removes itself on destruction. advance repeatedly takes the earliest active
 * timer, sets the time to its due time and fires it, stopping at the first one past the target.
 * Timers hold the core by shared pointer, so they can outlive the clock.
 */
#include "fake_tick_clock.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace zq {

namespace {
    class FakeOneShotTimer;
}

struct FakeTickClock::Core {
    std::chrono::nanoseconds now { 0 };
    quint64 nextOrder = 0;
    std::vector<FakeOneShotTimer*> timers;

    FakeOneShotTimer* nextDue() const;
};

namespace {
    class FakeOneShotTimer final : public OneShotTimer {
    public:
        explicit FakeOneShotTimer(std::shared_ptr<FakeTickClock::Core> core)
            : m_core(std::move(core))
        {
            m_core->timers.push_back(this);
        }
        ~FakeOneShotTimer() override { std::erase(m_core->timers, this); }

        void start(std::chrono::nanoseconds delay, std::function<void()> fire) override
        {
            // A negative delay is clamped to zero, so the timer is due now and fires on the next
            // advance, even advance(0).
            due = m_core->now + std::max(delay, std::chrono::nanoseconds(0));
            // The sequence number breaks ties: timers due at the same time fire in the order they
            // were started.
            order = m_core->nextOrder++;
            m_fire = std::move(fire);
            active = true;
        }
        void stop() override
        {
            active = false;
            m_fire = nullptr;
        }
        bool isActive() const override { return active; }

        void fire()
        {
            active = false;
            // The callback is moved out first, so if it restarts this timer from inside, its new
            // callback is not cleared afterwards.
            auto fire = std::move(m_fire);
            m_fire = nullptr;
            if (fire)
                fire();
        }

        std::chrono::nanoseconds due { 0 };
        quint64 order = 0;
        bool active = false;

    private:
        std::shared_ptr<FakeTickClock::Core> m_core;
        std::function<void()> m_fire;
    };
}

FakeOneShotTimer* FakeTickClock::Core::nextDue() const
{
    FakeOneShotTimer* best = nullptr;
    for (auto* timer : timers) {
        if (!timer->active)
            continue;
        if (!best || timer->due < best->due || (timer->due == best->due && timer->order < best->order))
            best = timer;
    }
    return best;
}

FakeTickClock::FakeTickClock()
    : m_core(std::make_shared<Core>())
{
}

FakeTickClock::~FakeTickClock() = default;

std::chrono::nanoseconds FakeTickClock::now() const { return m_core->now; }

std::unique_ptr<OneShotTimer> FakeTickClock::createTimer() { return std::make_unique<FakeOneShotTimer>(m_core); }

void FakeTickClock::advance(std::chrono::nanoseconds step)
{
    const auto target = m_core->now + step;
    while (auto* timer = m_core->nextDue()) {
        if (timer->due > target)
            break;
        // max keeps the time from going backwards after stall(): a timer due at 5 ms that fires
        // when the time is already 8 ms leaves the time at 8.
        m_core->now = std::max(m_core->now, timer->due);
        timer->fire();
    }
    m_core->now = std::max(m_core->now, target);
}

bool FakeTickClock::advanceToNext()
{
    auto* timer = m_core->nextDue();
    if (!timer)
        return false;
    // After a stall the earliest timer may already be overdue, so the step is clamped to zero
    // instead of going negative.
    advance(std::max(timer->due - m_core->now, std::chrono::nanoseconds(0)));
    return true;
}

void FakeTickClock::stall(std::chrono::nanoseconds step) { m_core->now += step; }

int FakeTickClock::activeTimers() const
{
    return int(std::count_if(m_core->timers.begin(), m_core->timers.end(), [](auto* t) { return t->active; }));
}

std::optional<std::chrono::nanoseconds> FakeTickClock::nextDelay() const
{
    auto* timer = m_core->nextDue();
    if (!timer)
        return std::nullopt;
    return std::max(timer->due - m_core->now, std::chrono::nanoseconds(0));
}

} // namespace zq
