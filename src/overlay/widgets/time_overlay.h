#pragma once

#include "overlay/widgets/overlay_view.h"

#include <QRgb>

#include <optional>

namespace zq::ui {

struct TimeColumn;

/// A view that shows one time of its payload as "MM:SS" in a TimeColumn: in the payload's text style, or in
/// an alert colour when the view's own rule says so, with an optional bar under it. Scaled down to fit,
/// never up. A new payload repaints only the column.
class TimeOverlay : public OverlayView {
public:
    using OverlayView::OverlayView;

    void setPayload(const nlohmann::ordered_json& payload) final;

    /// What a payload shows: its seconds, whether they show in the theme's error red instead of the style's
    /// colour, and the bar's filled share (none: no bar).
    struct Reading {
        qint64 seconds = 0;
        bool alert = false;
        std::optional<double> barFill;
    };

    /// Never throws: a payload comes from another process.
    virtual Reading read(const nlohmann::ordered_json& payload) const = 0;

protected:
    void paintEvent(QPaintEvent* event) final;

private:
    TimeColumn column() const;

    nlohmann::ordered_json m_payload = nlohmann::ordered_json::object();
};

} // namespace zq::ui
