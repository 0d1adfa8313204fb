#include "shared/widgets/mini_icon_button.h"

namespace zq::ui {

MiniIconButton::MiniIconButton(MaterialIcon icon, std::function<void()> onTap, qreal size, qreal iconSize,
    std::optional<QString> tooltip, std::optional<QColor> color, QWidget* parent)
    : IconButton(icon, std::move(onTap),
        { .side = qMax(1, qRound(size)),
            .iconSize = iconSize,
            .tinted = false,
            .color = color,
            .tooltipOnSquare = false },
        tooltip.value_or(QString()), parent)
{
}

} // namespace zq::ui
