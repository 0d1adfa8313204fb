#pragma once

#include <QString>

namespace zq {

/// Status of the stopwatch; there is no finished status.
enum class ChronoStatus { idle, running, paused };

/// "idle", "running" or "paused": the text the "chrono" payload carries.
QString chronoStatusName(ChronoStatus status);

} // namespace zq
