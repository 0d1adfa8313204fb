/*
 * In-memory desktop behind OverlayServiceCore. The core's overlay rules run unchanged, while every
 * native step is answered from a map of scripted windows, a cursor and a monitor list. Each public
 * override records the call and then delegates to the core. Each native override first passes
 * through enter, which counts the step and throws any scripted failure. Handles come from a
 * counter, so a removed handle never comes back.
 */
#include "fake_overlay_service.h"

#include "core/utils/log.h"

#include <stdexcept>

namespace zq::platform {

namespace {
    LogHook qtLog()
    {
        return [](const std::string& line) { zq::logLine(QString::fromStdString(line)); };
    }
}

// A null log hook is replaced by qtLog, so the core is always given a sink.
FakeOverlayService::FakeOverlayService(MonotonicClock clock, LogHook log)
    : OverlayServiceCore("[FakeOverlayService]", std::move(clock), log ? std::move(log) : qtLog())
{
}

NativeHandle FakeOverlayService::addWindow(const std::string& title, NativeRect rect)
{
    // Post-increment: the first window gets 1 and the second gets 2. Handle 0 is never issued, and
    // nativeFindWindow returns 0 for "not found".
    const NativeHandle handle = m_nextHandle++;
    m_windows[handle] = Window { title, rect };
    return handle;
}

void FakeOverlayService::removeWindow(NativeHandle handle) { m_windows.erase(handle); }

std::optional<FakeOverlayService::Window> FakeOverlayService::window(NativeHandle handle) const
{
    const auto it = m_windows.find(handle);
    if (it == m_windows.end())
        return std::nullopt;
    return it->second;
}

std::optional<NativeHandle> FakeOverlayService::findByTitle(const std::string& title) const
{
    // std::map iterates by ascending handle, so among windows sharing a title the oldest (lowest
    // handle) is returned.
    for (const auto& [handle, w] : m_windows) {
        if (w.title == title)
            return handle;
    }
    return std::nullopt;
}

void FakeOverlayService::failStep(Step step, std::string error) { m_failures[step] = std::move(error); }

int FakeOverlayService::stepCount(Step step) const
{
    const auto it = m_stepCounts.find(step);
    return it == m_stepCounts.end() ? 0 : it->second;
}

void FakeOverlayService::record(std::string operation, std::string title)
{
    Call call;
    call.operation = std::move(operation);
    call.title = std::move(title);
    record(std::move(call));
}

void FakeOverlayService::record(Call call)
{
    // resize() calls invalidateCache() internally; only the outer call is the caller's.
    if (!m_inInterfaceCall)
        m_calls.push_back(std::move(call));
}

bool FakeOverlayService::preConfigureOverlay(const std::string& title)
{
    record("preConfigureOverlay", title);
    return OverlayServiceCore::preConfigureOverlay(title);
}

std::optional<OverlayRect> FakeOverlayService::getFrame(const std::string& title)
{
    record("getFrame", title);
    return OverlayServiceCore::getFrame(title);
}

void FakeOverlayService::beginDrag(const std::string& title)
{
    record("beginDrag", title);
    OverlayServiceCore::beginDrag(title);
}

void FakeOverlayService::updateDrag()
{
    record("updateDrag");
    OverlayServiceCore::updateDrag();
}

void FakeOverlayService::endDrag()
{
    record("endDrag");
    OverlayServiceCore::endDrag();
}

void FakeOverlayService::resize(const std::string& title, bool keepSquare, double dx, double dy)
{
    record({ "resize", title, keepSquare, dx, dy, std::nullopt });
    // The flag is raised only around the core call, so the resize itself stays recorded while any
    // invalidateCache the core makes inside it is dropped by record.
    m_inInterfaceCall = true;
    OverlayServiceCore::resize(title, keepSquare, dx, dy);
    m_inInterfaceCall = false;
}

void FakeOverlayService::endResize()
{
    record("endResize");
    OverlayServiceCore::endResize();
}

bool FakeOverlayService::isRectOnScreen(const OverlayRect& rect)
{
    // isRectOnScreen has no title; its rectangle goes into the Call's rect field instead.
    record({ "isRectOnScreen", {}, false, 0, 0, rect });
    return OverlayServiceCore::isRectOnScreen(rect);
}

void FakeOverlayService::invalidateCache(const std::string& title)
{
    record("invalidateCache", title);
    OverlayServiceCore::invalidateCache(title);
}

void FakeOverlayService::enter(Step step)
{
    // The count rises before the failure check, so failed runs are counted too. A scripted failure
    // keeps firing until clearFailures.
    ++m_stepCounts[step];
    if (const auto it = m_failures.find(step); it != m_failures.end())
        throw std::runtime_error(it->second);
}

FakeOverlayService::Window& FakeOverlayService::live(NativeHandle handle)
{
    const auto it = m_windows.find(handle);
    // An unknown or removed handle throws std::runtime_error naming it, e.g. "no window 3".
    if (it == m_windows.end())
        throw std::runtime_error("no window " + std::to_string(handle));
    return it->second;
}

NativeHandle FakeOverlayService::nativeFindWindow(const std::string& title)
{
    enter(Step::FindWindow);
    // A missing title maps to 0, which is never a real handle since handles start at 1.
    return findByTitle(title).value_or(0);
}

bool FakeOverlayService::nativeIsWindow(NativeHandle handle)
{
    enter(Step::IsWindow);
    // A removed window's handle stops being valid at once because its map entry is gone.
    return m_windows.count(handle) != 0;
}

void FakeOverlayService::nativeApplyOverlayStyle(NativeHandle handle)
{
    enter(Step::ApplyStyle);
    Window& w = live(handle);
    // styleCount counts every application, so a test can tell whether the style was applied again.
    w.styled = true;
    ++w.styleCount;
}

NativeRect FakeOverlayService::nativeWindowRect(NativeHandle handle)
{
    enter(Step::WindowRect);
    return live(handle).rect;
}

NativePoint FakeOverlayService::nativeCursorPos()
{
    enter(Step::CursorPos);
    return m_cursor;
}

void FakeOverlayService::nativeMoveWindow(NativeHandle handle, NativePoint topLeft, NativeSize size)
{
    enter(Step::MoveWindow);
    Window& w = live(handle);
    // Turns position and size into edge coordinates: top-left (10,20) with size 300 by 200 becomes
    // {10, 20, 310, 220}.
    w.rect = { topLeft.x, topLeft.y, topLeft.x + size.width, topLeft.y + size.height };
    ++w.moveCount;
}

bool FakeOverlayService::nativeRectOnMonitor(const NativeRect& rect)
{
    enter(Step::RectOnMonitor);
    // Uses overlay_rules::intersectsAny against the scripted monitor list, which by default holds
    // one 1920 by 1080 monitor at the origin.
    return overlay_rules::intersectsAny(rect, m_monitors);
}

} // namespace zq::platform
