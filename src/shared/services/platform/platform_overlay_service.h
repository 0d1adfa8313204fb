#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zq::platform {

/// A native window: the HWND on Windows, the X window id on X11; 0 means none.
using NativeHandle = std::int64_t;

/// A window rectangle in screen pixels (edges; width = right - left).
struct OverlayRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }

    friend bool operator==(const OverlayRect&, const OverlayRect&) = default;
};

/// Works on native top-level windows known only by their exact title (UTF-8), in this process or another.
/// Every operation catches its own native failures, writes one log line
/// ("[<Service>] <operation> error: <error>") and answers a neutral value; nothing throws.
/// A title that no window has is no failure and logs nothing. Calls come from one thread (the GUI thread).
class PlatformOverlayService {
public:
    virtual ~PlatformOverlayService() = default;

    /// Finds the window and gives it the overlay style (frameless, tool/utility window without taskbar
    /// entry, above other windows). True when found and styled; false when not found or on failure.
    virtual bool preConfigureOverlay(const std::string& title) = 0;

    /// The window's outer rectangle, or nothing when no window has the title or on failure.
    virtual std::optional<OverlayRect> getFrame(const std::string& title) = 0;

    /// Remembers the window, the cursor's offset from its top left corner and its size.
    /// Not found: nothing happens. On failure the previous drag state stays.
    virtual void beginDrag(const std::string& title) = 0;

    /// Moves the dragged window so that it follows the cursor at the remembered offset, size unchanged.
    /// Steps closer than 16 ms to the previous applied step are dropped (the next applied one catches up).
    /// Without a drag, or once the window is gone, it does nothing; a failure ends the drag.
    virtual void updateDrag() = 0;

    /// Ends the drag; the first update of the next drag moves at once.
    virtual void endDrag() = 0;

    /// Adds pointer movement (dx, dy, pixels) to the window's size with the top left corner fixed.
    /// Movement is accumulated and applied at most once per 16 ms; width is clamped to 200..3000, height
    /// to 80..2000; with keepSquare the larger movement (sign kept) drives both sides and the side is
    /// clamped to 200..2000. A call for another title drops the previous title's pending movement.
    virtual void resize(const std::string& title, bool keepSquare, double dx, double dy) = 0;

    /// Drops pending resize movement and ends the resize; the next resize step applies at once.
    virtual void endResize() = 0;

    /// True when the rectangle (edges rounded half away from zero) meets a monitor, and also when the
    /// test itself fails (e.g. a coordinate that is not finite, logged); false otherwise.
    virtual bool isRectOnScreen(const OverlayRect& rect) = 0;

    /// Forgets the cached native window of a title.
    virtual void invalidateCache(const std::string& title) = 0;
};

/// The process's one overlay service; the entry routine fills it before any window program runs.
inline std::unique_ptr<PlatformOverlayService> platformOverlayService;

} // namespace zq::platform
