#include "overlay/widgets/timer_overlay.h"

#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

TimeOverlay::Reading TimerOverlay::read(const nlohmann::ordered_json& payload) const
{
    const qint64 remaining = safeInt(member(payload, "remainingSeconds"));
    const qint64 duration = safeInt(member(payload, "durationSeconds"));
    const QString status = safeText(payload, "status", QStringLiteral("idle"));
    const bool alert = status == QLatin1String("finished") || (remaining >= 1 && remaining <= 10);
    Reading reading;
    reading.seconds = remaining;
    reading.alert = alert;
    if (duration > 0)
        reading.barFill = double(remaining) / double(duration);
    return reading;
}

} // namespace zq::ui
