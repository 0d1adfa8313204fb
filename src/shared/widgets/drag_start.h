#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zq::ui {

/// When a press on a title bar or an edge becomes a window move or resize: once the pointer has travelled the
/// drag distance with the button held, and then on the next turn of the event loop, if the system still has
/// the button held. A window manager asked once the button is up moves or resizes the window after the pointer
/// until a click: a release made at another place than its press (a tap the manager held until the pointer
/// moved on) comes after a move that Qt makes up for it, and the release of a quick flick may still wait
/// behind the start; so neither the events read so far nor the turn of the loop can tell.
class DragStart {
public:
    /// `start` runs with where the pointer was last seen and whether the system's own move or resize may be
    /// asked for: not when the system cannot tell whether the button is held, so the caller follows the
    /// pointer itself, which ends with the release whenever it comes. It does not run once the button went
    /// up. It answers whether the system took the move or resize over: the button is then watched until it
    /// goes up, and should the release have come before the window manager took the pointer, which it then
    /// never sees, the manager is told to drop it. `context` is the widget the events come to, which the
    /// queued start and the watch die with.
    DragStart(QWidget* context, std::function<bool(QPoint at, bool askSystem)> start);

    void press(QPoint global);
    /// A move with the button held. True while the press is still this one's: not yet travelled, or its
    /// start not yet run.
    bool move(QPoint global);
    /// The button went up, or a double click came: nothing starts.
    void release() { m_stage = Stage::idle; }

    bool isActive() const { return m_stage != Stage::idle; }
    QPoint pressedAt() const { return m_pressedAt; }

private:
    enum class Stage { idle, pressed, starting };

    void watchTick();

    QPointer<QWidget> m_context;
    std::function<bool(QPoint, bool)> m_start;
    QTimer m_watch;
    Stage m_stage = Stage::idle;
    QPoint m_pressedAt;
    QPoint m_at;
};

} // namespace zq::ui
