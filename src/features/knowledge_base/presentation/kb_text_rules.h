#pragma once

#include <QString>

#include <optional>

namespace zq {

/// True when a shipped or stored text seems still to be in French for `language`: never for "fr"; for "ru"
/// when it holds no Cyrillic letter; otherwise when it holds at least two distinct French markers.
bool kbSeemsUntranslated(const QString& text, const QString& language);

/// True when a detail-card section should show `text`: present, not empty and not seemingly untranslated.
bool kbShowSection(const std::optional<QString>& text, const QString& language);

} // namespace zq
