#include "overlay/overlay_view_factory.h"

#include "overlay/placeholder_overlay.h"
#include "overlay/widgets/base_overlay.h"
#include "overlay/widgets/chrono_overlay.h"
#include "overlay/widgets/diagram_overlay.h"
#include "overlay/widgets/message_overlay.h"
#include "overlay/widgets/timer_overlay.h"

namespace zq::ui {

std::unique_ptr<OverlayView> createOverlayView(const QString& kind)
{
    if (kind == QLatin1String("message"))
        return std::make_unique<MessageOverlay>();
    if (kind == QLatin1String("timer"))
        return std::make_unique<TimerOverlay>();
    if (kind == QLatin1String("chrono"))
        return std::make_unique<ChronoOverlay>();
    if (kind == QLatin1String("base"))
        return std::make_unique<BaseOverlay>();
    if (kind == QLatin1String("diagram"))
        return std::make_unique<DiagramOverlay>();
    return std::make_unique<PlaceholderOverlay>(kind);
}

} // namespace zq::ui
