#pragma once

#include "core/database/tables/diagram_categories_table.h"
#include "core/database/tables/diagrams_table.h"
#include "shared/repositories/overlay_style.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace zq {

/// The diagram library as the interface sees it, and the style of the "diagram" overlay. Replaced whole on
/// every change through copyWith.
struct DiagramState {
    /// Every category, ascending sort order, as last loaded.
    std::vector<db::DiagramCategory> categories {};
    /// The category shown in the diagram tab.
    std::optional<qint64> selectedCategoryId {};
    /// The diagrams of the selected category, ascending sort order, as last loaded.
    std::vector<db::Diagram> diagrams {};
    /// The diagram the overlay shows; it may belong to any category.
    std::optional<db::Diagram> selectedDiagram {};
    /// The title search of the Display tab.
    std::vector<db::Diagram> searchResults {};
    /// Whether the main window counts the "diagram" overlay as shown.
    bool isOverlayVisible = false;
    QString fontFamily = defaultStyle().fontFamily;
    double fontSize = defaultStyle().fontSize;
    QString color = defaultStyle().color;
    /// Loaded with the style; never sent.
    double opacity = defaultStyle().opacity;
    /// True until the first category load has ended, with or without success.
    bool isLoading = true;

    /// The fields to change; an absent one keeps its value. The two selections can only be cleared through
    /// their flags, which win over a value given beside them.
    struct Changes {
        std::optional<std::vector<db::DiagramCategory>> categories {};
        std::optional<qint64> selectedCategoryId {};
        std::optional<std::vector<db::Diagram>> diagrams {};
        std::optional<db::Diagram> selectedDiagram {};
        std::optional<std::vector<db::Diagram>> searchResults {};
        std::optional<bool> isOverlayVisible {};
        std::optional<QString> fontFamily {};
        std::optional<double> fontSize {};
        std::optional<QString> color {};
        std::optional<double> opacity {};
        std::optional<bool> isLoading {};
        bool clearSelectedCategory = false;
        bool clearSelectedDiagram = false;
    };

    DiagramState copyWith(Changes changes) const;

    /// Empty without a selected diagram. Otherwise "fen", "highlights", "arrows" (the stored JSON texts),
    /// "orientation", "title", "description", "fontFamily", "fontSize", "color" and "opacity" (always 1.0),
    /// in this order.
    nlohmann::ordered_json toOverlayPayload() const;

    OverlayStyle style() const { return { fontFamily, fontSize, color, opacity }; }
    /// OverlayStyle::defaultFor("diagram").
    static OverlayStyle defaultStyle();

    friend bool operator==(const DiagramState&, const DiagramState&) = default;
};

} // namespace zq
