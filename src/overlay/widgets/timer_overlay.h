#pragma once

#include "overlay/widgets/time_overlay.h"

namespace zq::ui {

/// The countdown: "MM:SS" of "remainingSeconds", in the theme's error red while 1 to 10 seconds remain or when
/// "status" is "finished", and under it a bar that shows remaining / "durationSeconds" (only when the
/// duration is above 0). Scaled down to fit, never up.
class TimerOverlay final : public TimeOverlay {
public:
    using TimeOverlay::TimeOverlay;

    Reading read(const nlohmann::ordered_json& payload) const override;
};

} // namespace zq::ui
