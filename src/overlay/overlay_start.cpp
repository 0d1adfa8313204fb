/*
 * Reads a sub-window's start object into an OverlayStart through the shared member, safeText and
 * safeDouble helpers, each member falling back to its default when it is missing or mistyped.
 */
#include "overlay/overlay_start.h"

#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

OverlayStart OverlayStart::fromObject(const nlohmann::ordered_json& startObject)
{
    OverlayStart start;
    start.kind = safeText(startObject, MessageKey::type, zq::AppConstants::messageKind);
    const nlohmann::ordered_json& state = member(startObject, MessageKey::state);
    start.payload = state.is_object() ? state : nlohmann::ordered_json::object();
    // The start object's own lang wins; the state's lang is only the fallback, and the result is
    // empty when neither has one.
    start.lang = safeText(startObject, MessageKey::lang, safeText(start.payload, MessageKey::lang, QString()));
    const nlohmann::ordered_json& frame = member(startObject, MessageKey::frame);
    // A frame that is missing or not an object leaves the optional empty; an object with none of
    // its edges still yields 200, 100, 600, 200.
    if (frame.is_object()) {
        start.frame = zq::OverlayFrame::fromLTWH(safeDouble(member(frame, MessageKey::left), 200),
            safeDouble(member(frame, MessageKey::top), 100), safeDouble(member(frame, MessageKey::width), 600),
            safeDouble(member(frame, MessageKey::height), 200));
    }
    return start;
}

} // namespace zq::ui
