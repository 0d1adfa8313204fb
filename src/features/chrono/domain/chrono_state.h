#pragma once

#include "features/chrono/domain/chrono_status.h"
#include "features/common/overlay_style_fields.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq {

/// The whole live state of the stopwatch. Immutable by convention: changes go through copyWith.
struct ChronoState : OverlayStyleFields {
    /// The highest reading: 99:59.
    static constexpr int maxSeconds = 5999;

    /// 0 to maxSeconds.
    int elapsedSeconds = 0;
    ChronoStatus status = ChronoStatus::idle;
    /// Whether the main window counts the "chrono" overlay as shown.
    bool isOverlayVisible = false;

    ChronoState()
        : OverlayStyleFields(defaultStyle())
    {
    }

    /// The fields to change; a missing one keeps its value.
    struct Changes {
        std::optional<qint64> elapsedSeconds {};
        std::optional<ChronoStatus> status {};
        std::optional<bool> isOverlayVisible {};
        std::optional<QString> fontFamily {};
        std::optional<double> fontSize {};
        std::optional<QString> color {};
        std::optional<double> opacity {};
    };

    /// The copy with the changes; the elapsed seconds clamped to 0..maxSeconds.
    ChronoState copyWith(const Changes& changes) const;

    /// formatMmSs(elapsedSeconds), "99:59" at the top.
    QString formattedTime() const;

    /// The "chrono" payload: "elapsedSeconds", "status", "fontFamily", "fontSize" (real), "color",
    /// "opacity" (real), in this order.
    nlohmann::ordered_json toOverlayPayload() const;

    /// OverlayStyle::defaultFor("chrono").
    static OverlayStyle defaultStyle();

    friend bool operator==(const ChronoState&, const ChronoState&) = default;
};

} // namespace zq
