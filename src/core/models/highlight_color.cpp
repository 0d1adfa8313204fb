/*
 * Maps each HighlightColor to its lower-case name by enum position and back; names must match
 * exactly, so an unknown or differently cased name gives no colour.
 */
#include "core/models/highlight_color.h"

#include <array>

namespace zq {

namespace {
    constexpr std::array<const char*, 4> highlightColorNames { "green", "red", "blue", "yellow" };
}

QString highlightColorName(HighlightColor color) { return QLatin1String(highlightColorNames[std::size_t(color)]); }

std::optional<HighlightColor> highlightColorFromName(const QString& name)
{
    for (std::size_t i = 0; i < highlightColorNames.size(); ++i) {
        if (name == QLatin1String(highlightColorNames[i]))
            return HighlightColor(i);
    }
    return std::nullopt;
}

} // namespace zq
