/*
 * Turns a press followed by enough pointer travel into a queued request to start a window move or
 * resize. press arms the state machine. move waits for the drag distance and then posts the start
 * to the next turn of the event loop. Once the system takes the move, a 25 ms timer polls the
 * platform until the primary button is up.
 */
#include "shared/widgets/drag_start.h"

#include "shared/services/platform/platform_window_drag.h"

#include <QApplication>
#include <QMetaObject>
#include <QWindow>

#include <optional>
#include <utility>

namespace zq::ui {

DragStart::DragStart(QWidget* context, std::function<bool(QPoint, bool)> start)
    : m_context(context)
    , m_start(std::move(start))
{
    // How often the button is looked at while the system has the move or resize.
    m_watch.setInterval(25);
    QObject::connect(&m_watch, &QTimer::timeout, context, [this] { watchTick(); });
}

void DragStart::press(QPoint global)
{
    m_watch.stop();
    m_stage = Stage::pressed;
    m_pressedAt = global;
}

bool DragStart::move(QPoint global)
{
    switch (m_stage) {
    case Stage::idle:
        return false;
    case Stage::starting:
        m_at = global;
        return true;
    case Stage::pressed:
        break;
    }
    // Below the drag distance the press stays pending. For example, with a distance of 10, a move
    // of (4,5) gives a Manhattan length of 9 and returns true without starting anything.
    if ((global - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return true;
    m_stage = Stage::starting;
    m_at = global;
    if (!m_context)
        return true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            // A release or a new press before the queued call runs changes the stage, so this
            // start is dropped.
            if (m_stage != Stage::starting)
                return;
            m_stage = Stage::idle;
            const std::optional<bool> held = platform::platformWindowDrag().isPrimaryButtonDown();
            // An unknown button state still starts the move, but with askSystem false, so the
            // caller follows the pointer itself.
            if (held == false)
                return;
            if (m_start(m_at, held.has_value()))
                m_watch.start();
        },
        Qt::QueuedConnection);
    return true;
}

void DragStart::watchTick()
{
    const std::optional<bool> held = platform::platformWindowDrag().isPrimaryButtonDown();
    if (held == true)
        return;
    m_watch.stop();
    // Dropping a move or resize that already ended with the release is nothing to the manager.
    const QWindow* handle = m_context ? m_context->window()->windowHandle() : nullptr;
    // Only a known release cancels the move; an unknown state just stops the watch.
    if (held == false && handle)
        platform::platformWindowDrag().cancelHandedDrag(platform::NativeHandle(handle->winId()));
}

} // namespace zq::ui
