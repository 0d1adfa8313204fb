/*
 * Reads a payload's font family, size and colour into a TextOverlayStyle, and each key falls back
 * on its own when it is absent or mistyped.
 */
#include "overlay/text_overlay_style.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/color_utils.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/repositories/overlay_style.h"

#include <algorithm>
#include <cmath>

namespace zq::ui {

TextOverlayStyle TextOverlayStyle::read(const nlohmann::ordered_json& payload)
{
    // The message, timer and stopwatch overlays share one default text style.
    const OverlayStyle defaults = *OverlayStyle::defaultFor(zq::AppConstants::messageKind);
    TextOverlayStyle style;
    style.fontFamily = safeText(payload, zq::PayloadKey::Style::fontFamily, defaults.fontFamily);
    const double size = safeDouble(member(payload, zq::PayloadKey::Style::fontSize), 40);
    // A NaN or infinite size becomes 40 instead of being clamped, and finite sizes are held to
    // 1..2000: 0.5 becomes 1 and 5000 becomes 2000.
    style.fontSize = std::isfinite(size) ? std::clamp(size, 1.0, 2000.0) : 40.0;
    style.color
        = QColor::fromRgba(ColorUtils::fromHex(safeText(payload, zq::PayloadKey::Style::color, defaults.color)));
    return style;
}

} // namespace zq::ui
