#include "app/window_edge_grip.h"

#include "app/main_window_manager.h"

#include <QMouseEvent>

namespace zq::ui {

WindowEdgeGrip::WindowEdgeGrip(Qt::Edges edges, MainWindowManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_edges(edges)
    , m_manager(manager)
    , m_drag(this, [this](QPoint at) { startResize(at); })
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

void WindowEdgeGrip::startResize(QPoint at)
{
    if (m_manager && m_manager->startSystemResize(window(), m_edges))
        return;
    m_manualResize = true;
    resizeTo(at);
}

void WindowEdgeGrip::resizeTo(QPoint global)
{
    QWidget* top = window();
    top->setGeometry(MainWindowManager::resizedGeometry(
        m_startGeometry, m_edges, global - m_drag.pressedAt(), top->minimumSize(), top->maximumSize()));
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
