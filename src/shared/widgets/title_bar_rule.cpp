/*
 * Fills the line with a horizontal gradient: clear at both ends, full accent in the middle.
 */
#include "shared/widgets/title_bar_rule.h"

#include "shared/theme/color_helpers.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace zq::ui {

void paintTitleBarRule(QPainter& painter, const QRect& line, const QColor& accent)
{
    // Only x varies, so every row of the line gets the same fade.
    QLinearGradient fade(line.left(), 0, line.left() + line.width(), 0);
    const QColor clear = withAlpha(accent, 0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.5, accent);
    fade.setColorAt(1, clear);
    painter.fillRect(line, fade);
}

} // namespace zq::ui
