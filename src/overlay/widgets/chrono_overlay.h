#pragma once

#include "overlay/time_column.h"
#include "overlay/widgets/overlay_view.h"

namespace zq::ui {

/// The stopwatch: "MM:SS" of "elapsedSeconds", in the theme's error red from 5999 seconds on. Scaled down to fit,
/// never up.
class ChronoOverlay final : public OverlayView {
public:
    using OverlayView::OverlayView;

    static constexpr qint64 alertSeconds = 5999;

    void setPayload(const nlohmann::ordered_json& payload) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimeColumn column() const;

    nlohmann::ordered_json m_payload = nlohmann::ordered_json::object();
};

} // namespace zq::ui
