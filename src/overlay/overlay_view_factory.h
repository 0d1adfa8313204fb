#pragma once

#include "overlay/widgets/overlay_view.h"

#include <QString>

#include <memory>

namespace zq::ui {

/// The view of an overlay kind: "message", "timer", "chrono", "base", "diagram"; any other kind gets the
/// "Overlay: <kind>" placeholder. May throw; the overlay program then shows an empty view.
std::unique_ptr<OverlayView> createOverlayView(const QString& kind);

} // namespace zq::ui
