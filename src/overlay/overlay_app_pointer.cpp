/*
 * Tracks the pointer over the overlay. Hover shows or hides the close button. Left-button presses,
 * moves and releases anywhere in the content layer drive a native window drag through the platform
 * service. The application-wide filter sees these events on their way to the views, and
 * m_pointerDown with m_dragging keeps begin, update and end in order. While a drag runs, entering
 * and leaving the window do not change the hover state.
 */
#include "overlay/overlay_app.h"

#include "overlay/overlay_close_button.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <QMouseEvent>

namespace zq::ui {

void OverlayApp::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_dragging)
        setHovered(true);
}

void OverlayApp::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_dragging)
        setHovered(false);
}

void OverlayApp::setHovered(bool hovered)
{
    // Repeating the current state does nothing, so the button's fade is not restarted.
    if (!m_closeButton || hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_closeButton->setShown(hovered);
    update();
}

bool OverlayApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only the content layer and its descendants count, so presses on the close button and grip,
    // which are its siblings, never start a drag.
    if (!m_content || !widget || (widget != m_content && !m_content->isAncestorOf(widget)))
        return false;
    // A press that no view takes is seen again on each parent it propagates to, so every step is
    // guarded by the pointer state.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && !m_pointerDown) {
        m_pointerDown = true;
        // A press while hidden still sets m_pointerDown so that the release pairs with it, but it
        // starts no drag.
        if (m_visible) {
            m_dragging = true;
            if (m_overlayService)
                m_overlayService->beginDrag(nativeTitle());
        }
    } else if (type == QEvent::MouseMove && m_pointerDown && (mouse->buttons() & Qt::LeftButton)) {
        if (m_visible && m_overlayService)
            m_overlayService->updateDrag();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && m_pointerDown) {
        m_pointerDown = false;
        m_dragging = false;
        if (m_overlayService)
            m_overlayService->endDrag();
    }
    // Always false, so the views still receive every event.
    return false;
}

} // namespace zq::ui
