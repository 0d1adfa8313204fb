#pragma once

#include "features/common/tick_clock.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zq {

/// A once-a-second tick that does not drift: a run started at time s has its tick k (k = 1, 2, …) due at
/// s + k seconds on the monotonic clock, and each tick is armed as a single shot for the time still to go.
/// A late tick (a stalled event loop) does not push the later ones back: the ticks that fell due meanwhile
/// follow one by one, each on its own turn of the event loop.
///
/// A run can sleep while nothing shows its reading: no timer wakes the event loop until a chosen tick falls
/// due, and the ticks that fell due while asleep come as one call with their count (at that tick, at
/// wake() or at catchUp()).
class SecondTicker {
public:
    /// Called with the number of ticks that fell due: 1 for every tick of a run that is awake.
    using OnTicks = std::function<void(qint64 ticks)>;

    explicit SecondTicker(TickClock& clock);
    ~SecondTicker();
    SecondTicker(const SecondTicker&) = delete;
    SecondTicker& operator=(const SecondTicker&) = delete;

    /// Begins a new run now, awake (ending one that runs): the first tick comes one second later. The
    /// callback may stop, restart or put the ticker to sleep.
    void start(OnTicks onTicks);
    void start(std::function<void()> onTick);
    void stop();
    bool isRunning() const { return m_running; }

    /// Stops the ticks of the run until `wakeAfter` more ticks fell due (1: the next one; none: until
    /// wake()). The schedule stays; asleep again, the new count replaces the old.
    void sleep(std::optional<qint64> wakeAfter);
    /// Ends a sleep: the ticks that fell due during it come first, then a tick each second again.
    void wake();
    bool isAsleep() const { return m_asleep; }
    /// Delivers the ticks that fell due and were not delivered yet (while asleep), now.
    void catchUp();

    /// Due time of the next tick of the run (meaningful while running).
    std::chrono::nanoseconds nextDue() const;

private:
    std::chrono::nanoseconds dueOf(qint64 tick) const;
    qint64 ticksDue() const;
    void arm();
    void fire(quint64 run);
    /// Delivers the ticks due, then arms what comes next unless the callback ended or restarted the run.
    void deliver(qint64 ticks);

    TickClock& m_clock;
    std::unique_ptr<OneShotTimer> m_timer;
    OnTicks m_onTicks;
    std::chrono::nanoseconds m_origin { 0 };
    qint64 m_nextTick = 1;
    std::optional<qint64> m_wakeTick;
    quint64 m_run = 0;
    bool m_running = false;
    bool m_asleep = false;
};

} // namespace zq
