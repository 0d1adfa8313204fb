#pragma once

#include "overlay/time_column.h"
#include "overlay/widgets/overlay_view.h"

namespace zq::ui {

/// The countdown: "MM:SS" of "remainingSeconds", in the theme's error red while 1 to 10 seconds remain or when
/// "status" is "finished", and under it a bar that shows remaining / "durationSeconds" (only when the
/// duration is above 0). Scaled down to fit, never up.
class TimerOverlay final : public OverlayView {
public:
    using OverlayView::OverlayView;


    void setPayload(const nlohmann::ordered_json& payload) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimeColumn column() const;

    nlohmann::ordered_json m_payload = nlohmann::ordered_json::object();
};

} // namespace zq::ui
