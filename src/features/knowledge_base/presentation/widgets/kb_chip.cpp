/*
 * Shows a plain-text pill label whose style sheet depends on whether the chip is highlighted. A
 * highlighted chip takes the theme's strong accent background and light accent text; a plain one
 * tints its background and text with the given colour.
 */
#include "features/knowledge_base/presentation/widgets/kb_chip.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"

namespace zq::ui {

KbChip::KbChip(const QString& label, const QColor& color, bool highlighted, QWidget* parent)
    : QLabel(parent)
    , m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("kbChip"));
    setTextFormat(Qt::PlainText);
    setText(label);
    setColor(color);
}

// Restyles from the current theme on every call, so the owner calls it again after a theme change.
// For a plain chip, a colour of opaque red gives red text on red at 12% opacity.
void KbChip::setColor(const QColor& color)
{
    m_color = color;
    const ThemeColors c = ZelqorinTheme::currentColors();
    const QString common = QStringLiteral("border-radius: 11px; padding: 3px 10px; font-size: 12px; font-weight: 500;");
    if (m_highlighted) {
        const QColor bg = ZelqorinTheme::accentBgStrong();
        setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; color: %3; %4")
                          .arg(rgba(bg, bg.alphaF()), rgba(c.accent, 0.2), c.lightAccent.name(), common));
    } else {
        setStyleSheet(QStringLiteral("background: %1; border: 1px solid transparent; color: %2; %3")
                          .arg(rgba(m_color, 0.12), m_color.name(), common));
    }
}

} // namespace zq::ui

#include "moc_kb_chip.cpp"
