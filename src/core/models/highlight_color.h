#pragma once

#include <QString>

#include <optional>

namespace zq {

/// Colours of a square highlight; the lower-case name is the JSON form.
enum class HighlightColor { green, red, blue, yellow };

QString highlightColorName(HighlightColor color);
/// The colour whose name equals the text exactly ("Red" matches nothing).
std::optional<HighlightColor> highlightColorFromName(const QString& name);

} // namespace zq
