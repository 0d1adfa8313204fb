#pragma once

#include "features/common/overlay_style_fields.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq {

/// The free text of the "message" overlay and that overlay's style. Immutable by convention: changes go
/// through copyWith. The text is never stored.
struct MessageState : OverlayStyleFields {
    QString text;
    /// Whether the main window counts the "message" overlay as shown.
    bool isOverlayVisible = false;

    MessageState()
        : OverlayStyleFields(defaultStyle())
    {
    }

    /// The fields to change; a missing one keeps its value.
    struct Changes {
        std::optional<QString> text {};
        std::optional<bool> isOverlayVisible {};
        std::optional<QString> fontFamily {};
        std::optional<double> fontSize {};
        std::optional<QString> color {};
        std::optional<double> opacity {};
    };

    MessageState copyWith(const Changes& changes) const;

    /// The "message" payload: "text", "fontFamily", "fontSize" (real), "color", "opacity" (real), in this order.
    nlohmann::ordered_json toOverlayPayload() const;

    /// OverlayStyle::defaultFor("message").
    static OverlayStyle defaultStyle();

    friend bool operator==(const MessageState&, const MessageState&) = default;
};

} // namespace zq
