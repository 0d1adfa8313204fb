#include "overlay/text_overlay_style.h"

#include "core/utils/color_utils.h"
#include "overlay/widgets/overlay_common.h"

#include <algorithm>
#include <cmath>

namespace zq::ui {

TextOverlayStyle TextOverlayStyle::read(const nlohmann::ordered_json& payload)
{
    TextOverlayStyle style;
    style.fontFamily = safeText(payload, "fontFamily", style.fontFamily);
    const double size = safeDouble(member(payload, "fontSize"), 40);
    style.fontSize = std::isfinite(size) ? std::clamp(size, 1.0, 2000.0) : 40.0;
    style.color = QColor::fromRgba(ColorUtils::fromHex(safeText(payload, "color", QStringLiteral("#E8E4DD"))));
    return style;
}

} // namespace zq::ui
