#pragma once

#include "shared/widgets/material_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace zq::ui {

/// A square icon button: a glyph of the icon font on a rounded square (corners a quarter of its side).
/// Without `onTap` it is disabled: drawn at 30 %, deaf to clicks, arrow pointer; its tooltip (also its
/// accessible name) still shows on hover. The setters change a shown button in place; a theme put on the
/// application restyles it. ActionButton and MiniIconButton are its two looks.
class IconButton : public QWidget {
public:
    bool isActive() const { return static_cast<bool>(m_onTap); }
    /// The clickable square inside (for tests and focus chains).
    QToolButton* button() const { return m_button; }
    QColor iconColor() const { return m_color; }

    /// `outlined`: only the glyph's outline (the outlined form of a glyph the font ships filled).
    void setIcon(MaterialIcon icon, bool outlined = false);
    MaterialIcon icon() const { return m_icon; }
    bool outlined() const { return m_outlined; }
    /// Also the accessible name of the button and of its square.
    void setTooltip(const QString& tooltip);
    /// None disables the button, as in the constructor; for buttons whose action comes and goes while shown.
    void setOnTap(std::function<void()> onTap);

protected:
    /// What tells the looks apart.
    struct Look {
        int side = 28;
        qreal iconSize = 16;
        /// The square is tinted with the icon's colour; otherwise faintly grey.
        bool tinted = false;
        /// None: the theme's accent, following theme changes.
        std::optional<QColor> color;
        /// The square carries the tooltip as well as the control.
        bool tooltipOnSquare = false;
    };

    IconButton(
        MaterialIcon icon, std::function<void()> onTap, const Look& look, const QString& tooltip, QWidget* parent);

    bool event(QEvent* event) override;

private:
    void applyStyle();
    void showIcon();

    Look m_look;
    std::function<void()> m_onTap;
    QToolButton* m_button = nullptr;
    MaterialIcon m_icon;
    bool m_outlined = false;
    QColor m_color;
    bool m_styledDark = false;
};

} // namespace zq::ui
