/*
 * Builds new stopwatch states from partial changes, and turns a state into its display text and
 * its overlay payload. The style fields go through the shared OverlayStyleFields helpers.
 */
#include "features/chrono/domain/chrono_state.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/apply_change.h"
#include "core/utils/time_format.h"

#include <algorithm>

namespace zq {

ChronoState ChronoState::copyWith(const Changes& changes) const
{
    ChronoState next = *this;
    // The 64-bit request is clamped before narrowing to int, so any value lands in 0..5999: 7000
    // gives 5999, and -3 gives 0.
    next.elapsedSeconds = int(std::clamp<qint64>(changes.elapsedSeconds.value_or(elapsedSeconds), 0, maxSeconds));
    applyChange(next.status, changes.status);
    applyChange(next.isOverlayVisible, changes.isOverlayVisible);
    next.applyStyleChanges(changes);
    return next;
}

QString ChronoState::formattedTime() const { return formatMmSs(elapsedSeconds); }

nlohmann::ordered_json ChronoState::toOverlayPayload() const
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload[PayloadKey::Chrono::elapsedSeconds] = elapsedSeconds;
    payload[PayloadKey::Chrono::status] = chronoStatusName(status).toStdString();
    // The style keys come after elapsedSeconds and status because ordered_json keeps insertion
    // order.
    appendStylePayload(payload);
    return payload;
}

OverlayStyle ChronoState::defaultStyle() { return *OverlayStyle::defaultFor(AppConstants::chronoKind); }

} // namespace zq
