#pragma once

#include "shared/services/platform/common/overlay_service_core.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zq::platform {

/// An in-memory desktop behind the real overlay rules, for tests of the window service and the overlay
/// program. Windows, the cursor and the monitors are scripted; every public operation is recorded; any
/// native step can be made to fail. Logs as "[FakeOverlayService] <operation> error: ..." through zq::logLine
/// unless another log is given. The clock is injectable like the real services'.
class FakeOverlayService final : public OverlayServiceCore {
public:
    /// The native steps that can be made to fail.
    enum class Step { FindWindow, IsWindow, ApplyStyle, WindowRect, CursorPos, MoveWindow, RectOnMonitor };

    /// One public operation as it was called.
    struct Call {
        std::string operation; // "preConfigureOverlay", "getFrame", ..., "invalidateCache"
        std::string title; // empty for operations without one
        bool keepSquare = false; // resize
        double dx = 0; // resize
        double dy = 0; // resize
        std::optional<OverlayRect> rect; // isRectOnScreen
    };

    struct Window {
        std::string title;
        NativeRect rect;
        bool styled = false;
        int styleCount = 0;
        int moveCount = 0;
    };

    explicit FakeOverlayService(MonotonicClock clock = {}, LogHook log = {});

    /// Adds a window (a title may be shared, as with real windows; lookups take the oldest) and answers its
    /// handle (1, 2, 3…, never reused).
    NativeHandle addWindow(const std::string& title, NativeRect rect);
    /// Destroys a window; its handle stays invalid.
    void removeWindow(NativeHandle handle);
    /// The live window, or nothing once removed.
    std::optional<Window> window(NativeHandle handle) const;
    /// The live window with this title, or nothing.
    std::optional<NativeHandle> findByTitle(const std::string& title) const;

    void setCursor(NativePoint position) { m_cursor = position; }
    /// Monitors for the on-screen test; initially one of 1920 by 1080 at the origin.
    void setMonitors(std::vector<NativeRect> monitors) { m_monitors = std::move(monitors); }

    /// Makes a native step throw std::runtime_error(error) at every call until cleared.
    void failStep(Step step, std::string error);
    void clearFailures() { m_failures.clear(); }

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    /// How often a native step ran (failed runs included).
    int stepCount(Step step) const;

    bool preConfigureOverlay(const std::string& title) override;
    std::optional<OverlayRect> getFrame(const std::string& title) override;
    void beginDrag(const std::string& title) override;
    void updateDrag() override;
    void endDrag() override;
    void resize(const std::string& title, bool keepSquare, double dx, double dy) override;
    void endResize() override;
    bool isRectOnScreen(const OverlayRect& rect) override;
    void invalidateCache(const std::string& title) override;

protected:
    NativeHandle nativeFindWindow(const std::string& title) override;
    bool nativeIsWindow(NativeHandle handle) override;
    void nativeApplyOverlayStyle(NativeHandle handle) override;
    NativeRect nativeWindowRect(NativeHandle handle) override;
    NativePoint nativeCursorPos() override;
    void nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size) override;
    bool nativeRectOnMonitor(const NativeRect& rect) override;

private:
    void enter(Step step);
    Window& live(NativeHandle handle);
    void record(Call call);
    void record(std::string operation, std::string title = {});

    std::map<NativeHandle, Window> m_windows;
    NativeHandle m_nextHandle = 1;
    NativePoint m_cursor;
    std::vector<NativeRect> m_monitors { { 0, 0, 1920, 1080 } };
    std::map<Step, std::string> m_failures;
    std::map<Step, int> m_stepCounts;
    std::vector<Call> m_calls;
    bool m_inInterfaceCall = false;
};

} // namespace zq::platform
