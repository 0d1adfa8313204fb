#pragma once

#include "shared/widgets/drag_start.h"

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
    /// The window manager's resize when it may be asked and takes it (true), else ours, from where the
    /// pointer is.
    bool startResize(QPoint at, bool askSystem);
    /// Our own resize: the edges follow the pointer from where the press was.
    void resizeTo(QPoint global);
    QRect geometryFor(QPoint global) const;
    /// The same geometry, given before the window manager is asked to take the resize over.
    void placeAheadOfQt(QPoint global);

    Qt::Edges m_edges;
    MainWindowManager* m_manager;
    QRect m_startGeometry;
    DragStart m_drag;
    bool m_manualResize = false;
};

} // namespace zq::ui
