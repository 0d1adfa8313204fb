#pragma once

#include "multi_window/multi_window_clock.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

namespace zq {

/// Time of the multi-window host and sub-window runtime that moves only when a test moves it.
class FakeMultiWindowClock final : public mw::MultiWindowClock {
public:
    std::chrono::milliseconds now() const override { return m_now; }
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;

    /// Moves the time on, calling what falls due (also what is scheduled meanwhile) in the order of its due
    /// times.
    void advance(std::chrono::milliseconds step);
    /// Callbacks not yet called whose context is alive.
    int pending() const;

private:
    struct Due {
        std::chrono::milliseconds at;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    std::chrono::milliseconds m_now { 0 };
    std::vector<Due> m_due;
};

} // namespace zq
