#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class QWidget;

namespace zq {
class ProviderRegistry;
}

namespace zq {

/// The window operations the frameless main window asks of the platform: moving and resizing with the
/// pointer, minimising, maximising, restoring and closing. Title bars and the frame's edge band go through
/// it, so tests can stand in for the platform. A provider of the registry.
class MainWindowManager {
public:
    virtual ~MainWindowManager() = default;

    static std::unique_ptr<MainWindowManager> create(ProviderRegistry& registry);

    /// Hands the move to the window manager; false when there is none to take it (the caller then moves
    /// the window itself).
    virtual bool startSystemMove(QWidget* window);
    /// The same for a resize from `edges`.
    virtual bool startSystemResize(QWidget* window, Qt::Edges edges);
    virtual void minimize(QWidget* window);
    virtual bool isMaximized(QWidget* window);
    virtual void maximize(QWidget* window);
    virtual void restore(QWidget* window);
    virtual void close(QWidget* window);

    /// Restores a maximised window, maximises any other.
    void toggleMaximized(QWidget* window);

    /// The geometry after dragging `edges` of `start` by `delta`, kept within `minimum` and `maximum`; the
    /// edges not dragged stay where they were.
    static QRect resizedGeometry(
        const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum, const QSize& maximum);
};

} // namespace zq
