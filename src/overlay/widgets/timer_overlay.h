#pragma once

#include "overlay/widgets/time_overlay.h"

namespace zq::ui {

/// The countdown: "MM:SS" of "remainingSeconds", red (0xFFEF4444) while 1 to 10 seconds remain or when
/// "status" is "finished", and under it a bar that shows remaining / "durationSeconds" (only when the
/// duration is above 0). Scaled down to fit, never up.
class TimerOverlay final : public TimeOverlay {
public:
    using TimeOverlay::TimeOverlay;

    static constexpr QRgb alertColor = 0xFFEF4444;

protected:
    Reading read(const nlohmann::ordered_json& payload) const override;
};

} // namespace zq::ui
