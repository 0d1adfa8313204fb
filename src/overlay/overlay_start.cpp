#include "overlay/overlay_start.h"

#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

OverlayStart OverlayStart::fromObject(const nlohmann::ordered_json& startObject)
{
    OverlayStart start;
    start.kind = safeText(startObject, "type", QStringLiteral("message"));
    const nlohmann::ordered_json& state = member(startObject, "state");
    start.payload = state.is_object() ? state : nlohmann::ordered_json::object();
    start.lang = safeText(startObject, "lang", safeText(start.payload, "lang", QString()));
    const nlohmann::ordered_json& frame = member(startObject, "frame");
    if (frame.is_object()) {
        start.frame
            = zq::OverlayFrame::fromLTWH(safeDouble(member(frame, "left"), 200), safeDouble(member(frame, "top"), 100),
                safeDouble(member(frame, "width"), 600), safeDouble(member(frame, "height"), 200));
    }
    return start;
}

} // namespace zq::ui
