/*
 * Converts between the JSON texts of the overlay's messages and its own types. object parses a
 * text and requires a JSON object, and frame reads four numeric edges from one into an
 * OverlayFrame. frameJson and hiddenReport build the texts sent back to the main window.
 */
#include "overlay/overlay_message_argument.h"

#include "core/constants/window_messages.h"
#include "overlay/widgets/overlay_common.h"

#include <stdexcept>
#include <string>

namespace zq::ui {

using nlohmann::ordered_json;

ordered_json OverlayMessageArgument::object(const QString& text)
{
    // Malformed text throws from the parser; the callers catch it.
    ordered_json value = ordered_json::parse(text.toStdString());
    if (!value.is_object())
        throw std::runtime_error("the argument is not a JSON object");
    return value;
}

zq::OverlayFrame OverlayMessageArgument::frame(const QString& text)
{
    const ordered_json value = object(text);
    double edges[4] = {};
    const char* keys[4] = { MessageKey::left, MessageKey::top, MessageKey::width, MessageKey::height };
    for (int i = 0; i < 4; ++i) {
        const ordered_json& v = member(value, keys[i]);
        // Each edge must be a JSON number, so a string value such as "5" throws, naming that key.
        if (!v.is_number())
            throw std::runtime_error(std::string("the frame's \"") + keys[i] + "\" is not a number");
        edges[i] = v.get<double>();
    }
    // The edges are passed in the order of keys: left, top, width, height.
    return zq::OverlayFrame::fromLTWH(edges[0], edges[1], edges[2], edges[3]);
}

QString OverlayMessageArgument::hiddenReport(const QString& kind, const std::optional<ordered_json>& frame)
{
    // Without a frame the argument is the bare kind, not a JSON object.
    return frame ? QString::fromStdString(
               ordered_json { { MessageKey::type, kind.toStdString() }, { MessageKey::frame, *frame } }.dump())
                 : kind;
}

ordered_json OverlayMessageArgument::frameJson(const zq::platform::OverlayRect& rect)
{
    return ordered_json { { MessageKey::left, rect.left }, { MessageKey::top, rect.top },
        { MessageKey::width, rect.width() }, { MessageKey::height, rect.height() } };
}

} // namespace zq::ui
