/*
 * Gives each TimerStatus the lowercase name the overlay payload carries.
 */
#include "features/timer/domain/timer_status.h"

namespace zq {

QString timerStatusName(TimerStatus status)
{
    switch (status) {
    case TimerStatus::idle:
        return QStringLiteral("idle");
    case TimerStatus::running:
        return QStringLiteral("running");
    case TimerStatus::paused:
        return QStringLiteral("paused");
    case TimerStatus::finished:
        return QStringLiteral("finished");
    }
    // Reached only by a value outside the four enumerators, which reads as idle.
    return QStringLiteral("idle");
}

} // namespace zq
