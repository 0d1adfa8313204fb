/*
 * Table tests for the pure helpers that the overlay services share: rounding of floating
 * coordinates to 64-bit integers, saturating 64-bit arithmetic, the size rules of one resize step,
 * fitting a 64-bit rectangle into 32-bit coordinates, the monitor overlap test, the X11 request
 * ranges and the text of a log line. Each table row carries a name that SCOPED_TRACE prints when
 * an expectation fails, so a failing row can be found without counting. The helpers keep no state,
 * so the rows are independent of one another.
 */
#include "shared/services/platform/common/overlay_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace zq::platform;
using namespace zq::platform::overlay_rules;

namespace {
// Limits of both widths, used as expected saturation points and as extreme inputs.
constexpr std::int64_t i64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t i32Min = std::numeric_limits<std::int32_t>::min();
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, while 1.4999 goes toward zero and
// gives 1. Values outside the 64-bit range clamp to its ends; 2^63 is just past the largest int64,
// so it clamps too.
TEST(OverlayRules, RoundsHalvesAwayFromZeroAndSaturates)
{
    const struct {
        const char* name;
        double value;
        std::int64_t expected;
    } rows[] = {
        { "half up", 0.5, 1 },
        { "half down", -0.5, -1 },
        { "two and a half", 2.5, 3 },
        { "minus two and a half", -2.5, -3 },
        { "just below half", 1.4999, 1 },
        { "negative just below half", -1.4999, -1 },
        { "whole", 1280.0, 1280 },
        { "beyond 32 bits", 4294967396.0, 4294967396 },
        { "beyond 64 bits", 1e30, i64Max },
        { "below 64 bits", -1e30, i64Min },
        { "exactly 2^63", 9223372036854775808.0, i64Max },
        { "exactly -2^63", -9223372036854775808.0, i64Min },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(roundHalfAwayFromZero(row.value), row.expected);
    }
}

// NaN and both infinities must throw std::domain_error with exactly this text, because the
// services log that text unchanged.
TEST(OverlayRules, RoundingRejectsNonFiniteValues)
{
    for (const double v :
        { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() }) {
        SCOPED_TRACE(v);
        try {
            roundHalfAwayFromZero(v);
            // Reached only when nothing was thrown; ADD_FAILURE records the failure and lets the
            // loop go on to the other values.
            ADD_FAILURE() << "no exception";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "coordinate is not a finite number");
        }
    }
}

// A result past either end sticks at that end. Subtracting the int64 minimum from 0 or from -1
// would overflow plain arithmetic, so both must give the maximum.
TEST(OverlayRules, SaturatingArithmetic)
{
    EXPECT_EQ(saturatingAdd(i64Max, 1), i64Max);
    EXPECT_EQ(saturatingAdd(i64Min, -1), i64Min);
    EXPECT_EQ(saturatingAdd(-5, 3), -2);
    EXPECT_EQ(saturatingSub(i64Min, 1), i64Min);
    EXPECT_EQ(saturatingSub(0, i64Min), i64Max);
    EXPECT_EQ(saturatingSub(-1, i64Min), i64Max);
    EXPECT_EQ(saturatingSub(10, 4), 6);
}

// The movement with the larger magnitude, sign kept, is used on both axes. On a tie the vertical
// value wins, which is why 5 and -5 give -5.
TEST(OverlayRules, KeepSquarePicksTheLargerMagnitudeWithItsSign)
{
    const struct {
        const char* name;
        double dx, dy, expected;
    } rows[] = {
        { "horizontal larger", 30, -5, 30 },
        { "equal magnitudes take vertical", 5, -5, -5 },
        { "vertical larger", 2, -7, -7 },
        { "negative horizontal larger", -9, 3, -9 },
        { "both zero", 0, 0, 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [x, y] = keepSquareMovement(row.dx, row.dy);
        EXPECT_EQ(x, row.expected);
        EXPECT_EQ(y, row.expected);
    }
}

// Movement is rounded first, then width is kept in 200..3000 and height in 80..2000; for example
// 600x200 moved by 10.5 and -10.5 rounds to 11 and -11 and gives 611x189. A square takes the
// smaller side plus the squared step and keeps it in 200..2000, so 300x90 moved by -50 gives 40,
// raised to 200. A movement of 1e300 saturates and is then clamped rather than overflowing.
TEST(OverlayRules, ResizedSizeClampsAndSquares)
{
    const struct {
        const char* name;
        NativeSize current;
        double dx, dy;
        bool keepSquare;
        NativeSize expected;
    } rows[] = {
        { "adds rounded movement", { 600, 200 }, 10.5, -10.5, false, { 611, 189 } },
        { "width floor", { 210, 300 }, -50, 0, false, { 200, 300 } },
        { "height floor", { 600, 100 }, 0, -50, false, { 600, 80 } },
        { "width ceiling", { 2990, 300 }, 50, 0, false, { 3000, 300 } },
        { "height ceiling", { 600, 1990 }, 0, 50, false, { 600, 2000 } },
        { "square takes the smaller side", { 400, 300 }, 30, 30, true, { 330, 330 } },
        { "square side never below 200 even with height 80", { 300, 90 }, -50, -50, true, { 200, 200 } },
        { "square side ceiling", { 2500, 2500 }, 600, 600, true, { 2000, 2000 } },
        { "huge movement saturates then clamps", { 600, 200 }, 1e300, -1e300, false, { 3000, 80 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resizedSize(row.current, row.dx, row.dy, row.keepSquare), row.expected);
    }
}

// A rectangle lying wholly outside the 32-bit range gives no rectangle, because truncating its
// edges could land it on screen. One that reaches into the range keeps its inner edges and has
// only its outer edges cut to the 32-bit limits. Empty rectangles pass unchanged, so the native
// overlap test still sees them.
TEST(OverlayRules, FitToInt32KeepsHugeRectanglesOffScreen)
{
    const struct {
        const char* name;
        NativeRect rect;
        std::optional<NativeRect> expected;
    } rows[] = {
        { "ordinary", { 10, 20, 630, 220 }, NativeRect { 10, 20, 630, 220 } },
        // 4294967396 truncated to 32 bits is 100: it must not come back onto the screen.
        { "left beyond 32 bits", { 4294967396, 10, 4294967996, 210 }, std::nullopt },
        { "far negative", { -9000000000, 10, -8000000000, 210 }, std::nullopt },
        { "straddling the limit is cut, not dropped", { -5000000000, 10, 100, 210 },
            NativeRect { i32Min, 10, 100, 210 } },
        { "already empty stays for the native test", { 50, 50, 50, 50 }, NativeRect { 50, 50, 50, 50 } },
        { "top beyond range", { 0, 3000000000, 100, 3000000100 }, std::nullopt },
        { "right beyond range", { 10, 10, i64Max, 20 }, NativeRect { 10, 10, i32Max, 20 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitToInt32(row.rect), row.expected);
    }
}

// Edges are half-open: a rectangle whose right edge equals a monitor's left edge, or that only
// touches a monitor, does not count. Edges given in reverse order still overlap as if sorted. An
// empty rectangle counts as the single pixel at its corner, so (100,100,100,100) lies on the first
// monitor while (3200,100,3200,100) lies just past the second.
TEST(OverlayRules, IntersectsAnyMonitor)
{
    const std::vector<NativeRect> monitors { { 0, 0, 1920, 1080 }, { 1920, 0, 3200, 1024 } };
    const struct {
        const char* name;
        NativeRect rect;
        bool expected;
    } rows[] = {
        { "inside the first", { 10, 10, 630, 210 }, true },
        { "partly on the first", { -300, -100, 20, 50 }, true },
        { "on the second", { 2000, 100, 2600, 300 }, true },
        { "across both", { 1700, 100, 2300, 300 }, true },
        { "below the second, beside the first", { 2000, 1030, 2600, 1200 }, false },
        { "touching an edge only", { 3200, 0, 3500, 100 }, false },
        { "entirely left", { -700, 10, -1, 210 }, false },
        { "right edge on the first's left edge", { -700, 10, 0, 210 }, false },
        { "bottom edge on the first's top edge", { 10, -210, 630, 0 }, false },
        { "huge left", { 4294967396, 10, 4294967996, 210 }, false },
        { "wrapping-size values", { 4294967296, 4294967296, 4294967896, 4294967496 }, false },
        { "edges in reverse order", { 630, 210, 10, 10 }, true },
        { "empty on screen counts as a pixel", { 100, 100, 100, 100 }, true },
        { "empty just past the right edge", { 3200, 100, 3200, 100 }, false },
        { "at the 64-bit limit", { i64Max, i64Max, i64Max, i64Max }, false },
        { "spanning the whole range", { i64Min, i64Min, i64Max, i64Max }, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(intersectsAny(row.rect, monitors), row.expected);
    }
    // With no monitors at all, nothing can overlap.
    EXPECT_FALSE(intersectsAny({ 0, 0, 10, 10 }, {}));
}

// Positions clamp to the signed 16-bit range and extents to 1..65535, so a zero or negative extent
// becomes 1.
TEST(OverlayRules, X11RequestRanges)
{
    EXPECT_EQ(clampX11Position(40000), 32767);
    EXPECT_EQ(clampX11Position(-40000), -32768);
    EXPECT_EQ(clampX11Position(-12), -12);
    EXPECT_EQ(clampX11Extent(0), 1);
    EXPECT_EQ(clampX11Extent(-5), 1);
    EXPECT_EQ(clampX11Extent(70000), 65535);
    EXPECT_EQ(clampX11Extent(600), 600);
}

// The prefix, operation name and message are joined as "prefix operation error: message".
TEST(OverlayRules, ErrorLineText)
{
    EXPECT_EQ(errorLine("[Win32OverlayService]", "getFrame", "boom"), "[Win32OverlayService] getFrame error: boom");
}
