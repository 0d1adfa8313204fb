/*
 * Turns a countdown payload into a Reading of remaining seconds, an alert flag and a bar share.
 * Members are read through safeInt and safeText, and a missing status counts as "idle".
 */
#include "overlay/widgets/timer_overlay.h"

#include "core/constants/overlay_payload_keys.h"
#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

TimeOverlay::Reading TimerOverlay::read(const nlohmann::ordered_json& payload) const
{
    const qint64 remaining = safeInt(member(payload, zq::PayloadKey::Timer::remainingSeconds));
    const qint64 duration = safeInt(member(payload, zq::PayloadKey::Timer::durationSeconds));
    const QString status = safeText(payload, zq::PayloadKey::Timer::status, QStringLiteral("idle"));
    // Red shows from 1 to 10 seconds left or once finished, so 0 seconds with status "idle" stays
    // in the normal colour.
    const bool alert = status == QLatin1String("finished") || (remaining >= 1 && remaining <= 10);
    Reading reading;
    reading.seconds = remaining;
    reading.alert = alert;
    // A duration of 0 or below gives no bar. For example, 30 of 120 seconds left fills 0.25.
    if (duration > 0)
        reading.barFill = double(remaining) / double(duration);
    return reading;
}

} // namespace zq::ui
