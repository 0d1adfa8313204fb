/*
 * Shows an EditorDocument on a ChessBoardWidget that ignores the mouse, and turns this widget's
 * pointer and wheel events into document calls. A left press becomes a tap at release or, once
 * past the drag distance, a drag; a press with only the right button held starts a right gesture
 * that follows the pointer until a release. After each call that may change the drawing it calls
 * onChanged, and losing the mouse grab cancels whatever gesture is under way.
 */
#include "overlay/editor/editor_board_view.h"

#include "overlay/editor/editor_document.h"
#include "shared/widgets/chess_board_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace zq::ui {

// Only the sign of the vertical angle counts: dy -120 gives 1, dy 240 gives -1, and a purely
// horizontal turn gives 0.
int editorWheelStep(const QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    return dy < 0 ? 1 : (dy > 0 ? -1 : 0);
}

EditorBoardView::EditorBoardView(
    EditorDocument& document, std::function<void()> onChanged, std::function<void()> onFocus, QWidget* parent)
    : QWidget(parent)
    , m_doc(document)
    , m_onChanged(std::move(onChanged))
    , m_onFocus(std::move(onFocus))
    , m_board(new ChessBoardWidget(this))
{
    setObjectName(QStringLiteral("editorBoard"));
    // The board never takes the mouse, so every press over it reaches this widget.
    m_board->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_board->setShowCoordinates(true);
    m_board->setCornerRadius(8);
    setMouseTracking(false);
    setSide(m_side);
    sync();
}

void EditorBoardView::setSide(double side)
{
    m_side = side;
    m_board->setBoardSize(side);
    // The view is exactly as big as the board it wraps, whatever size the board makes for that
    // side.
    setFixedSize(m_board->size());
}

void EditorBoardView::sync()
{
    // Each setter repaints the whole board; a drag calls this at every pointer motion.
    if (m_board->orientation() != m_doc.orientation())
        m_board->setOrientation(m_doc.orientation());
    // The FEN is set each time without a check, unlike the other setters.
    m_board->setFen(m_doc.displayedFen());
    if (m_board->highlights() != m_doc.highlights())
        m_board->setHighlights(m_doc.highlights());
    if (const auto arrows = m_doc.displayedArrows(); m_board->arrows() != arrows)
        m_board->setArrows(arrows);
}

void EditorBoardView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    // A left gesture starts only when left is the sole button held; a right gesture likewise only
    // when right is the sole button.
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        m_leftDown = true;
        m_leftDragging = false;
        m_leftPress = p;
    } else if (event->buttons() == Qt::RightButton) {
        m_onFocus();
        m_doc.rightDown(p, m_side);
        m_onChanged();
    }
    event->accept();
}

void EditorBoardView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (m_leftDown && (event->buttons() & Qt::LeftButton)) {
        // Until the pointer has moved the start-drag distance (Manhattan) from the press it stays
        // a tap; the drag then begins at the press point, not the current one.
        if (!m_leftDragging && (p - m_leftPress).manhattanLength() >= QApplication::startDragDistance()) {
            m_leftDragging = true;
            if (m_doc.dragStart(m_leftPress, m_side))
                m_onFocus();
        }
        // If dragStart refused, later motions change nothing until the release.
        if (m_leftDragging && m_doc.isDragging()) {
            m_doc.dragUpdate(p);
            m_onChanged();
        }
    } else if (event->buttons() == Qt::RightButton && m_doc.isRightGesture()) {
        m_doc.rightMove(p, m_side);
        m_onChanged();
    }
    event->accept();
}

void EditorBoardView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    if (event->button() == Qt::LeftButton && m_leftDown) {
        m_leftDown = false;
        if (m_leftDragging) {
            m_leftDragging = false;
            // The last position is applied before ending, so the drop lands where the button was
            // let go.
            if (m_doc.isDragging()) {
                m_doc.dragUpdate(p);
                m_doc.dragEnd(m_side);
            }
        } else {
            m_onFocus();
            m_doc.leftPress(p, m_side);
        }
        m_onChanged();
    }
    // A release of any button ends a right gesture in progress.
    if (m_doc.isRightGesture()) {
        m_doc.rightUp(p, m_side);
        m_onChanged();
    }
    event->accept();
}

void EditorBoardView::wheelEvent(QWheelEvent* event)
{
    const int step = editorWheelStep(event);
    event->accept();
    if (step == 0)
        return;
    m_doc.scrollTool(step);
    m_onChanged();
}

bool EditorBoardView::event(QEvent* event)
{
    // A gesture the board loses to another grab ends without an edit.
    if (event->type() == QEvent::UngrabMouse)
        cancelGestures();
    return QWidget::event(event);
}

void EditorBoardView::cancelGestures()
{
    // With nothing under way, onChanged is not called.
    if (!m_leftDown && !m_doc.isDragging() && !m_doc.isRightGesture())
        return;
    m_leftDown = false;
    m_leftDragging = false;
    m_doc.cancelDrag();
    m_doc.rightCancel();
    m_onChanged();
}

} // namespace zq::ui

#include "moc_editor_board_view.cpp"
