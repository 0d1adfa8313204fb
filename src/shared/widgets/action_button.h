#pragma once

#include "shared/widgets/icon_button.h"

namespace zq::ui {

/// The 34 by 34 accent icon button of card headers. Without `onTap` it is disabled: drawn at 30 %,
/// deaf to clicks, arrow pointer; its tooltip (also its accessible name) still shows on hover.
/// The setters change a shown button in place; a theme put on the application restyles it.
class ActionButton final : public IconButton {
public:
    ActionButton(MaterialIcon icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
};

} // namespace zq::ui
