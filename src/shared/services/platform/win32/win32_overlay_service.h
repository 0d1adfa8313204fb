#pragma once

#include "shared/services/platform/common/overlay_service_core.h"

#include <memory>

namespace zq::platform {

/// The overlay service on Windows: user32 and dwmapi entry points, each bound by name on first use.
/// A library or entry point that cannot be bound makes each operation that needs it fail with its log line
/// ("[Win32OverlayService] <operation> error: ..."), now and at later calls. SetWindowCompositionAttribute is
/// optional: looked up once, and when absent the transparent composition is skipped without a log line.
class Win32OverlayService final : public OverlayServiceCore {
public:
    /// An empty log writes through the process-wide platformLog hook.
    explicit Win32OverlayService(MonotonicClock clock = {}, LogHook log = {});
    ~Win32OverlayService() override;

protected:
    NativeHandle nativeFindWindow(const std::string& title) override;
    bool nativeIsWindow(NativeHandle handle) override;
    void nativeApplyOverlayStyle(NativeHandle handle) override;
    NativeRect nativeWindowRect(NativeHandle handle) override;
    NativePoint nativeCursorPos() override;
    void nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size) override;
    bool nativeRectOnMonitor(const NativeRect& rect) override;

private:
    struct Api;
    std::unique_ptr<Api> m_api;
};

} // namespace zq::platform
