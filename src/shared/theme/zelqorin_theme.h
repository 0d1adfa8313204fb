#pragma once

#include "core/models/arrow_color.h"
#include "core/models/highlight_color.h"
#include "shared/theme/theme_data.h"

class QApplication;
class QEvent;

namespace zq::ui {

/// The look of the main window and of the board editor: one palette with a gold accent, Roboto for all
/// text, small radii and flat surfaces, in a dark and a light brightness.
///
/// The style sheet styles the stock controls (text fields, drop-downs, tab bars, buttons, sliders, menus)
/// and these `zqRole` dynamic properties:
///   QFrame "card", "snack", "dialog"; QWidget "appBar"; QPushButton "filled", "danger" (others: text buttons);
/// and these `zqText` properties on a QLabel: "bodyLarge", "bodyMedium", "bodySmall", "titleSmall",
/// "labelSmall", "appBarTitle", "hint", "accent".
class ZelqorinTheme {
public:
    static ThemeData darkTheme();
    static ThemeData lightTheme();
    static ThemeData theme(bool dark) { return dark ? darkTheme() : lightTheme(); }

    /// The palette values of one brightness.
    static ThemeColors colors(ThemeBrightness brightness);
    static ThemeColors colors(bool dark) { return colors(dark ? ThemeBrightness::Dark : ThemeBrightness::Light); }
    /// The palette values of the theme now on the application, judged by the brightness of its window colour.
    static ThemeColors currentColors();
    static bool currentIsDark();
    /// For controls that restyle themselves: true when `event` is one that a theme put on the application
    /// sends (palette or style change) and the brightness differs from `styledDark`, which is then updated.
    static bool themeChanged(const QEvent* event, bool& styledDark);

    /// The colours that do not depend on the brightness.
    static FixedColors fixedColors();
    /// The translucent fill of a highlighted square and the stroke of an arrow on the chess boards.
    static QColor highlightFill(HighlightColor color);
    static QColor arrowStroke(ArrowColor color);

    /// The accent at alpha 0.18: the background of selected items (tab indicator, selected category,
    /// chips and filters).
    static QColor accentBgStrong();

    /// The accent at alpha 0.5: the outline of a focused text field.
    static QColor borderFocus();

    /// "Roboto".
    static QString fontFamily();

    /// Puts the theme on the whole application: the Fusion style (so the palette is honoured on every
    /// platform), the palette, the font and the style sheet. Built anew each time; callers do not cache.
    static void apply(const ThemeData& theme, QApplication& app);

private:
    static ThemeData buildTheme(ThemeBrightness brightness);
    static QString buildStyleSheet(const ThemeColors& c);
};

} // namespace zq::ui
