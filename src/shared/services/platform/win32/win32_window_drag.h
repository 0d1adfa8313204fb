#pragma once

#include "shared/services/platform/platform_window_drag.h"

namespace zq::platform {

/// Reads the primary button's key state as the system has it now (GetAsyncKeyState, not the thread's
/// message-queue view), through user32 bound by name on first use; nothing when that cannot be bound. Places
/// nothing: Qt moves a window at once here, and the system's resize starts from the window as it then is.
class Win32WindowDrag final : public PlatformWindowDrag {
public:
    Win32WindowDrag();
    ~Win32WindowDrag() override;
    Win32WindowDrag(const Win32WindowDrag&) = delete;
    Win32WindowDrag& operator=(const Win32WindowDrag&) = delete;

    std::optional<bool> isPrimaryButtonDown() override;
    bool placeAheadOfQt(NativeHandle, const NativeWindowRect&) override { return false; }
    void cancelHandedDrag(NativeHandle) override { }

private:
    struct Api;
    std::unique_ptr<Api> m_api;
};

} // namespace zq::platform
