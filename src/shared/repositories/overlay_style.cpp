#include "shared/repositories/overlay_style.h"

namespace zq {

std::optional<OverlayStyle> OverlayStyle::defaultFor(const QString& kind)
{
    const QString family = QStringLiteral("Roboto");
    const QString text = QStringLiteral("#E8E4DD");
    if (kind == QLatin1String("timer") || kind == QLatin1String("chrono") || kind == QLatin1String("message"))
        return OverlayStyle { family, 44.0, text, 0.75 };
    if (kind == QLatin1String("base"))
        return OverlayStyle { family, 44.0, QStringLiteral("#F59E0B"), 0.75 };
    // The board is drawn on an opaque background.
    if (kind == QLatin1String("diagram"))
        return OverlayStyle { family, 44.0, text, 1.0 };
    return std::nullopt;
}

} // namespace zq
