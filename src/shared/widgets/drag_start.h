#pragma once

#include <QPoint>
#include <QPointer>

#include <functional>

class QObject;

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
    /// up. `context` is the widget the events come to, which the queued start dies with.
    DragStart(QObject* context, std::function<void(QPoint at, bool askSystem)> start);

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

    QPointer<QObject> m_context;
    std::function<void(QPoint, bool)> m_start;
    Stage m_stage = Stage::idle;
    QPoint m_pressedAt;
    QPoint m_at;
};

} // namespace zq::ui
