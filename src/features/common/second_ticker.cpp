/*
 * Schedules drift-free ticks as offsets from a fixed origin. start records the origin, arm sets
 * the single-shot timer for the next due tick (or for the wake tick while asleep), fire checks the
 * run and the due time, and deliver advances m_nextTick before calling back. A run counter stamps
 * each armed firing, so one armed before a stop or restart is ignored.
 */
#include "features/common/second_ticker.h"

namespace zq {

SecondTicker::SecondTicker(TickClock& clock)
    : m_clock(clock)
    , m_timer(clock.createTimer())
{
}

SecondTicker::~SecondTicker() = default;

void SecondTicker::start(OnTicks onTicks)
{
    m_timer->stop();
    m_onTicks = std::move(onTicks);
    m_origin = m_clock.now();
    m_nextTick = 1;
    m_wakeTick.reset();
    // Bumping the run makes any firing armed by the previous run return at once in fire.
    ++m_run;
    m_running = true;
    m_asleep = false;
    arm();
}

void SecondTicker::start(std::function<void()> onTick)
{
    start(OnTicks([onTick = std::move(onTick)](qint64 ticks) {
        for (qint64 i = 0; i < ticks; ++i)
            onTick();
    }));
}

void SecondTicker::stop()
{
    m_timer->stop();
    m_running = false;
    m_asleep = false;
    ++m_run;
}

void SecondTicker::sleep(std::optional<qint64> wakeAfter)
{
    if (!m_running)
        return;
    m_asleep = true;
    m_wakeTick.reset();
    if (wakeAfter)
        m_wakeTick = m_nextTick + std::max<qint64>(*wakeAfter, 1) - 1;
    arm();
}

void SecondTicker::wake()
{
    if (!m_running || !m_asleep)
        return;
    m_asleep = false;
    m_wakeTick.reset();
    deliver(ticksDue());
}

void SecondTicker::catchUp()
{
    if (m_running)
        deliver(ticksDue());
}

std::chrono::nanoseconds SecondTicker::nextDue() const { return dueOf(m_nextTick); }

std::chrono::nanoseconds SecondTicker::dueOf(qint64 tick) const { return m_origin + std::chrono::seconds(tick); }

qint64 SecondTicker::ticksDue() const
{
    // Example: 3.7 s after the origin with m_nextTick 2, passed is 3, so ticks 2 and 3 are due: 3
    // - 2 + 1 = 2.
    const qint64 passed = std::chrono::floor<std::chrono::seconds>(m_clock.now() - m_origin).count();
    return std::max<qint64>(passed - m_nextTick + 1, 0);
}

void SecondTicker::arm()
{
    const quint64 run = m_run;
    if (m_asleep && !m_wakeTick) {
        m_timer->stop();
        return;
    }
    const qint64 target = m_asleep ? *m_wakeTick : m_nextTick;
    m_timer->start(dueOf(target) - m_clock.now(), [this, run] { fire(run); });
}

void SecondTicker::fire(quint64 run)
{
    if (!m_running || run != m_run)
        return;
    const qint64 target = m_asleep && m_wakeTick ? *m_wakeTick : m_nextTick;
    // A timer may wake a little early; the tick waits for its due time rather than come ahead of it.
    if (m_clock.now() < dueOf(target)) {
        arm();
        return;
    }
    if (m_asleep) {
        m_wakeTick.reset();
        deliver(ticksDue());
    } else {
        // Awake, each tick on its own turn: a stall is caught up one tick at a time.
        deliver(1);
    }
}

void SecondTicker::deliver(qint64 ticks)
{
    const quint64 run = m_run;
    if (ticks > 0) {
        m_nextTick += ticks;
        // Copied first: the callback may call start, which replaces m_onTicks while it still runs.
        auto onTicks = m_onTicks;
        onTicks(ticks);
        if (!m_running || run != m_run)
            return;
    }
    arm();
}

} // namespace zq
