/*
 * Builds an OverlayStyle from the per-kind defaults table, copying the default texts into owned
 * QStrings.
 */
#include "shared/repositories/overlay_style.h"

#include "core/constants/style_defaults.h"

namespace zq {

std::optional<OverlayStyle> OverlayStyle::defaultFor(const QString& kind)
{
    const auto defaults = StyleDefaults::forKind(kind);
    // A kind without defaults yields nothing, not an empty style.
    if (!defaults)
        return std::nullopt;
    return OverlayStyle { QString(defaults->fontFamily), defaults->fontSize, QString(defaults->color),
        defaults->opacity };
}

} // namespace zq
