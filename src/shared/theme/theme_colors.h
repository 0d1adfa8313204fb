#pragma once

#include <QColor>

namespace zq::ui {

/// The palette values of one brightness. Screens that paint themselves take their colours from here.
struct ThemeColors {
    QColor accent; ///< gold, the primary colour
    QColor lightAccent; ///< secondary colour, selected tab label, slider thumb
    QColor onAccent; ///< text and icons on the accent and on the light accent
    QColor error;
    QColor onError;
    QColor surface; ///< app bar, cards, snack messages, dialogs
    QColor onSurface; ///< text and icons on surfaces
    QColor pageBackground;
    QColor border; ///< card, text-field and drop-down outline
    QColor raisedBorder; ///< snack message and dialog outline
    QColor inputFill;
    QColor muted; ///< hints, inactive tab labels, the smallest labels
    QColor secondaryText; ///< small body text
    QColor sliderTrack; ///< slider inactive track
};

} // namespace zq::ui
