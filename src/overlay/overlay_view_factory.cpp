/*
 * Maps an overlay kind string to a newly allocated view by comparing it with the kind constants in
 * turn. The first match wins, and any unmatched kind, the empty one included, falls through to a
 * placeholder.
 */
#include "overlay/overlay_view_factory.h"

#include "core/constants/app_constants.h"
#include "overlay/placeholder_overlay.h"
#include "overlay/widgets/base_overlay.h"
#include "overlay/widgets/chrono_overlay.h"
#include "overlay/widgets/diagram_overlay.h"
#include "overlay/widgets/message_overlay.h"
#include "overlay/widgets/timer_overlay.h"

namespace zq::ui {

std::unique_ptr<OverlayView> createOverlayView(const QString& kind)
{
    if (kind == zq::AppConstants::messageKind)
        return std::make_unique<MessageOverlay>();
    if (kind == zq::AppConstants::timerKind)
        return std::make_unique<TimerOverlay>();
    if (kind == zq::AppConstants::chronoKind)
        return std::make_unique<ChronoOverlay>();
    if (kind == zq::AppConstants::baseKind)
        return std::make_unique<BaseOverlay>();
    if (kind == zq::AppConstants::diagramKind)
        return std::make_unique<DiagramOverlay>();
    // The placeholder keeps the unmatched kind so that its text shows which kind had no view.
    return std::make_unique<PlaceholderOverlay>(kind);
}

} // namespace zq::ui
