#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace zq {
class MainWindowManager;
}

namespace zq::ui {

/// An invisible strip along one edge or corner of a frameless window that shows the resize cursor and
/// resizes the window when dragged: once the pointer has travelled the drag distance with the button held,
/// the platform is asked first, and where it cannot, the window follows the pointer here within its minimum
/// and maximum size.
class WindowEdgeGrip final : public QWidget {
public:
    WindowEdgeGrip(Qt::Edges edges, MainWindowManager* manager, QWidget* parent);

    Qt::Edges edges() const { return m_edges; }
    void setManager(MainWindowManager* manager) { m_manager = manager; }

    static Qt::CursorShape cursorFor(Qt::Edges edges);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The window manager's resize, else ours, unless the button went up since the drag began.
    void startResize();

    Qt::Edges m_edges;
    MainWindowManager* m_manager;
    QPoint m_startGlobal;
    QRect m_startGeometry;
    /// Pressed, and the pointer has not yet travelled the drag distance.
    bool m_pressed = false;
    /// The drag began; the resize starts on the next turn of the event loop.
    bool m_starting = false;
    /// Where the pointer was last seen since the drag began.
    QPoint m_dragAt;
    bool m_manualResize = false;
};

} // namespace zq::ui
