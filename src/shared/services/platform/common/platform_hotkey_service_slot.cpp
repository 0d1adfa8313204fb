/*
 * Holds the process's one hotkey service in a function-local static. Replacing it destroys the
 * previous service.
 */
#include "shared/services/platform/platform_hotkey_service.h"

namespace zq::platform {

namespace {
    std::unique_ptr<PlatformHotkeyService>& slot()
    {
        static std::unique_ptr<PlatformHotkeyService> service;
        return service;
    }
}

PlatformHotkeyService* platformHotkeyService() { return slot().get(); }

PlatformHotkeyService* setPlatformHotkeyService(std::unique_ptr<PlatformHotkeyService> service)
{
    slot() = std::move(service);
    return slot().get();
}

} // namespace zq::platform
