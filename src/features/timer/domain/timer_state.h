#pragma once

#include "features/common/overlay_style_fields.h"
#include "features/timer/domain/timer_status.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace zq {

/// The whole live state of the countdown. Immutable by convention: changes go through copyWith.
struct TimerState : OverlayStyleFields {
    /// The longest duration: 99:59.
    static constexpr int maxSeconds = 5999;

    /// 0 to maxSeconds.
    int durationSeconds = 300;
    /// 0 to durationSeconds.
    int remainingSeconds = 300;
    TimerStatus status = TimerStatus::idle;
    /// Whether the main window counts the "timer" overlay as shown.
    bool isOverlayVisible = false;
    /// Duration presets in seconds, ascending.
    QList<int> presets { 60, 180, 300, 600 };
    /// Seconds one extend adds, above 0.
    int extendSeconds = 60;
    bool soundEnabled = false;

    TimerState()
        : OverlayStyleFields(defaultStyle())
    {
    }

    /// The fields to change; a missing one keeps its value. Seconds are taken in 64 bits so that sums
    /// cannot wrap before the clamps.
    struct Changes {
        std::optional<qint64> durationSeconds {};
        std::optional<qint64> remainingSeconds {};
        std::optional<TimerStatus> status {};
        std::optional<bool> isOverlayVisible {};
        std::optional<QString> fontFamily {};
        std::optional<double> fontSize {};
        std::optional<QString> color {};
        std::optional<double> opacity {};
        std::optional<QList<int>> presets {};
        std::optional<int> extendSeconds {};
        std::optional<bool> soundEnabled {};
    };

    /// The copy with the changes; clamps the duration (given or present) to 0..maxSeconds, then the
    /// remaining seconds (given or present) to 0..that duration. No other field is checked.
    TimerState copyWith(const Changes& changes) const;

    /// The "timer" payload: "remainingSeconds", "durationSeconds", "status", "fontFamily", "fontSize" (real),
    /// "color", "opacity" (real), in this order.
    nlohmann::ordered_json toOverlayPayload() const;

    /// OverlayStyle::defaultFor("timer").
    static OverlayStyle defaultStyle();

    /// The short label of a number of seconds: "45s" under a minute, "5 min" for whole minutes, else
    /// "1:05" (minutes, ":" and two-digit seconds). A negative count reads as 0.
    static QString formatPresetLabel(qint64 seconds);

    friend bool operator==(const TimerState&, const TimerState&) = default;
};

} // namespace zq
