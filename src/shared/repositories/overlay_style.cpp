#include "shared/repositories/overlay_style.h"

#include "core/constants/app_constants.h"

namespace zq {

std::optional<OverlayStyle> OverlayStyle::defaultFor(const QString& kind)
{
    const QString family = QStringLiteral("Roboto");
    const QString text = QStringLiteral("#E8E4DD");
    if (kind == AppConstants::timerKind || kind == AppConstants::chronoKind || kind == AppConstants::messageKind)
        return OverlayStyle { family, 44.0, text, 0.75 };
    if (kind == AppConstants::baseKind)
        return OverlayStyle { family, 44.0, QStringLiteral("#F59E0B"), 0.75 };
    // The board is drawn on an opaque background.
    if (kind == AppConstants::diagramKind)
        return OverlayStyle { family, 44.0, text, 1.0 };
    return std::nullopt;
}

} // namespace zq
