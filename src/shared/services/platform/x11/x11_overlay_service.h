#pragma once

#include "shared/services/platform/common/overlay_service_core.h"

#include <memory>
#include <string>
#include <vector>

namespace zq::platform {

/// The overlay service on Linux/X11, through Xlib on a connection of its own (opened on first use, so a
/// missing display makes each operation fail with its log line). A handle is the X window id of the client
/// window whose _NET_WM_NAME is exactly the title, found across processes through _NET_CLIENT_LIST and the
/// window tree (which also finds windows that were never mapped). Frames are outer rectangles: the client
/// area in root coordinates plus its border and the window manager's _NET_FRAME_EXTENTS.
/// Styling: no decorations (Motif hints), window type utility, skip taskbar and pager, above others.
/// The on-screen test asks whether the frame meets one of the monitors RandR lists, so that a frame in a part
/// of the root window no monitor shows (beside the smaller of two monitors of different sizes) counts as off
/// screen. Where the server has no RandR 1.5 (or lists no monitor) the root window stands in for the monitors.
class X11OverlayService final : public OverlayServiceCore {
public:
    /// displayName empty: $DISPLAY. An empty log writes through the process-wide platformLog hook.
    explicit X11OverlayService(std::string displayName = {}, MonotonicClock clock = {}, LogHook log = {});
    ~X11OverlayService() override;

    /// The rectangles the on-screen test takes for the monitors, in root coordinates: RandR's active monitors,
    /// else the root window's rectangle. Throws when the display cannot be opened or a request fails.
    std::vector<NativeRect> monitors();

protected:
    NativeHandle nativeFindWindow(const std::string& title) override;
    bool nativeIsWindow(NativeHandle handle) override;
    void nativeApplyOverlayStyle(NativeHandle handle) override;
    NativeRect nativeWindowRect(NativeHandle handle) override;
    NativePoint nativeCursorPos() override;
    void nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size) override;
    bool nativeRectOnMonitor(const NativeRect& rect) override;

private:
    struct Connection;
    Connection& connection();

    std::string m_displayName;
    std::unique_ptr<Connection> m_connection;
};

} // namespace zq::platform
