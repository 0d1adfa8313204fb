#pragma once

#include "core/constants/overlay_payload_keys.h"
#include "core/utils/apply_change.h"
#include "shared/repositories/overlay_style.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace zq {

/// The four style fields a text overlay's state carries (message, timer, stopwatch, base), with their copy
/// and the tail they add to the overlay's payload. A state derives from it, so the fields keep their names.
struct OverlayStyleFields {
    QString fontFamily;
    /// Logical pixels.
    double fontSize = 0;
    /// "#" and six hexadecimal digits.
    QString color;
    /// The overlay's background opacity, 0 to 1.
    double opacity = 0;

    explicit OverlayStyleFields(const OverlayStyle& style)
        : fontFamily(style.fontFamily)
        , fontSize(style.fontSize)
        , color(style.color)
        , opacity(style.opacity)
    {
    }

    OverlayStyle style() const { return { fontFamily, fontSize, color, opacity }; }
    void setStyle(const OverlayStyle& style) { static_cast<OverlayStyleFields&>(*this) = OverlayStyleFields(style); }

    /// Takes the style members of a state's Changes record that are present.
    template <typename Changes> void applyStyleChanges(const Changes& changes)
    {
        applyChange(fontFamily, changes.fontFamily);
        applyChange(fontSize, changes.fontSize);
        applyChange(color, changes.color);
        applyChange(opacity, changes.opacity);
    }

    /// Appends "fontFamily", "fontSize" (real), "color", "opacity" (real), in this order.
    void appendStylePayload(nlohmann::ordered_json& payload) const
    {
        payload[PayloadKey::Style::fontFamily] = fontFamily.toStdString();
        payload[PayloadKey::Style::fontSize] = fontSize;
        payload[PayloadKey::Style::color] = color.toStdString();
        payload[PayloadKey::Style::opacity] = opacity;
    }

    friend bool operator==(const OverlayStyleFields&, const OverlayStyleFields&) = default;
};

} // namespace zq
