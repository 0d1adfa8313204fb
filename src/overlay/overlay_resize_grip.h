#pragma once

#include <QPointF>
#include <QWidget>

namespace zq::ui {

/// The invisible 24 x 24 grip in the overlay's lower right corner, with the diagonal resize pointer.
/// Reports the pointer's movement between two moves of a primary-button drag, and the drag's end.
class OverlayResizeGrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 24;

    explicit OverlayResizeGrip(QWidget* parent = nullptr);

Q_SIGNALS:
    void dragged(double dx, double dy);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPointF m_last;
};

} // namespace zq::ui
