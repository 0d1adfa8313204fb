#pragma once

namespace zq {

/// Colours of an arrow; the lower-case name is the JSON form (annotation_json::colorName).
enum class ArrowColor { green, red, blue, yellow };

} // namespace zq
