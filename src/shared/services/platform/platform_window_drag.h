#pragma once

// Standard C++ only: the Win32 implementation is built without Qt.

#include "shared/services/platform/platform_overlay_service.h"

#include <memory>
#include <optional>

namespace zq::platform {

/// A window rectangle in native pixels: the top left corner and the size.
struct NativeWindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// What handing a window move or resize to the system needs beyond Qt: the pointer's buttons as the system
/// holds them now (a release already made may still wait in this process's queue), a window placed before
/// Qt's own record of it changes, and a handed move or resize dropped.
class PlatformWindowDrag {
public:
    virtual ~PlatformWindowDrag() = default;

    /// Whether the primary button (the left one, unless the system swaps them) is held; nothing when the
    /// system cannot tell, e.g. when the windows are not drawn through it.
    virtual std::optional<bool> isPrimaryButtonDown() = 0;

    /// Asks the system to give the native top-level window this rectangle at once, leaving Qt to learn of it
    /// from the system: the resize Qt hands over right after places the pointer by the window's position in
    /// Qt's record. False where Qt's own call serves as well, or when it cannot be asked.
    virtual bool placeAheadOfQt(NativeHandle window, const NativeWindowRect& rect) = 0;

    /// Tells the window manager to drop a move or resize of the window it took up after the button went up
    /// (a release made before it took the pointer never reaches it); one that ended already stays as it is.
    /// Nothing where the system's own move or resize sees the button itself (Windows).
    virtual void cancelHandedDrag(NativeHandle window) = 0;
};

/// The process's one: PlatformFactory's until another is set; bound to nothing native until first asked.
PlatformWindowDrag& platformWindowDrag();
/// Replaces the process's one (tests); null brings a new one of PlatformFactory's back.
void setPlatformWindowDrag(std::unique_ptr<PlatformWindowDrag> drag);

} // namespace zq::platform
