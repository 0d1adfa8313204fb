#pragma once

#include "shared/theme/theme_colors.h"
#include "shared/theme/theme_text_style.h"

#include <QPalette>
#include <QString>

namespace zq::ui {

enum class ThemeBrightness { Dark, Light };

/// One built theme: palette values, the Qt palette, the style sheet and the text styles.
struct ThemeData {
    ThemeBrightness brightness = ThemeBrightness::Dark;
    ThemeColors colors;
    QPalette palette;
    QString styleSheet;
    QFont font; ///< application font (Roboto)

    ThemeTextStyle bodyLarge;
    ThemeTextStyle bodyMedium;
    ThemeTextStyle bodySmall;
    ThemeTextStyle titleSmall;
    ThemeTextStyle labelSmall;
    ThemeTextStyle appBarTitle;
    ThemeTextStyle hint;

    int iconSize = 18;
    QColor iconColor;

    bool isDark() const { return brightness == ThemeBrightness::Dark; }
};

} // namespace zq::ui
