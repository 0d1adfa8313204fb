/*
 * Hand-driven clock. callAfter queues a callback due at now plus the delay. advance moves the time
 * and then keeps picking the earliest due entry, so callbacks scheduled by earlier callbacks still
 * run within the same step.
 */
#include "fake_multi_window_clock.h"

namespace zq {

void FakeMultiWindowClock::callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback)
{
    m_due.push_back({ m_now + delay, context, std::move(callback) });
}

void FakeMultiWindowClock::advance(std::chrono::milliseconds step)
{
    m_now += step;
    for (;;) {
        auto next = m_due.end();
        for (auto it = m_due.begin(); it != m_due.end(); ++it)
            if (it->at <= m_now && (next == m_due.end() || it->at < next->at))
                next = it;
        if (next == m_due.end())
            return;
        const Due due = *next;
        m_due.erase(next);
        // The entry is removed even when its context is gone; the QPointer is then null and the
        // callback is dropped without running.
        if (due.context)
            due.callback();
    }
}

int FakeMultiWindowClock::pending() const
{
    int n = 0;
    for (const Due& due : m_due)
        n += due.context ? 1 : 0;
    return n;
}

} // namespace zq
