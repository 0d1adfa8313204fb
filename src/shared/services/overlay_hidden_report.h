#pragma once

#include "core/models/overlay_frame.h"

#include <QString>

#include <optional>

namespace zq {

/// What an overlay's "overlayHidden" report says: the kind, and the frame it was hidden at when it sent one.
struct OverlayHiddenReport {
    QString kind;
    std::optional<OverlayFrame> frame;

    /// The report's argument is either the kind itself or a JSON object {"type", "frame"?}; a text that starts
    /// with '{' but is not such an object (a "frame" that is not null or four numbers) counts as the kind.
    static OverlayHiddenReport fromArgument(const QString& argument);
};

} // namespace zq
