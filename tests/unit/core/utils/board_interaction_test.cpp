/*
 * Table tests for the board helpers: turning a pixel position into a square name for either board
 * orientation, picking highlight and arrow colours from held modifier keys, and toggling
 * highlights and arrows in a list. The HeldKeys fixture sets the modifier state that the colour
 * functions read. Each colour and highlight row therefore calls hold() before calling the function
 * under test. The arrow test passes its colour in directly and holds no keys.
 */
#include "core/utils/board_interaction.h"

#include "held_modifier_keys.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

// Readable QString values in failure messages.
namespace {

using zq::ArrowAnnotation;
using zq::ArrowColor;
using zq::HighlightColor;
using zq::ModifierKeys;
using zq::SquareHighlight;

using HeldKeys = zq::test::HeldModifierKeys;

TEST(BoardInteraction, PositionToSquare)
{
    // One case is a board orientation, a point in pixels on a 400-pixel board, and the expected
    // square name, or nullptr when the point lies off the board.
    struct Row {
        bool whiteAtBottom;
        double x, y;
        const char* square; // nullptr: outside
    } rows[] = {
        { true, 0, 0, "a8" },
        { true, 399.9, 399.9, "h1" },
        { true, 50, 350, "b1" },
        { true, 225, 175, "e5" },
        { true, 400, 10, nullptr },
        { true, 10, 400, nullptr },
        { true, -0.1, 10, nullptr },
        { true, 10, -0.1, nullptr },
        { true, 1e300, 10, nullptr },
        { true, NAN, 10, nullptr },
        { false, 0, 0, "h1" },
        { false, 399.9, 399.9, "a8" },
        { false, 225, 175, "d4" },
        { false, 400, 10, nullptr },
    };
    // With 400 pixels each square is 50 wide, so (225, 175) is column 4 and row 3. With white at
    // the bottom that is e5. Flipped, it becomes column 7-4=3 and rank 3+1, which is d4. The range
    // is half-open: 399.9 is still on the board and 400 is off. NaN and 1e300 are off as well.
    for (const auto& r : rows) {
        const auto square = zq::positionToSquare(r.whiteAtBottom, r.x, r.y, 400);
        if (r.square)
            EXPECT_EQ(square, QString::fromLatin1(r.square)) << r.x << "," << r.y << " white " << r.whiteAtBottom;
        else
            EXPECT_FALSE(square) << r.x << "," << r.y << " white " << r.whiteAtBottom;
    }
    // A board size of zero or below gives no square, even for a point that would lie on a
    // positive-sized board.
    EXPECT_FALSE(zq::positionToSquare(true, 10, 10, 0));
    EXPECT_FALSE(zq::positionToSquare(true, 10, 10, -400));
}

TEST_F(HeldKeys, ModifierColours)
{
    // The three key flags follow the order of the row names: alt, ctrl, shift.
    struct Row {
        const char* name;
        ModifierKeys keys;
        std::optional<HighlightColor> highlight;
        ArrowColor arrow;
    } rows[] = {
        { "none", {}, std::nullopt, ArrowColor::green },
        { "alt", { true, false, false }, HighlightColor::red, ArrowColor::red },
        { "ctrl", { false, true, false }, HighlightColor::blue, ArrowColor::blue },
        { "shift", { false, false, true }, HighlightColor::yellow, ArrowColor::yellow },
        { "alt+ctrl", { true, true, false }, HighlightColor::red, ArrowColor::red },
        { "alt+shift", { true, false, true }, HighlightColor::red, ArrowColor::red },
        { "ctrl+shift", { false, true, true }, HighlightColor::blue, ArrowColor::blue },
        { "all three", { true, true, true }, HighlightColor::red, ArrowColor::red },
    };
    // Alt wins over ctrl, and ctrl wins over shift: any row with alt is red, and ctrl+shift is
    // blue. With no key held the highlight colour is empty, while the arrow falls back to green.
    for (const auto& r : rows) {
        hold(r.keys);
        EXPECT_EQ(zq::highlightColorFromModifiers(), r.highlight) << r.name;
        EXPECT_EQ(zq::arrowColorFromModifiers(), r.arrow) << r.name;
    }
}

TEST(BoardInteraction, NoProviderOrThrowingProviderMeansNoKeys)
{
    // setModifierStateProvider returns the provider it replaces, so the end of the test can put it
    // back for later tests. An empty provider reads as no keys held.
    auto previous = zq::setModifierStateProvider({});
    EXPECT_FALSE(zq::highlightColorFromModifiers());
    // A provider that throws counts as no keys held: the arrow keeps its default green, and the
    // exception does not escape the call.
    zq::setModifierStateProvider([]() -> ModifierKeys { throw std::runtime_error("display gone"); });
    EXPECT_EQ(zq::arrowColorFromModifiers(), ArrowColor::green);
    zq::setModifierStateProvider(previous);
}

TEST_F(HeldKeys, HighlightClickToggles)
{
    const SquareHighlight e4g { QStringLiteral("e4"), HighlightColor::green };
    const SquareHighlight e4r { QStringLiteral("e4"), HighlightColor::red };
    const SquareHighlight e4b { QStringLiteral("e4"), HighlightColor::blue };
    const SquareHighlight d4g { QStringLiteral("d4"), HighlightColor::green };
    const SquareHighlight a1y { QStringLiteral("a1"), HighlightColor::yellow };
    // Each row holds its keys, then clicks e4 once on a copy of the before list.
    struct Row {
        const char* name;
        ModifierKeys keys;
        QList<SquareHighlight> before;
        QList<SquareHighlight> after;
    } rows[] = {
        { "new square is green", {}, {}, { e4g } },
        { "same colour removes", {}, { e4g }, {} },
        { "other colour replaces at the end", { true, false, false }, { e4g, d4g }, { d4g, e4r } },
        { "same colour with a modifier removes", { false, true, false }, { d4g, e4b, a1y }, { d4g, a1y } },
        { "appended after others", { false, false, true }, { d4g },
            { d4g, SquareHighlight { "e4", HighlightColor::yellow } } },
        { "only the first duplicate is removed", {}, { e4g, d4g, e4r }, { d4g, e4r } },
        { "only the first duplicate is replaced", { true, false, false }, { e4g, d4g, e4b }, { d4g, e4b, e4r } },
    };
    // A click on a square not in the list appends it in the modifier colour, which is green with
    // no keys held. A matching entry of the same colour is removed. A matching entry of another
    // colour is removed, and the new colour is appended at the end. Only the first e4 entry is
    // looked at, so a later duplicate stays where it is.
    for (const auto& r : rows) {
        hold(r.keys);
        auto list = r.before;
        zq::applyHighlightClick(list, QStringLiteral("e4"));
        EXPECT_EQ(list, r.after) << r.name;
    }
}

TEST(BoardInteraction, ArrowDragToggles)
{
    // Builds an arrow from Latin-1 square names and a colour.
    const auto arrow = [](const char* from, const char* to, ArrowColor c) {
        return ArrowAnnotation { QString::fromLatin1(from), QString::fromLatin1(to), c };
    };
    const auto e2e4r = arrow("e2", "e4", ArrowColor::red);
    const auto e2e4g = arrow("e2", "e4", ArrowColor::green);
    const auto e4e2r = arrow("e4", "e2", ArrowColor::red);
    const auto e2e3r = arrow("e2", "e3", ArrowColor::red);
    struct Row {
        const char* name;
        QList<ArrowAnnotation> before;
        QList<ArrowAnnotation> after;
    } rows[] = {
        { "new arrow appended", {}, { e2e4r } },
        { "reverse arrow is another arrow", { e4e2r }, { e4e2r, e2e4r } },
        { "same colour removes", { e2e4r }, {} },
        { "other colour replaces at the end", { e2e4g, e2e3r }, { e2e3r, e2e4r } },
        { "shared start square only is another arrow", { e2e3r }, { e2e3r, e2e4r } },
    };
    // Every row drags e2 to e4 in red. Arrows match on both ends in order, so e4-e2 and e2-e3 are
    // different arrows, and red e2-e4 is appended after them. A red match is removed. A green
    // match is removed, and the red arrow is appended at the end.
    for (const auto& r : rows) {
        auto list = r.before;
        zq::applyArrowDrag(list, QStringLiteral("e2"), QStringLiteral("e4"), ArrowColor::red);
        EXPECT_EQ(list, r.after) << r.name;
    }
}

} // namespace
