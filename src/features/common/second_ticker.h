#pragma once

#include "features/common/tick_clock.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

namespace zq {

/// A once-a-second tick that does not drift: a run started at time s has its tick k (k = 1, 2, …) due at
/// s + k seconds on the monotonic clock, and each tick is armed as a single shot for the time still to go.
/// A late tick (a stalled event loop) does not push the later ones back: the ticks that fell due meanwhile
/// follow one by one, each on its own turn of the event loop.
class SecondTicker {
public:
    explicit SecondTicker(TickClock& clock);
    ~SecondTicker();
    SecondTicker(const SecondTicker&) = delete;
    SecondTicker& operator=(const SecondTicker&) = delete;

    /// Begins a new run now (ending one that runs): the first tick comes one second later. `onTick` may
    /// stop or restart the ticker.
    void start(std::function<void()> onTick);
    void stop();
    bool isRunning() const { return m_running; }

    /// Due time of the next tick of the run (meaningful while running).
    std::chrono::nanoseconds nextDue() const;

private:
    void arm();
    void fire(quint64 run);

    TickClock& m_clock;
    std::unique_ptr<OneShotTimer> m_timer;
    std::function<void()> m_onTick;
    std::chrono::nanoseconds m_origin { 0 };
    qint64 m_nextTick = 1;
    quint64 m_run = 0;
    bool m_running = false;
};

} // namespace zq
