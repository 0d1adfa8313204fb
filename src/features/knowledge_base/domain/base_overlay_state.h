#pragma once

#include "core/constants/app_constants.h"
#include "core/utils/apply_change.h"
#include "features/common/overlay_style_fields.h"

#include <QString>

#include <optional>

namespace zq {

/// Whether the "base" overlay is shown, and its style. Immutable by convention: changes go through copyWith.
struct BaseOverlayState : OverlayStyleFields {
    /// Whether the main window counts the "base" overlay as shown.
    bool isVisible = false;

    BaseOverlayState()
        : OverlayStyleFields(defaultStyle())
    {
    }

    /// The fields to change; a missing one keeps its value.
    struct Changes {
        std::optional<bool> isVisible {};
        std::optional<QString> fontFamily {};
        std::optional<double> fontSize {};
        std::optional<QString> color {};
        std::optional<double> opacity {};
    };

    BaseOverlayState copyWith(const Changes& changes) const
    {
        BaseOverlayState next = *this;
        applyChange(next.isVisible, changes.isVisible);
        next.applyStyleChanges(changes);
        return next;
    }

    /// "Roboto", 44.0, "#F59E0B", 0.75.
    static OverlayStyle defaultStyle() { return *OverlayStyle::defaultFor(AppConstants::baseKind); }

    friend bool operator==(const BaseOverlayState&, const BaseOverlayState&) = default;
};

} // namespace zq
