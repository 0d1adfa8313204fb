#pragma once

#include "shared/widgets/material_icons.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace zq::ui {

/// The 34 by 34 accent icon button of card headers. Without `onTap` it is disabled: drawn at 30 %,
/// deaf to clicks, arrow pointer; its tooltip (also its accessible name) still shows on hover.
/// The setters change a shown button in place; a theme put on the application restyles it.
class ActionButton final : public QWidget {
public:
    ActionButton(MaterialIcon icon, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isActive() const { return static_cast<bool>(m_onTap); }
    /// The clickable square inside (for tests and focus chains).
    QToolButton* button() const { return m_button; }

    /// `outlined`: only the glyph's outline (the outlined form of a glyph the font ships filled).
    void setIcon(MaterialIcon icon, bool outlined = false);
    MaterialIcon icon() const { return m_icon; }
    bool outlined() const { return m_outlined; }
    /// Also the accessible name of the button and of its square.
    void setTooltip(const QString& tooltip);
    /// None disables the button, as in the constructor.
    void setOnTap(std::function<void()> onTap);

protected:
    bool event(QEvent* event) override;

private:
    void applyStyle();

    void showIcon();

    std::function<void()> m_onTap;
    QToolButton* m_button = nullptr;
    MaterialIcon m_icon;
    bool m_outlined = false;
    bool m_styledDark = false;
};

} // namespace zq::ui
