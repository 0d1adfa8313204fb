#pragma once

#include "shared/widgets/icon_button.h"

namespace zq::ui {

/// A small faintly filled square icon button of side `size`. Without `onTap` it is disabled like
/// ActionButton; without `tooltip` it has none; without `color` the icon is in the accent colour.
/// A theme put on the application restyles it.
class MiniIconButton final : public IconButton {
public:
    MiniIconButton(MaterialIcon icon, std::function<void()> onTap, qreal size = 28, qreal iconSize = 16,
        std::optional<QString> tooltip = std::nullopt, std::optional<QColor> color = std::nullopt,
        QWidget* parent = nullptr);
};

} // namespace zq::ui
