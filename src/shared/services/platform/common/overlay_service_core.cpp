/*
 * Implements the shared overlay operations on top of the subclass's native primitives. Each public
 * call finds the window through a title cache that rechecks whether the window still exists, then
 * does its work. On any exception it logs one tagged line and returns its neutral value. Drag and
 * resize each keep their own state and StepThrottle. Drag updates that come too soon are dropped,
 * while resize movement is added up until the next allowed step. beginDrag must come before
 * updateDrag, and endDrag and endResize clear the state so the next step applies at once.
 */
#include "shared/services/platform/common/overlay_service_core.h"

#include <exception>
#include <tuple>

namespace zq::platform {

// An empty log falls back to a lambda that calls platformLog, so m_log can always be called. Both
// stopwatches share the same clock.
OverlayServiceCore::OverlayServiceCore(std::string tag, MonotonicClock clock, LogHook log)
    : m_tag(std::move(tag))
    , m_log(log ? std::move(log) : LogHook([](const std::string& line) { platformLog(line); }))
    , m_dragStopwatch(clock)
    , m_resizeStopwatch(clock)
{
}

// Call this only inside a catch handler: the bare rethrow recovers the active exception to read
// its message, and with no active exception it would terminate.
void OverlayServiceCore::logCurrentError(const char* operation) const
{
    std::string error;
    try {
        throw;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    try {
        m_log(overlay_rules::errorLine(m_tag, operation, error));
    } catch (...) {
        // A failing log sink must not turn a handled failure into an escaping one.
    }
}

// A cached handle is reused only while nativeIsWindow confirms it. A dead handle, or a check that
// throws, drops the entry and searches again. A zero result is never cached, so a missing window
// is looked up on every call.
NativeHandle OverlayServiceCore::findWindowCached(const std::string& title)
{
    if (const auto it = m_hwndCache.find(title); it != m_hwndCache.end()) {
        bool alive = false;
        if (it->second != 0) {
            try {
                alive = nativeIsWindow(it->second);
            } catch (...) {
                alive = false;
            }
        }
        if (alive)
            return it->second;
        m_hwndCache.erase(it);
    }
    const NativeHandle handle = nativeFindWindow(title);
    if (handle != 0)
        m_hwndCache[title] = handle;
    return handle;
}

void OverlayServiceCore::invalidateCache(const std::string& title) { m_hwndCache.erase(title); }

bool OverlayServiceCore::preConfigureOverlay(const std::string& title)
{
    try {
        const NativeHandle handle = findWindowCached(title);
        if (handle == 0)
            return false;
        nativeApplyOverlayStyle(handle);
        return true;
    } catch (...) {
        logCurrentError("preConfigureOverlay");
        return false;
    }
}

std::optional<OverlayRect> OverlayServiceCore::getFrame(const std::string& title)
{
    try {
        const NativeHandle handle = findWindowCached(title);
        if (handle == 0)
            return std::nullopt;
        const NativeRect r = nativeWindowRect(handle);
        return OverlayRect { static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
            static_cast<double>(r.bottom) };
    } catch (...) {
        logCurrentError("getFrame");
        return std::nullopt;
    }
}

void OverlayServiceCore::beginDrag(const std::string& title)
{
    try {
        const NativeHandle handle = findWindowCached(title);
        if (handle == 0)
            return;
        const NativePoint cursor = nativeCursorPos();
        const NativeRect r = nativeWindowRect(handle);
        using overlay_rules::saturatingSub;
        // Stores the cursor's offset from the top left corner and the window size. Saturating
        // subtraction keeps extreme coordinates from overflowing.
        m_drag = { handle, saturatingSub(cursor.x, r.left), saturatingSub(cursor.y, r.top),
            saturatingSub(r.right, r.left), saturatingSub(r.bottom, r.top) };
    } catch (...) {
        logCurrentError("beginDrag");
    }
}

void OverlayServiceCore::updateDrag()
{
    if (m_drag.handle == 0)
        return;
    // Dropped updates are not queued. The next allowed step reads the cursor afresh, so the window
    // catches up.
    if (!m_dragStopwatch.tryStep())
        return;
    try {
        // A window that has vanished ends the drag silently, without a log line.
        if (!nativeIsWindow(m_drag.handle)) {
            m_drag.handle = 0;
            return;
        }
        const NativePoint cursor = nativeCursorPos();
        using overlay_rules::saturatingSub;
        nativeMoveWindow(m_drag.handle,
            { saturatingSub(cursor.x, m_drag.offsetX), saturatingSub(cursor.y, m_drag.offsetY) },
            { m_drag.width, m_drag.height });
    } catch (...) {
        logCurrentError("updateDrag");
        m_drag.handle = 0;
    }
}

void OverlayServiceCore::endDrag()
{
    m_drag.handle = 0;
    m_dragStopwatch.stop();
}

void OverlayServiceCore::resize(const std::string& title, bool keepSquare, double dx, double dy)
{
    // Switching titles discards the previous title's pending movement. For example, dx 5 for title
    // A and then dx 3 for title B leaves 3 pending.
    if (m_resizeTitle != title) {
        m_resizeDx = 0;
        m_resizeDy = 0;
        m_resizeTitle = title;
    }
    m_resizeDx += dx;
    m_resizeDy += dy;
    // A throttled call keeps its movement added up for the next allowed step.
    if (!m_resizeStopwatch.tryStep())
        return;
    double takenX = m_resizeDx;
    double takenY = m_resizeDy;
    m_resizeDx = 0;
    m_resizeDy = 0;
    // For example, (-7, 4) becomes (-7, -7), while (5, -5) becomes (-5, -5), because the
    // horizontal value wins only when it is strictly larger.
    if (keepSquare)
        std::tie(takenX, takenY) = overlay_rules::keepSquareMovement(takenX, takenY);
    try {
        const NativeHandle handle = findWindowCached(title);
        if (handle == 0)
            return;
        if (!nativeIsWindow(handle)) {
            // A stale cached handle is dropped, and this step's movement, already taken, is lost.
            invalidateCache(title);
            return;
        }
        const NativeRect r = nativeWindowRect(handle);
        using overlay_rules::saturatingSub;
        const NativeSize size = overlay_rules::resizedSize(
            { saturatingSub(r.right, r.left), saturatingSub(r.bottom, r.top) }, takenX, takenY, keepSquare);
        // The top left corner stays where it was; only the size changes.
        nativeMoveWindow(handle, { r.left, r.top }, size);
    } catch (...) {
        logCurrentError("resize");
    }
}

void OverlayServiceCore::endResize()
{
    m_resizeDx = 0;
    m_resizeDy = 0;
    m_resizeTitle.reset();
    m_resizeStopwatch.stop();
}

bool OverlayServiceCore::isRectOnScreen(const OverlayRect& rect)
{
    try {
        return nativeRectOnMonitor(overlay_rules::roundRect(rect));
    } catch (...) {
        logCurrentError("isRectOnScreen");
        // A failed test counts as on screen, for example when roundRect throws on a non-finite
        // coordinate.
        return true;
    }
}

} // namespace zq::platform
