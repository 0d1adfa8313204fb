#include "shared/widgets/drag_start.h"

#include "shared/services/platform/platform_window_drag.h"

#include <QApplication>
#include <QMetaObject>

#include <optional>
#include <utility>

namespace zq::ui {

DragStart::DragStart(QObject* context, std::function<void(QPoint, bool)> start)
    : m_context(context)
    , m_start(std::move(start))
{
}

void DragStart::press(QPoint global)
{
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
    if ((global - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return true;
    m_stage = Stage::starting;
    m_at = global;
    if (!m_context)
        return true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (m_stage != Stage::starting)
                return;
            m_stage = Stage::idle;
            const std::optional<bool> held = platform::platformWindowDrag().isPrimaryButtonDown();
            if (held == false)
                return;
            m_start(m_at, held.has_value());
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace zq::ui
