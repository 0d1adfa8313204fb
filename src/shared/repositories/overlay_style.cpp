#include "shared/repositories/overlay_style.h"

#include "core/constants/app_constants.h"

namespace zq {

std::optional<OverlayStyle> OverlayStyle::defaultFor(const QString& kind)
{
    if (kind == AppConstants::baseKind)
        return OverlayStyle { QStringLiteral("Roboto"), 44.0, QStringLiteral("#F59E0B"), 0.75 };
    if (kind == AppConstants::diagramKind)
        return OverlayStyle { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 1.0 };
    return std::nullopt;
}

} // namespace zq
