/*
 * Reads a stopwatch payload's elapsed seconds for the shared time column and flags when the alert
 * colour applies.
 */
#include "overlay/widgets/chrono_overlay.h"

#include "core/constants/overlay_payload_keys.h"
#include "overlay/widgets/overlay_common.h"

namespace zq::ui {

TimeOverlay::Reading ChronoOverlay::read(const nlohmann::ordered_json& payload) const
{
    const qint64 elapsed = safeInt(member(payload, zq::PayloadKey::Chrono::elapsedSeconds));
    Reading reading;
    reading.seconds = elapsed;
    // Inclusive, so exactly 5999 seconds already alerts, while 5998 does not.
    reading.alert = elapsed >= alertSeconds;
    return reading;
}

} // namespace zq::ui
