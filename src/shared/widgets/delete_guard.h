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

/// Keeps the controls of one view that delete at once (and then show the next row, card or category in
/// the same place) from taking the second press of a double click as a second delete. A guarded control
/// takes no press while a delete started through start() runs (its reload included). When a press on a
/// guarded control started that delete, the controls then take no press at that place either until the
/// pointer has moved further than the double-click distance from it, or the double-click interval
/// (both from QStyleHints) has passed since the delete ended. Keyboard and assistive activations meet
/// only the first rule, through start().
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Awaits the delete; `pressed`: a press on a guarded control started it.
    QCoro::Task<> track(QCoro::Task<> remove, bool pressed);
    void finish(bool pressed);
    /// Whether a guarded control takes a press at that global position now.
    bool takesPressAt(QPointF global) const;
    /// Whether the double-click interval has passed since the delete started from m_stillAt ended.
    bool stillTimeIsOver() const;
    /// Watches the pointer's moves from `at` on, application-wide.
    void watchMovesFrom(QPointF at);
    void stopWatchingMoves();
    void pointerMoved(QPointF at);
    static bool isNear(QPointF a, QPointF b);

    Clock m_clock;
    bool m_running = false;
    /// The press that the next start() answers, until its release has been handled.
    std::optional<QPointF> m_pendingPress;
    /// Where the pointer pressed for the delete that ran last, while it has not moved away.
    std::optional<QPointF> m_stillAt;
    QObject* m_moves = nullptr;
    bool m_watchingMoves = false;
    /// When the delete started from m_stillAt ended.
    std::optional<std::chrono::nanoseconds> m_endedAt;
};

} // namespace zq::ui
