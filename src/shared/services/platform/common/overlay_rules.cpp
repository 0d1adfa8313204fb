/*
 * Integer geometry for placing and resizing overlay windows. It rounds floating coordinates to
 * 64-bit integers, adds and subtracts with saturation, clamps sizes, narrows values to 32-bit or
 * X11 ranges and tests rectangles against monitors. The rounding and saturating helpers feed
 * resizedSize and roundRect, whose results fitToInt32 or the X11 clamps can then narrow.
 */
#include "shared/services/platform/common/overlay_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace zq::platform::overlay_rules {

namespace {
    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
}

std::int64_t roundHalfAwayFromZero(double value)
{
    // NaN or infinity throws std::domain_error, so callers must be ready for it.
    if (!std::isfinite(value))
        throw std::domain_error("coordinate is not a finite number");
    // std::round moves halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit)
        return int64Max;
    // Exactly -2^63 fits and goes on to the cast.
    if (rounded < -limit)
        return int64Min;
    return static_cast<std::int64_t>(rounded);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    // Overflow is tested before adding, so no signed overflow happens. For example, max - 1 plus 5
    // gives max.
    if (b > 0 && a > int64Max - b)
        return int64Max;
    if (b < 0 && a < int64Min - b)
        return int64Min;
    return a + b;
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b)
{
    // Negating int64 min would overflow, so it is handled apart. Any a >= 0 saturates, and a
    // negative a fits: -1 gives max.
    if (b == int64Min)
        return a >= 0 ? int64Max : a - b;
    return saturatingAdd(a, -b);
}

std::pair<double, double> keepSquareMovement(double dx, double dy)
{
    // The larger movement by magnitude wins with its sign, and a tie takes dy. For example, (-8,
    // 5) gives (-8, -8).
    const double v = std::abs(dx) > std::abs(dy) ? dx : dy;
    return { v, v };
}

NativeSize resizedSize(NativeSize current, double dx, double dy, bool keepSquare)
{
    // The rounded drag is added to the current size and clamped. For example, width 300 with dx
    // 10.5 gives 311 when that lies within the limits.
    const std::int64_t width = std::clamp(saturatingAdd(roundHalfAwayFromZero(dx), current.width), minWidth, maxWidth);
    const std::int64_t height
        = std::clamp(saturatingAdd(roundHalfAwayFromZero(dy), current.height), minHeight, maxHeight);
    if (!keepSquare)
        return { width, height };
    // The square takes the smaller clamped side, so shrinking either axis shrinks both.
    const std::int64_t side = std::clamp(std::min(width, height), minSquareSide, maxSquareSide);
    return { side, side };
}

NativeRect roundRect(const OverlayRect& rect)
{
    return { roundHalfAwayFromZero(rect.left), roundHalfAwayFromZero(rect.top), roundHalfAwayFromZero(rect.right),
        roundHalfAwayFromZero(rect.bottom) };
}

std::optional<NativeRect> fitToInt32(const NativeRect& rect)
{
    const auto fit = [](std::int64_t v) { return std::clamp(v, int32Min, int32Max); };
    const NativeRect fitted { fit(rect.left), fit(rect.top), fit(rect.right), fit(rect.bottom) };
    const bool wasEmpty = rect.right <= rect.left || rect.bottom <= rect.top;
    const bool isEmpty = fitted.right <= fitted.left || fitted.bottom <= fitted.top;
    // A rect made empty only by clamping, such as left and right both beyond int32 max, is
    // refused. One already empty is returned clamped.
    if (isEmpty && !wasEmpty)
        return std::nullopt;
    return fitted;
}

bool intersectsAny(const NativeRect& rect, const std::vector<NativeRect>& monitors)
{
    const std::int64_t left = std::min(rect.left, rect.right);
    const std::int64_t top = std::min(rect.top, rect.bottom);
    // Swapped edges are ordered first, and a zero-width or zero-height rect is widened to one unit
    // so it can still meet a monitor.
    const std::int64_t right = std::max(std::max(rect.left, rect.right), saturatingAdd(left, 1));
    const std::int64_t bottom = std::max(std::max(rect.top, rect.bottom), saturatingAdd(top, 1));
    // The overlap test is strict, so rects that only touch at an edge do not count.
    return std::any_of(monitors.begin(), monitors.end(),
        [&](const NativeRect& m) { return left < m.right && m.left < right && top < m.bottom && m.top < bottom; });
}

std::int64_t clampX11Position(std::int64_t value)
{
    // X11 positions are 16-bit signed, so 40000 becomes 32767.
    return std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

std::int64_t clampX11Extent(std::int64_t value)
{
    // X11 extents are 16-bit unsigned and at least 1, so 0 or a negative value becomes 1.
    return std::clamp<std::int64_t>(value, 1, std::numeric_limits<std::uint16_t>::max());
}

std::string errorLine(const std::string& tag, const std::string& operation, const std::string& error)
{
    // For example, ("tag", "move", "x") gives "tag move error: x".
    return tag + " " + operation + " error: " + error;
}

} // namespace zq::platform::overlay_rules
