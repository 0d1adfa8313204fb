#pragma once

#include <QColor>
#include <QString>

class QEvent;

namespace zq::ui {

/// The colour roles the shared controls paint with, one set per theme brightness.
struct ControlColors {
    QColor cardSurface;
    QColor cardBorder; ///< also dividers and separator lines
    QColor popupSurface; ///< floating lists, idle shortcut chip
    QColor primaryText;
    QColor secondaryText;
    QColor mutedText;
    QColor accent;
    QColor lightAccent;

    static ControlColors of(bool dark);
    /// The set of the theme now on the application, judged by the brightness of its window colour.
    static ControlColors current();
    static bool currentIsDark();
    /// For controls that restyle themselves: true when `event` is one that a theme put on the application
    /// sends (palette or style change) and the brightness differs from `styledDark`, which is then updated.
    static bool themeChanged(const QEvent* event, bool& styledDark);
};

/// The colour with `alpha` (0 to 1) in style sheet syntax.
QString rgba(const QColor& c, qreal alpha);

} // namespace zq::ui
