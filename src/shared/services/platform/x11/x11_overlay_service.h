#pragma once

#include "shared/services/platform/common/overlay_service_core.h"

#include <memory>
#include <string>

namespace zq::platform {

/// The overlay service on Linux/X11, through Xlib on a connection of its own (opened on first use, so a
/// missing display makes each operation fail with its log line). A handle is the X window id of the client
/// window whose _NET_WM_NAME is exactly the title, found across processes through _NET_CLIENT_LIST and the
/// window tree (which also finds windows that were never mapped). Frames are outer rectangles: the client
/// area in root coordinates plus its border and the window manager's _NET_FRAME_EXTENTS.
/// Styling: no decorations (Motif hints), window type utility, skip taskbar and pager, above others.
/// The on-screen test intersects with the root window's rectangle: the stack has no RandR or Xinerama, and
/// the root window spans every monitor of the screen.
class X11OverlayService final : public OverlayServiceCore {
public:
    /// displayName empty: $DISPLAY. An empty log writes through zq::logLine.
    explicit X11OverlayService(std::string displayName = {}, MonotonicClock clock = {}, LogHook log = {});
    ~X11OverlayService() override;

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
