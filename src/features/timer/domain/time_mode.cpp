/*
 * Converts TimeMode to and from its stored text; only the exact names "timer" and "chrono" are
 * read back, case included.
 */
#include "features/timer/domain/time_mode.h"

namespace zq {

QString timeModeName(TimeMode mode)
{
    // Any mode other than chrono gets the name "timer".
    return mode == TimeMode::chrono ? QStringLiteral("chrono") : QStringLiteral("timer");
}

std::optional<TimeMode> timeModeFromName(const QString& name)
{
    if (name == QLatin1String("timer"))
        return TimeMode::timer;
    if (name == QLatin1String("chrono"))
        return TimeMode::chrono;
    return std::nullopt;
}

} // namespace zq
