/*
 * Builds changed copies of the message state and its JSON payload for the message overlay, passing
 * the style fields to the OverlayStyleFields base both when applying changes and when writing the
 * payload.
 */
#include "features/message/domain/message_state.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/apply_change.h"

namespace zq {

MessageState MessageState::copyWith(const Changes& changes) const
{
    MessageState next = *this;
    applyChange(next.text, changes.text);
    applyChange(next.isOverlayVisible, changes.isOverlayVisible);
    next.applyStyleChanges(changes);
    return next;
}

nlohmann::ordered_json MessageState::toOverlayPayload() const
{
    // The text key is written before the base appends the style keys, which fixes the order
    // ordered_json keeps.
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload[PayloadKey::Message::text] = text.toStdString();
    appendStylePayload(payload);
    return payload;
}

OverlayStyle MessageState::defaultStyle() { return *OverlayStyle::defaultFor(AppConstants::messageKind); }

} // namespace zq
