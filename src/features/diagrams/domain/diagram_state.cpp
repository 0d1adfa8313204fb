#include "features/diagrams/domain/diagram_state.h"

namespace zq {

DiagramState DiagramState::copyWith(Changes changes) const
{
    DiagramState next = *this;
    if (changes.categories)
        next.categories = std::move(*changes.categories);
    if (changes.selectedCategoryId)
        next.selectedCategoryId = changes.selectedCategoryId;
    if (changes.clearSelectedCategory)
        next.selectedCategoryId.reset();
    if (changes.diagrams)
        next.diagrams = std::move(*changes.diagrams);
    if (changes.selectedDiagram)
        next.selectedDiagram = std::move(changes.selectedDiagram);
    if (changes.clearSelectedDiagram)
        next.selectedDiagram.reset();
    if (changes.searchResults)
        next.searchResults = std::move(*changes.searchResults);
    if (changes.isOverlayVisible)
        next.isOverlayVisible = *changes.isOverlayVisible;
    if (changes.fontFamily)
        next.fontFamily = std::move(*changes.fontFamily);
    if (changes.fontSize)
        next.fontSize = *changes.fontSize;
    if (changes.color)
        next.color = std::move(*changes.color);
    if (changes.opacity)
        next.opacity = *changes.opacity;
    if (changes.isLoading)
        next.isLoading = *changes.isLoading;
    return next;
}

nlohmann::ordered_json DiagramState::toOverlayPayload() const
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    if (!selectedDiagram)
        return payload;
    const db::Diagram& d = *selectedDiagram;
    payload["fen"] = d.fen.toStdString();
    payload["highlights"] = d.highlights.toStdString();
    payload["arrows"] = d.arrows.toStdString();
    payload["orientation"] = d.orientation;
    payload["title"] = d.title.toStdString();
    payload["description"] = d.description.toStdString();
    payload["fontFamily"] = fontFamily.toStdString();
    payload["fontSize"] = fontSize;
    payload["color"] = color.toStdString();
    // The board is drawn on an opaque background whatever style was loaded.
    payload["opacity"] = 1.0;
    return payload;
}

OverlayStyle DiagramState::defaultStyle()
{
    return { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 1.0 };
}

} // namespace zq
