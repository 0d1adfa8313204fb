#pragma once

#include <QString>

namespace zq {

/// Status of the countdown. The order of the values carries no meaning.
enum class TimerStatus { idle, running, paused, finished };

/// "idle", "running", "paused" or "finished": the text the "timer" payload carries.
QString timerStatusName(TimerStatus status);

} // namespace zq
