/*
 * Keeps scheduled callbacks in an unsorted list, each stamped with its due time and a sequence
 * number. nextDueIndex scans for the earliest one whose context still lives. advance keeps taking
 * and running that entry until the next one lies beyond the target. Entries whose context died are
 * skipped, then purged after each advance.
 */
#include "fake_window_service_clock.h"

namespace zq {

void FakeWindowServiceClock::callAfter(
    std::chrono::milliseconds delay, QObject* context, std::function<void()> callback)
{
    m_requested.append(delay);
    m_entries.append({ m_now + delay, m_nextOrder++, context, std::move(callback) });
}

std::optional<qsizetype> FakeWindowServiceClock::nextDueIndex() const
{
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries.at(i);
        if (!e.context)
            continue;
        // Ties on due time go to the entry scheduled first, so two entries due at 50 ms run in
        // callAfter order.
        if (!best || e.due < m_entries.at(*best).due
            || (e.due == m_entries.at(*best).due && e.order < m_entries.at(*best).order))
            best = i;
    }
    return best;
}

void FakeWindowServiceClock::advance(std::chrono::milliseconds step)
{
    const auto target = m_now + step;
    for (;;) {
        const auto index = nextDueIndex();
        if (!index || m_entries.at(*index).due > target)
            break;
        Entry entry = m_entries.takeAt(*index);
        // Set before the callback runs, so a reschedule counts from here: a callback due at 30
        // that asks for 10 lands at 40, and still runs in this advance if the target is at least
        // 40.
        m_now = entry.due;
        if (entry.context)
            entry.callback();
    }
    m_now = target;
    m_entries.removeIf([](const Entry& e) { return !e.context; });
}

bool FakeWindowServiceClock::advanceToNext()
{
    const auto index = nextDueIndex();
    if (!index)
        return false;
    // Passes a zero step when the entry is already due now.
    advance(m_entries.at(*index).due - m_now);
    return true;
}

int FakeWindowServiceClock::pendingCount() const
{
    int count = 0;
    for (const Entry& e : m_entries)
        if (e.context)
            ++count;
    return count;
}

std::optional<std::chrono::milliseconds> FakeWindowServiceClock::nextDelay() const
{
    const auto index = nextDueIndex();
    if (!index)
        return std::nullopt;
    return m_entries.at(*index).due - m_now;
}

} // namespace zq
