/*
 * Maps each ArrowColor to its lower-case name by enum position and back; names must match exactly,
 * so an unknown or differently cased name gives no colour.
 */
#include "core/models/arrow_color.h"

#include <array>

namespace zq {

namespace {
    constexpr std::array<const char*, 4> arrowColorNames { "green", "red", "blue", "yellow" };
}

QString arrowColorName(ArrowColor color) { return QLatin1String(arrowColorNames[std::size_t(color)]); }

std::optional<ArrowColor> arrowColorFromName(const QString& name)
{
    for (std::size_t i = 0; i < arrowColorNames.size(); ++i) {
        if (name == QLatin1String(arrowColorNames[i]))
            return ArrowColor(i);
    }
    return std::nullopt;
}

} // namespace zq
