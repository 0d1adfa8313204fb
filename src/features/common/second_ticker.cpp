#include "features/common/second_ticker.h"

namespace zq {

SecondTicker::SecondTicker(TickClock& clock)
    : m_clock(clock)
    , m_timer(clock.createTimer())
{
}

SecondTicker::~SecondTicker() = default;

void SecondTicker::start(std::function<void()> onTick)
{
    m_timer->stop();
    m_onTick = std::move(onTick);
    m_origin = m_clock.now();
    m_nextTick = 1;
    ++m_run;
    m_running = true;
    arm();
}

void SecondTicker::stop()
{
    m_timer->stop();
    m_running = false;
    ++m_run;
}

std::chrono::nanoseconds SecondTicker::nextDue() const { return m_origin + std::chrono::seconds(m_nextTick); }

void SecondTicker::arm()
{
    const quint64 run = m_run;
    m_timer->start(nextDue() - m_clock.now(), [this, run] { fire(run); });
}

void SecondTicker::fire(quint64 run)
{
    if (!m_running || run != m_run)
        return;
    // A timer may wake a little early; the tick waits for its due time rather than come ahead of it.
    if (m_clock.now() < nextDue()) {
        arm();
        return;
    }
    auto onTick = m_onTick;
    onTick();
    if (!m_running || run != m_run)
        return;
    ++m_nextTick;
    arm();
}

} // namespace zq
