/*
 * Keeps the process's window-drag object, created from PlatformFactory on first access.
 * setPlatformWindowDrag replaces it, and after a null replacement the next access creates a new
 * one.
 */
#include "shared/services/platform/platform_factory.h"
#include "shared/services/platform/platform_window_drag.h"

#include <utility>

namespace zq::platform {

namespace {
    std::unique_ptr<PlatformWindowDrag>& windowDragSlot()
    {
        static std::unique_ptr<PlatformWindowDrag> drag;
        return drag;
    }
}

PlatformWindowDrag& platformWindowDrag()
{
    if (!windowDragSlot())
        windowDragSlot() = PlatformFactory::windowDrag();
    return *windowDragSlot();
}

void setPlatformWindowDrag(std::unique_ptr<PlatformWindowDrag> drag) { windowDragSlot() = std::move(drag); }

} // namespace zq::platform
