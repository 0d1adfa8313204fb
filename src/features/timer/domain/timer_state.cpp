/*
 * Makes the countdown's changed copies with their clamps. It also builds the overlay payload,
 * gives the default style and formats a duration as a preset label.
 */
#include "features/timer/domain/timer_state.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/apply_change.h"

#include <algorithm>

namespace zq {

TimerState TimerState::copyWith(const Changes& changes) const
{
    TimerState next = *this;
    // The duration is clamped first because it bounds the remaining seconds: a duration of 7000
    // becomes 5999.
    const qint64 duration = std::clamp<qint64>(changes.durationSeconds.value_or(durationSeconds), 0, maxSeconds);
    next.durationSeconds = int(duration);
    // A change of duration alone also pulls the present remaining down. For example, with duration
    // 120 and remaining 300, the remaining becomes 120.
    next.remainingSeconds = int(std::clamp<qint64>(changes.remainingSeconds.value_or(remainingSeconds), 0, duration));
    applyChange(next.status, changes.status);
    applyChange(next.isOverlayVisible, changes.isOverlayVisible);
    // The style base applies the font family, size, color and opacity changes.
    next.applyStyleChanges(changes);
    applyChange(next.presets, changes.presets);
    applyChange(next.extendSeconds, changes.extendSeconds);
    applyChange(next.soundEnabled, changes.soundEnabled);
    return next;
}

nlohmann::ordered_json TimerState::toOverlayPayload() const
{
    // ordered_json keeps the order of insertion, which gives the payload's documented key order.
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload[PayloadKey::Timer::remainingSeconds] = remainingSeconds;
    payload[PayloadKey::Timer::durationSeconds] = durationSeconds;
    payload[PayloadKey::Timer::status] = timerStatusName(status).toStdString();
    appendStylePayload(payload);
    return payload;
}

OverlayStyle TimerState::defaultStyle() { return *OverlayStyle::defaultFor(AppConstants::timerKind); }

QString TimerState::formatPresetLabel(qint64 seconds)
{
    // For example, 45 gives "45s", 300 gives m 5 and r 0 for "5 min", 65 gives "1:05", and 0 gives
    // "0s".
    const qint64 s = std::max<qint64>(seconds, 0);
    const qint64 m = s / 60;
    const qint64 r = s % 60;
    if (m == 0)
        return QString::number(r) + QLatin1Char('s');
    if (r == 0)
        return QString::number(m) + QStringLiteral(" min");
    // arg pads the seconds to two digits with '0', so 5 becomes "05".
    return QString::number(m) + QLatin1Char(':') + QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
}

} // namespace zq
