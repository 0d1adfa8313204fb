/*
 * Turns a primary-button drag on a fixed square child widget into a stream of global pointer
 * deltas and one end notice. A press starts the drag and records the pointer, each move emits the
 * change since the last recorded point, and a release ends the drag. Every mouse event is
 * accepted, so none reaches the parent.
 */
#include "overlay/overlay_resize_grip.h"

#include <QMouseEvent>

namespace zq::ui {

OverlayResizeGrip::OverlayResizeGrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::SizeFDiagCursor);
}

void OverlayResizeGrip::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_last = event->globalPosition();
}

void OverlayResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragging)
        return;
    // Global positions: the window grows under the pointer, so local ones would shift with it.
    const QPointF now = event->globalPosition();
    const QPointF delta = now - m_last;
    m_last = now;
    if (!delta.isNull())
        Q_EMIT dragged(delta.x(), delta.y());
}

void OverlayResizeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release of another button, or one with no drag under way, neither ends the drag nor emits
    // dragEnded.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    Q_EMIT dragEnded();
}

} // namespace zq::ui

#include "moc_overlay_resize_grip.cpp"
