#include "app/window_edge_grip.h"

#include "app/main_window_manager.h"

#include <QApplication>
#include <QMouseEvent>

#include <utility>

namespace zq::ui {

WindowEdgeGrip::WindowEdgeGrip(Qt::Edges edges, MainWindowManager* manager, QWidget* parent)
    : QWidget(parent)
    , m_edges(edges)
    , m_manager(manager)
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
    // The resize starts only once the pointer travels with the button held: a window manager asked on the
    // press of a tap, whose release has already gone by, goes on resizing after the pointer until a click.
    m_pressed = true;
    m_starting = false;
    m_manualResize = false;
    m_startGlobal = event->globalPosition().toPoint();
    m_startGeometry = window()->geometry();
}

void WindowEdgeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || (!m_pressed && !m_starting && !m_manualResize)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    if (m_starting) {
        m_dragAt = global;
        return;
    }
    if (m_pressed) {
        if ((global - m_startGlobal).manhattanLength() < QApplication::startDragDistance())
            return;
        m_pressed = false;
        m_starting = true;
        m_dragAt = global;
        // On the next turn of the event loop: a release made at another place than its press comes after a
        // move that Qt makes up for it, and must be handled before the window manager is asked.
        QMetaObject::invokeMethod(
            this, [this] { startResize(); }, Qt::QueuedConnection);
        return;
    }
    QWidget* top = window();
    top->setGeometry(MainWindowManager::resizedGeometry(
        m_startGeometry, m_edges, global - m_startGlobal, top->minimumSize(), top->maximumSize()));
}

void WindowEdgeGrip::startResize()
{
    if (!std::exchange(m_starting, false))
        return;
    QWidget* top = window();
    if (m_manager && m_manager->startSystemResize(top, m_edges))
        return;
    m_manualResize = true;
    top->setGeometry(MainWindowManager::resizedGeometry(
        m_startGeometry, m_edges, m_dragAt - m_startGlobal, top->minimumSize(), top->maximumSize()));
}

void WindowEdgeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        m_starting = false;
        m_manualResize = false;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace zq::ui
