#pragma once

#include <QString>

#include <optional>

namespace zq {

/// Which clock the time panel shows; both clocks run whatever the mode.
enum class TimeMode { timer, chrono };

/// "timer" or "chrono": the stored text of "timeMode".
QString timeModeName(TimeMode mode);
/// The mode of exactly "timer" or "chrono"; nothing for any other text.
std::optional<TimeMode> timeModeFromName(const QString& name);

} // namespace zq
