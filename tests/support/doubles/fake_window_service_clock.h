#pragma once

#include "shared/services/window_service_clock.h"

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace zq {

/// A clock that moves only when a test advances it. Callbacks fire from advance(), in the order of their
/// due times (then of their scheduling), never from callAfter itself.
class FakeWindowServiceClock final : public WindowServiceClock {
public:
    std::chrono::milliseconds now() const override { return m_now; }
    void callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> callback) override;

    /// Moves time forward by `step`, firing every callback that falls due (also ones scheduled while
    /// advancing) at its own due time.
    void advance(std::chrono::milliseconds step);
    /// Moves time to the earliest pending callback and fires what is due then; false when none is pending.
    bool advanceToNext();

    /// Callbacks not yet fired whose context is alive.
    int pendingCount() const;
    /// Time until the earliest pending callback.
    std::optional<std::chrono::milliseconds> nextDelay() const;
    /// Every delay ever asked for, in order.
    const QList<std::chrono::milliseconds>& requestedDelays() const { return m_requested; }

private:
    struct Entry {
        std::chrono::milliseconds due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    std::optional<qsizetype> nextDueIndex() const;

    std::chrono::milliseconds m_now { 0 };
    quint64 m_nextOrder = 0;
    QList<Entry> m_entries;
    QList<std::chrono::milliseconds> m_requested;
};

} // namespace zq
