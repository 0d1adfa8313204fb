#pragma once

#include "core/models/overlay_frame.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq::ui {

/// What a sub-window's start object says; a member that is missing or of another type takes its default.
struct OverlayStart {
    /// "type"; "message" when there is none.
    QString kind;
    /// "state" when it is an object, otherwise an empty object.
    nlohmann::ordered_json payload;
    /// "frame" when it is an object; each of its edges missing or not a number is 200, 100, 600, 200
    /// (left, top, width, height).
    std::optional<zq::OverlayFrame> frame;
    /// The interface language: "lang" of the start object, else of its state (the editor's); empty when none.
    QString lang;

    static OverlayStart fromObject(const nlohmann::ordered_json& startObject);
};

} // namespace zq::ui
