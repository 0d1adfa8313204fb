#pragma once

#include "overlay/widgets/overlay_view.h"

namespace zq::ui {

/// Takes the place of a view that failed while it was built: draws nothing and asks for no size.
class EmptyOverlay final : public OverlayView {
public:
    using OverlayView::OverlayView;

    void setPayload(const nlohmann::ordered_json&) override { }
    QSize sizeHint() const override { return { 0, 0 }; }
};

} // namespace zq::ui
