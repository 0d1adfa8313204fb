#pragma once

#include "core/models/overlay_frame.h"

#include <QString>

#include <optional>

namespace zq {

/// The stored text of an overlay frame: "left,top,width,height", each number the shortest decimal text that
/// reads back to the same double, with ".0" after a whole number (200 -> "200.0").
QString encodeFrame(const OverlayFrame& frame);

/// Reads a text written by encodeFrame (spaces around the numbers allowed). Answers none unless the text holds
/// exactly four finite numbers giving 80 <= width <= 8000 and 40 <= height <= 8000. Never throws.
std::optional<OverlayFrame> decodeFrame(const QString& text);

/// One number in the frame text's form (also used for any real that must round-trip as text).
QString shortestRealText(double value);

} // namespace zq
