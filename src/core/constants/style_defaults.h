#pragma once

#include "core/constants/app_constants.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace zq {

/// The text style an overlay kind has while no style row holds its own, written only here: the style rows of a
/// new file take it (SchemaMigration::newFileStyleTargets), and so does OverlayStyle::defaultFor. The
/// schema's column defaults of "style_configs" spell the common values in SQL.
struct StyleDefaults {
    QLatin1StringView fontFamily;
    /// Logical pixels.
    double fontSize;
    /// "#" and six hexadecimal digits.
    QLatin1StringView color;
    double opacity;

    /// "Roboto", 44, "#E8E4DD", 0.75 for "timer", "chrono" and "message"; "#F59E0B" instead for "base"; opacity
    /// 1.0 instead for "diagram"; nothing for any other kind.
    static std::optional<StyleDefaults> forKind(const QString& kind)
    {
        constexpr StyleDefaults text { QLatin1StringView("Roboto"), 44.0, QLatin1StringView("#E8E4DD"), 0.75 };
        if (kind == AppConstants::timerKind || kind == AppConstants::chronoKind || kind == AppConstants::messageKind)
            return text;
        if (kind == AppConstants::baseKind)
            return StyleDefaults { text.fontFamily, text.fontSize, QLatin1StringView("#F59E0B"), text.opacity };
        // The board is drawn on an opaque background.
        if (kind == AppConstants::diagramKind)
            return StyleDefaults { text.fontFamily, text.fontSize, text.color, 1.0 };
        return std::nullopt;
    }
};

} // namespace zq
