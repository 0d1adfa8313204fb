#include "shared/widgets/action_button.h"

namespace zq::ui {

ActionButton::ActionButton(MaterialIcon icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
    : IconButton(icon, std::move(onTap),
        { .side = 34, .iconSize = 18, .tinted = true, .color = std::nullopt, .tooltipOnSquare = true }, tooltip, parent)
{
}

} // namespace zq::ui
