#pragma once

#include "core/models/arrow_annotation.h"
#include "core/models/square_highlight.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zq {

/// The modifier keys held on the whole desktop, whichever window has the focus.
struct ModifierKeys {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

/// Where the boards read the modifier keys. The platform layer installs the desktop key state (X11,
/// Win32); the board widget installs the toolkit's key state when nothing else is installed. With no
/// provider, no key counts as held. Returns the previous provider; an empty function removes it.
using ModifierStateProvider = std::function<ModifierKeys()>;
ModifierStateProvider setModifierStateProvider(ModifierStateProvider provider);
bool hasModifierStateProvider();
/// Asks the provider afresh; a provider that throws counts as no key held.
ModifierKeys currentModifierKeys();

/// The square under a point measured from the board's top left corner, or none outside the board (the right
/// and bottom edges are outside). `boardSide` must be positive.
std::optional<QString> positionToSquare(bool whiteAtBottom, double x, double y, double boardSide);

/// Alt: red, else Ctrl: blue, else Shift: yellow, else none.
std::optional<HighlightColor> highlightColorFromModifiers();
/// As highlightColorFromModifiers, green when no modifier is held.
ArrowColor arrowColorFromModifiers();

/// Toggles the square in the modifier colour (green without one): the first highlight of the square is removed
/// when it has that colour, else replaced by one at the end of the list; a new square is appended.
void applyHighlightClick(QList<SquareHighlight>& highlights, const QString& square);

/// Toggles the arrow from -> to (direction matters) the same way as applyHighlightClick.
void applyArrowDrag(QList<ArrowAnnotation>& arrows, const QString& from, const QString& to, ArrowColor color);

} // namespace zq
