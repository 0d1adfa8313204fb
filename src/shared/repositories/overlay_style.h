#pragma once

#include <QString>

#include <optional>

namespace zq {

/// The text style of one overlay kind as stored in the style table. Immutable value.
struct OverlayStyle {
    QString fontFamily;
    /// Logical pixels.
    double fontSize = 0;
    /// "#" and six hexadecimal digits (red, green, blue), as stored.
    QString color;
    /// The overlay's background opacity, 0 to 1.
    double opacity = 0;

    /// The style a feature uses while its kind has no row (StyleDefaults::forKind); nothing for a kind
    /// without one.
    static std::optional<OverlayStyle> defaultFor(const QString& kind);

    friend bool operator==(const OverlayStyle&, const OverlayStyle&) = default;
};

} // namespace zq
