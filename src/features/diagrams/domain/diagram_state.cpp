/*
 * Builds successor states and the overlay payload for DiagramState. copyWith copies the current
 * state and overwrites only the fields carried by Changes. toOverlayPayload turns the selected
 * diagram and the style into the keyed JSON the overlay receives.
 */
#include "features/diagrams/domain/diagram_state.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/apply_change.h"

namespace zq {

DiagramState DiagramState::copyWith(Changes changes) const
{
    DiagramState next = *this;
    applyChange(next.categories, std::move(changes.categories));
    applyChange(next.selectedCategoryId, changes.selectedCategoryId);
    // The flag is applied after the value, so clearing wins even when selectedCategoryId is given
    // in the same Changes.
    if (changes.clearSelectedCategory)
        next.selectedCategoryId.reset();
    applyChange(next.diagrams, std::move(changes.diagrams));
    applyChange(next.selectedDiagram, std::move(changes.selectedDiagram));
    if (changes.clearSelectedDiagram)
        next.selectedDiagram.reset();
    applyChange(next.searchResults, std::move(changes.searchResults));
    applyChange(next.isOverlayVisible, changes.isOverlayVisible);
    applyChange(next.fontFamily, std::move(changes.fontFamily));
    applyChange(next.fontSize, changes.fontSize);
    applyChange(next.color, std::move(changes.color));
    applyChange(next.opacity, changes.opacity);
    applyChange(next.isLoading, changes.isLoading);
    return next;
}

nlohmann::ordered_json DiagramState::toOverlayPayload() const
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    // Without a selected diagram the payload is an empty object, with no style keys either.
    if (!selectedDiagram)
        return payload;
    const db::Diagram& d = *selectedDiagram;
    payload[PayloadKey::Diagram::fen] = d.fen.toStdString();
    payload[PayloadKey::Diagram::highlights] = d.highlights.toStdString();
    payload[PayloadKey::Diagram::arrows] = d.arrows.toStdString();
    payload[PayloadKey::Diagram::orientation] = d.orientation;
    payload[PayloadKey::Diagram::title] = d.title.toStdString();
    payload[PayloadKey::Diagram::description] = d.description.toStdString();
    payload[PayloadKey::Style::fontFamily] = fontFamily.toStdString();
    payload[PayloadKey::Style::fontSize] = fontSize;
    payload[PayloadKey::Style::color] = color.toStdString();
    // The board is drawn on an opaque background whatever style was loaded.
    payload[PayloadKey::Style::opacity] = 1.0;
    return payload;
}

// This dereferences the result of defaultFor, so it requires a style to exist for the diagram
// kind. The member initialisers call it once for each style field.
OverlayStyle DiagramState::defaultStyle() { return *OverlayStyle::defaultFor(AppConstants::diagramKind); }

} // namespace zq
