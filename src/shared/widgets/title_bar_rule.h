#pragma once

class QColor;
class QPainter;
class QRect;

namespace zq::ui {

/// The line under a window's title bar: `accent` in the middle, fading to nothing at both ends of `line`.
void paintTitleBarRule(QPainter& painter, const QRect& line, const QColor& accent);

} // namespace zq::ui
