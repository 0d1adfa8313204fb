#pragma once

#include "core/models/overlay_frame.h"

#include <QCborMap>
#include <QString>

#include <nlohmann/json.hpp>

namespace zq {

/// What the main window gives a sub-window it creates: the start text its process reads and the options
/// of its native window.
class SubWindowStart {
public:
    /// {"left", "top", "width", "height"}, as the start texts and "setFrame" carry a frame.
    static nlohmann::ordered_json frameJson(const OverlayFrame& frame);
    /// The native window's place and size, frameless.
    static QCborMap createOptions(const OverlayFrame& frame);
    /// An overlay's start: its kind, an empty state, the frame, born configured, and the interface language
    /// when one is given (the overlay names its controls for screen readers in it).
    static QString overlayText(const QString& kind, const OverlayFrame& frame, const QString& lang = {});
    /// The board editor's start: its state and the frame. Throws what the JSON dump throws.
    static QString editorText(nlohmann::ordered_json state, const OverlayFrame& frame);
};

} // namespace zq
