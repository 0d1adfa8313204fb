/*
 * Carries out window operations for the frameless window by passing them to QWidget and QWindow,
 * and computes the geometry of an edge drag under size limits.
 */
#include "app/main_window_manager.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zq {

// The registry is not used; each call gives a new manager.
std::unique_ptr<MainWindowManager> MainWindowManager::create(ProviderRegistry&)
{
    return std::make_unique<MainWindowManager>();
}

bool MainWindowManager::startSystemMove(QWidget* window)
{
    // Returns false when the widget is null, has no native window yet, or the platform refuses the
    // system move.
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

bool MainWindowManager::startSystemResize(QWidget* window, Qt::Edges edges)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle && handle->startSystemResize(edges);
}

// These calls use the widget directly and need a non-null window.
void MainWindowManager::minimize(QWidget* window) { window->showMinimized(); }

bool MainWindowManager::isMaximized(QWidget* window) { return window->isMaximized(); }

void MainWindowManager::maximize(QWidget* window) { window->showMaximized(); }

void MainWindowManager::restore(QWidget* window) { window->showNormal(); }

void MainWindowManager::close(QWidget* window) { window->close(); }

void MainWindowManager::toggleMaximized(QWidget* window)
{
    if (isMaximized(window))
        restore(window);
    else
        maximize(window);
}

QRect MainWindowManager::resizedGeometry(
    const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum, const QSize& maximum)
{
    const int minW = std::max(0, minimum.width());
    const int minH = std::max(0, minimum.height());
    // Raising each maximum to at least its minimum keeps the lower bound of every std::clamp below
    // at or under its upper bound.
    const int maxW = std::max(minW, maximum.width());
    const int maxH = std::max(minH, maximum.height());
    int left = start.left();
    int top = start.top();
    // Right and bottom are one past the last pixel, so the width is simply right minus left.
    int right = start.left() + start.width();
    int bottom = start.top() + start.height();
    // The dragged edge stops where the size reaches a limit; the opposite edge never moves.
    if (edges & Qt::LeftEdge)
        left = std::clamp(left + delta.x(), right - maxW, right - minW);
    else if (edges & Qt::RightEdge)
        right = std::clamp(right + delta.x(), left + minW, left + maxW);
    // As with left over right, top wins when both top and bottom are set.
    if (edges & Qt::TopEdge)
        top = std::clamp(top + delta.y(), bottom - maxH, bottom - minH);
    else if (edges & Qt::BottomEdge)
        bottom = std::clamp(bottom + delta.y(), top + minH, top + maxH);
    // Example: start 440 by 720 at 100,100, left edge, delta x +100, minimum width 380. Right is
    // 540, and left clamps from 200 to 160, giving 380 by 720 at 160,100.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace zq
