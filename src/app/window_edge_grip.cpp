#include "app/window_edge_grip.h"

#include "app/main_window_manager.h"
#include "shared/services/platform/platform_window_drag.h"

#include <QMouseEvent>
#include <QWindow>

namespace zq::ui {

WindowEdgeGrip::WindowEdgeGrip(Qt::Edges edges, MainWindowManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_edges(edges)
    , m_manager(manager)
    , m_drag(this, [this](QPoint at, bool askSystem) { return startResize(at, askSystem); })
{
    setObjectName(QStringLiteral("windowEdgeGrip"));
    setCursor(cursorFor(edges));
    // Paints nothing: the content below shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

Qt::CursorShape WindowEdgeGrip::cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = ((edges & Qt::TopEdge) && (edges & Qt::LeftEdge))
            || ((edges & Qt::BottomEdge) && (edges & Qt::RightEdge));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

void WindowEdgeGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_drag.press(event->globalPosition().toPoint());
    m_manualResize = false;
    m_startGeometry = window()->geometry();
}

void WindowEdgeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || (!m_drag.isActive() && !m_manualResize)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    if (!m_drag.move(global))
        resizeTo(global);
}

bool WindowEdgeGrip::startResize(QPoint at, bool askSystem)
{
    if (askSystem && m_manager) {
        // The window manager follows from where the pointer is when asked: the edge goes there first, or it
        // stays the drag distance behind.
        placeAheadOfQt(at);
        if (m_manager->startSystemResize(window(), m_edges))
            return true;
    }
    m_manualResize = true;
    resizeTo(at);
    return false;
}

QRect WindowEdgeGrip::geometryFor(QPoint global) const
{
    const QWidget* top = window();
    return MainWindowManager::resizedGeometry(
        m_startGeometry, m_edges, global - m_drag.pressedAt(), top->minimumSize(), top->maximumSize());
}

void WindowEdgeGrip::resizeTo(QPoint global) { window()->setGeometry(geometryFor(global)); }

void WindowEdgeGrip::placeAheadOfQt(QPoint global)
{
    // Qt places the pointer it hands over by the window's position in its own record: moved there already
    // for a left or top edge, the pointer would seem as far off as the edge went.
    QWidget* top = window();
    const QRect geometry = geometryFor(global);
    const QWindow* handle = top->windowHandle();
    const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
    const platform::NativeWindowRect native { qRound(geometry.x() * ratio), qRound(geometry.y() * ratio),
        qRound(geometry.width() * ratio), qRound(geometry.height() * ratio) };
    if (!handle || !platform::platformWindowDrag().placeAheadOfQt(platform::NativeHandle(handle->winId()), native))
        top->setGeometry(geometry);
}

void WindowEdgeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag.release();
        m_manualResize = false;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace zq::ui
