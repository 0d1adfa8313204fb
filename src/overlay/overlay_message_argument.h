#pragma once

#include "core/models/overlay_frame.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq::ui {

/// The texts that the overlay's messages carry to and from the main window.
class OverlayMessageArgument {
public:
    /// The JSON object of an "updateState" or "setFrame" argument; throws when the text is no JSON or
    /// not an object.
    static nlohmann::ordered_json object(const QString& text);
    /// The frame of a "setFrame" argument {"left", "top", "width", "height"}; throws when the text is no
    /// object or an edge is not a number.
    static zq::OverlayFrame frame(const QString& text);
    /// The "overlayHidden" report's argument: the kind alone, or {"type", "frame"} when the native frame
    /// is known.
    static QString hiddenReport(const QString& kind, const std::optional<nlohmann::ordered_json>& frame);
    /// The native frame as the hidden report carries it.
    static nlohmann::ordered_json frameJson(const zq::platform::OverlayRect& rect);
};

} // namespace zq::ui
