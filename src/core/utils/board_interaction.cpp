/*
 * Keeps one process-wide modifier-key provider and turns pointer positions and held keys into
 * board annotations. The provider lives in a single function-local slot; colour choice asks it
 * afresh on each call. The apply functions edit a caller's list in place as toggles.
 */
#include "core/utils/board_interaction.h"

#include <cmath>

namespace zq {

namespace {
    ModifierStateProvider& providerSlot()
    {
        static ModifierStateProvider provider;
        return provider;
    }
}

ModifierStateProvider setModifierStateProvider(ModifierStateProvider provider)
{
    // std::exchange installs the new provider and hands back the old one, so a caller can restore
    // it later.
    return std::exchange(providerSlot(), std::move(provider));
}

bool hasModifierStateProvider() { return bool(providerSlot()); }

ModifierKeys currentModifierKeys()
{
    const auto& provider = providerSlot();
    if (!provider)
        return {};
    try {
        return provider();
    } catch (...) {
        return {};
    }
}

std::optional<QString> positionToSquare(bool whiteAtBottom, double x, double y, double boardSide)
{
    const double cell = boardSide / 8;
    const double column = std::floor(x / cell);
    const double row = std::floor(y / cell);
    // Also rejects NaN and a non-positive side.
    if (!(column >= 0 && column <= 7 && row >= 0 && row <= 7))
        return std::nullopt;
    const int c = int(column);
    const int r = int(row);
    const int file = whiteAtBottom ? c : 7 - c;
    // A side of 800 gives cells of 100; the point (150, 50) is column 1, row 0, so it gives "b8"
    // with white at the bottom and "g1" with black at the bottom.
    const int rank = whiteAtBottom ? 8 - r : r + 1;
    return QString(QChar(u'a' + file)) + QChar(u'0' + rank);
}

namespace {
    // Alt before Ctrl before Shift; -1 when none is held.
    int modifierColorIndex()
    {
        const ModifierKeys keys = currentModifierKeys();
        if (keys.alt)
            return int(HighlightColor::red);
        if (keys.ctrl)
            return int(HighlightColor::blue);
        if (keys.shift)
            return int(HighlightColor::yellow);
        return -1;
    }
}

std::optional<HighlightColor> highlightColorFromModifiers()
{
    const int index = modifierColorIndex();
    if (index < 0)
        return std::nullopt;
    return HighlightColor(index);
}

ArrowColor arrowColorFromModifiers()
{
    const int index = modifierColorIndex();
    // The index is a HighlightColor value cast to int, and the same number is cast here to
    // ArrowColor.
    return index < 0 ? ArrowColor::green : ArrowColor(index);
}

void applyHighlightClick(QList<SquareHighlight>& highlights, const QString& square)
{
    const HighlightColor color = highlightColorFromModifiers().value_or(HighlightColor::green);
    // Only the first entry for the square is handled before returning. A green e4 clicked with no
    // modifier is removed; clicked with Alt, it becomes red at the end of the list.
    for (qsizetype i = 0; i < highlights.size(); ++i) {
        if (highlights[i].square != square)
            continue;
        const bool same = highlights[i].color == color;
        highlights.removeAt(i);
        if (!same)
            highlights.append(SquareHighlight { square, color });
        return;
    }
    highlights.append(SquareHighlight { square, color });
}

void applyArrowDrag(QList<ArrowAnnotation>& arrows, const QString& from, const QString& to, ArrowColor color)
{
    // Both ends must match in order, so e2 to e4 and e4 to e2 are separate arrows.
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        if (arrows[i].from != from || arrows[i].to != to)
            continue;
        const bool same = arrows[i].color == color;
        arrows.removeAt(i);
        if (!same)
            arrows.append(ArrowAnnotation { from, to, color });
        return;
    }
    arrows.append(ArrowAnnotation { from, to, color });
}

} // namespace zq
