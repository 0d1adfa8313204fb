#pragma once

#include "shared/services/platform/platform_overlay_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::platform {

/// A rectangle in whole screen pixels, wide enough for any rounded coordinate.
struct NativeRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    friend bool operator==(const NativeRect&, const NativeRect&) = default;
};

struct NativePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;

    friend bool operator==(const NativePoint&, const NativePoint&) = default;
};

struct NativeSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const NativeSize&, const NativeSize&) = default;
};

/// The overlay rules that do not depend on the OS.
namespace overlay_rules {

    inline constexpr std::int64_t minWidth = 200;
    inline constexpr std::int64_t maxWidth = 3000;
    inline constexpr std::int64_t minHeight = 80;
    inline constexpr std::int64_t maxHeight = 2000;
    inline constexpr std::int64_t minSquareSide = 200;
    inline constexpr std::int64_t maxSquareSide = 2000;

    /// Nearest integer, halves away from zero, saturated to the 64-bit range.
    /// Throws std::domain_error("coordinate is not a finite number") for NaN and infinities.
    std::int64_t roundHalfAwayFromZero(double value);

    std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
    std::int64_t saturatingSub(std::int64_t a, std::int64_t b);

    /// Keep-square movement: the value with the larger magnitude (the horizontal one only when strictly
    /// larger), sign kept, for both axes.
    std::pair<double, double> keepSquareMovement(double dx, double dy);

    /// The new size after adding rounded movement to the current size, clamped; with keepSquare the
    /// smaller of the clamped width and height, clamped to the square range, for both.
    NativeSize resizedSize(NativeSize current, double dx, double dy, bool keepSquare);

    /// Each edge rounded half away from zero (throws like roundHalfAwayFromZero).
    NativeRect roundRect(const OverlayRect& rect);

    /// The rectangle saturated into 32-bit signed coordinates, for native calls that take 32-bit rectangles.
    /// Nothing when saturation collapsed a non-empty rectangle: it then lies wholly beyond the 32-bit range
    /// and so off every monitor (passing it truncated would wrap it back onto the screen).
    std::optional<NativeRect> fitToInt32(const NativeRect& rect);

    /// True when the rectangle shares at least one pixel with one of the monitors. Edges are taken in
    /// either order, and an empty rectangle counts as its one top left pixel.
    bool intersectsAny(const NativeRect& rect, const std::vector<NativeRect>& monitors);

    /// X11 configure requests carry positions as INT16 and sizes as CARD16 (a size of 0 is an error).
    std::int64_t clampX11Position(std::int64_t value);
    std::int64_t clampX11Extent(std::int64_t value);

    /// "<tag> <operation> error: <error>", e.g. "[Win32OverlayService] getFrame error: ...".
    std::string errorLine(const std::string& tag, const std::string& operation, const std::string& error);

} // namespace overlay_rules

} // namespace zq::platform
