#pragma once

#include "shared/services/platform/common/overlay_rules.h"
#include "shared/services/platform/common/platform_log.h"
#include "shared/services/platform/common/step_throttle.h"
#include "shared/services/platform/platform_overlay_service.h"

#include <map>
#include <optional>
#include <string>

namespace zq::platform {

/// The OS-independent half of an overlay service: the title-to-handle cache, the drag and resize state with
/// their throttles, keep-square, size clamps, rounding and the log lines. An implementation supplies the
/// native primitives below; each may throw, and the public operation that called it logs the error as
/// "<tag> <operation> error: <what()>" and answers its neutral value.
class OverlayServiceCore : public PlatformOverlayService {
public:
    OverlayServiceCore(const OverlayServiceCore&) = delete;
    OverlayServiceCore& operator=(const OverlayServiceCore&) = delete;

    bool preConfigureOverlay(const std::string& title) override;
    std::optional<OverlayRect> getFrame(const std::string& title) override;
    void beginDrag(const std::string& title) override;
    void updateDrag() override;
    void endDrag() override;
    void resize(const std::string& title, bool keepSquare, double dx, double dy) override;
    void endResize() override;
    bool isRectOnScreen(const OverlayRect& rect) override;
    void invalidateCache(const std::string& title) override;

    /// The window currently dragged, 0 when no drag runs.
    NativeHandle draggedWindow() const { return m_drag.handle; }

protected:
    /// tag: "[Win32OverlayService]" and the like. An empty clock means steady_clock; an empty log means
    /// the process-wide platformLog hook.
    OverlayServiceCore(std::string tag, MonotonicClock clock, LogHook log);

    /// The window whose title is exactly `title`, 0 when none.
    virtual NativeHandle nativeFindWindow(const std::string& title) = 0;
    /// Whether the handle still names a window.
    virtual bool nativeIsWindow(NativeHandle handle) = 0;
    /// Gives the window the overlay style.
    virtual void nativeApplyOverlayStyle(NativeHandle handle) = 0;
    /// The window's outer rectangle in screen pixels.
    virtual NativeRect nativeWindowRect(NativeHandle handle) = 0;
    virtual NativePoint nativeCursorPos() = 0;
    /// Places the window's outer rectangle at topLeft with the given outer size.
    virtual void nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size) = 0;
    /// Whether the rectangle meets a monitor.
    virtual bool nativeRectOnMonitor(const NativeRect& rect) = 0;

private:
    NativeHandle findWindowCached(const std::string& title);
    void logCurrentError(const char* operation) const;

    struct DragState {
        NativeHandle handle = 0;
        std::int64_t offsetX = 0;
        std::int64_t offsetY = 0;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };

    std::string m_tag;
    LogHook m_log;
    std::map<std::string, NativeHandle> m_hwndCache;
    DragState m_drag;
    StepThrottle m_dragStopwatch;
    double m_resizeDx = 0;
    double m_resizeDy = 0;
    std::optional<std::string> m_resizeTitle;
    StepThrottle m_resizeStopwatch;
};

} // namespace zq::platform
