#pragma once

#include <QString>

#include <optional>

namespace zq {

/// Colours of an arrow; the lower-case name is the JSON form.
enum class ArrowColor { green, red, blue, yellow };

QString arrowColorName(ArrowColor color);
/// The colour whose name equals the text exactly ("Red" matches nothing).
std::optional<ArrowColor> arrowColorFromName(const QString& name);

} // namespace zq
