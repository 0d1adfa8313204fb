#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace zq::ui {

/// Keeps the controls of one view that act at once (a delete that then shows the next row, card or category
/// in the same place, a pin that a second press would undo, a save that it would repeat) from taking the
/// second press of a double click as a second action. A guarded control
/// takes no press while a delete started through start() runs (its reload included). When a press on a
/// guarded control started that delete, the controls then take no press at that place either until the
/// pointer has moved further than the double-click distance from it, or the double-click interval
/// (both from QStyleHints, read at each press) has passed since the delete ended. That time is judged by
/// when the platform says the press was made, not when the busy interface thread gets to it: the clock
/// dates the delete's end from the starting press, the events' timestamps date the later press from it.
/// Keyboard and assistive activations meet only the first rule, through start(), unless
/// refuseQuickRepeats() is set.
class DeleteGuard final : public QObject {
public:
    /// Monotonic time since an arbitrary start.
    using Clock = std::function<std::chrono::nanoseconds()>;

    /// An empty `clock` means the steady clock.
    explicit DeleteGuard(Clock clock = {}, QObject* parent = nullptr);

    /// Presses on `control` go through the guard from now on.
    void guard(QWidget* control);

    /// Starts the delete `remove` makes unless one runs; an error it raises is logged under `tag` and
    /// `operation`, as zq::spawn does. Answers whether it started.
    bool start(std::function<QCoro::Task<>()> remove, QString tag, QString operation);

    bool isRunning() const { return m_running; }

    /// For an action that a second one at once would only repeat: within the double-click interval after
    /// the last action ended, a start that no guarded press made (a key, an assistive tool) does nothing
    /// when `repeatOf` (what the action would do now) tells what the last one did; so does a press at its
    /// place, which the rule above would refuse whatever it would do. Another action goes ahead.
    void refuseQuickRepeats(std::function<QString()> repeatOf) { m_repeatOf = std::move(repeatOf); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A press on a guarded control: where, its event's timestamp (ms) and the clock when it was handled.
    struct Press {
        QPointF at;
        quint64 timestamp = 0;
        std::chrono::nanoseconds handledAt {};
    };

    /// Awaits the delete; `pressed`: a press on a guarded control started it.
    QCoro::Task<> track(QCoro::Task<> remove, bool pressed);
    void finish(bool pressed);
    /// Whether a guarded control takes a press made at that global position at `timestamp`.
    bool takesPressAt(QPointF global, quint64 timestamp) const;
    /// Whether an action doing `action` would repeat the last one within the double-click interval.
    bool isQuickRepeat(const QString& action) const;
    /// Whether the double-click interval has passed since the delete started from m_stillAt ended, both on
    /// the clock and for an input event made at `timestamp`.
    bool stillTimeIsOver(quint64 timestamp) const;
    /// Watches the pointer's moves from the press on, application-wide.
    void watchMovesFrom(const Press& press);
    void stopWatchingMoves();
    void pointerMoved(QPointF at, quint64 timestamp);
    static bool isNear(QPointF a, QPointF b);

    Clock m_clock;
    bool m_running = false;
    /// The press that the next start() answers, until its release has been handled.
    std::optional<Press> m_pendingPress;
    /// The press of the delete that ran last, while the pointer has not moved away from it.
    std::optional<Press> m_stillAt;
    QObject* m_moves = nullptr;
    bool m_watchingMoves = false;
    /// When the delete started from m_stillAt ended.
    std::optional<std::chrono::nanoseconds> m_endedAt;
    std::function<QString()> m_repeatOf;
    /// What the running action does, then what the last one did, and when it ended, however it was started.
    QString m_runningAs;
    QString m_lastDone;
    std::optional<std::chrono::nanoseconds> m_lastEndedAt;
};

} // namespace zq::ui
