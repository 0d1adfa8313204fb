#pragma once

#include "overlay/widgets/time_overlay.h"

namespace zq::ui {

/// The stopwatch: "MM:SS" of "elapsedSeconds", in the theme's error red from 5999 seconds on. Scaled down to fit,
/// never up.
class ChronoOverlay final : public TimeOverlay {
public:
    using TimeOverlay::TimeOverlay;

    static constexpr qint64 alertSeconds = 5999;

    Reading read(const nlohmann::ordered_json& payload) const override;
};

} // namespace zq::ui
