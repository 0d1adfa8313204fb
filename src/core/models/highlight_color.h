#pragma once

namespace zq {

/// Colours of a square highlight; the lower-case name is the JSON form (annotation_json::colorName).
enum class HighlightColor { green, red, blue, yellow };

} // namespace zq
