#pragma once

#include "shared/widgets/delay_scheduler.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

namespace zq::test {

/// Delays that run only when the test advances the time.
class ManualDelayScheduler final : public zq::ui::DelayScheduler {
public:
    Id schedule(int ms, std::function<void()> fn) override
    {
        const Id id = ++m_next;
        m_pending.emplace(id, Entry { m_now + ms, std::move(fn) });
        return id;
    }
    void cancel(Id id) override { m_pending.erase(id); }

    /// Runs what falls due, earliest first, including delays scheduled by the ones that run (a callback
    /// may also cancel others, so each is looked up afresh).
    void advance(int ms)
    {
        m_now += ms;
        for (;;) {
            auto due = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                if (it->second.at <= m_now && (due == m_pending.end() || it->second.at < due->second.at))
                    due = it;
            if (due == m_pending.end())
                return;
            auto fn = std::move(due->second.fn);
            m_pending.erase(due);
            fn();
        }
    }
    std::size_t pending() const { return m_pending.size(); }

private:
    struct Entry {
        qint64 at;
        std::function<void()> fn;
    };
    std::map<Id, Entry> m_pending;
    qint64 m_now = 0;
    Id m_next = 0;
};

/// Delays that never run: snack messages stay until the test ends.
class NeverScheduler final : public zq::ui::DelayScheduler {
public:
    Id schedule(int, std::function<void()>) override { return ++m_next; }
    void cancel(Id) override { }

private:
    Id m_next = 0;
};

} // namespace zq::test
