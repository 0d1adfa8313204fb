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

/// The colours that stay the same in both brightnesses: the windows that are always dark (start-up pages,
/// overlays, board editor), the marks that carry a meaning of their own, and the chess board.
struct FixedColors {
    QColor startupBackground; ///< the loading and error pages
    QColor startupText; ///< the error page's message
    QColor startupActionHover; ///< the error page's accent button, under the pointer
    QColor startupActionPressed; ///< the same button, held down
    QColor windowCloseHover; ///< the main window's close button under the pointer
    QColor editorPage; ///< the board editor's background
    QColor overlayWindow; ///< the overlay program's window palette
    QColor overlayBase;
    QColor overlayButton;
    QColor diagramPlaceholder; ///< the diagram overlay before a position arrives
    QColor warning; ///< lines an import passed over
    QColor neutralMark; ///< the runner-up's medal, the missing-flag badge

    QColor lightSquare;
    QColor darkSquare;
    QColor lightSquareCoordinate; ///< a file letter or rank digit drawn on a light square
    QColor darkSquareCoordinate;
    QColor pieceErrorMark; ///< the disc drawn where a piece image did not load
};

} // namespace zq::ui
