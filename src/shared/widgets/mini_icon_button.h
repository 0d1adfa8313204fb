#pragma once

#include "shared/widgets/material_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace zq::ui {

/// A small faintly filled square icon button of side `size`. Without `onTap` it is disabled like
/// ActionButton; without `tooltip` it has none; without `color` the icon is in the accent colour.
/// A theme put on the application restyles it.
class MiniIconButton final : public QWidget {
public:
    MiniIconButton(MaterialIcon icon, std::function<void()> onTap, qreal size = 28, qreal iconSize = 16,
        std::optional<QString> tooltip = std::nullopt, std::optional<QColor> color = std::nullopt,
        QWidget* parent = nullptr);

    bool isActive() const { return static_cast<bool>(m_onTap); }
    QToolButton* button() const { return m_button; }
    QColor iconColor() const { return m_color; }
    /// Also the accessible name of the button and of its square.
    void setTooltip(const QString& tooltip);
    /// `outlined`: only the glyph's outline (the outlined form of a glyph the font ships filled).
    void setIcon(MaterialIcon icon, bool outlined = false);
    MaterialIcon icon() const { return m_icon; }
    bool outlined() const { return m_outlined; }
    /// None disables the button, as in the constructor; for buttons whose action comes and goes while shown.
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
    qreal m_iconSize;
    QColor m_color;
    bool m_ownColor = false;
    bool m_styledDark = false;
};

} // namespace zq::ui
