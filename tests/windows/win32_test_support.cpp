/*
 * Helpers shared by the Win32 tests: a message pump that waits for a condition while dispatching
 * the thread's messages and counting the WM_TIMER messages it dispatched, a capture of the
 * platform log hook, synthesized key presses, and a window class whose windows accept any size up
 * to 8000. pumpPolls counts timer messages through the pump, and TestWindow uses the pump both to
 * wait for a window to show and to drain its destruction messages.
 */
#include "win32_test_support.h"

#include "shared/services/platform/common/platform_log.h"

namespace zq::win32test {

namespace {
    // Counts every WM_TIMER dispatched through pumpUntil and is never reset; callers work from the
    // difference to a value read earlier.
    std::size_t timerMessages = 0;
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The condition is tested before pumping and after each message, so the wait ends as soon
        // as it holds.
        if (condition())
            return true;
        MSG msg;
        bool dispatched = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (msg.message == WM_TIMER)
                ++timerMessages;
            dispatched = true;
            if (condition())
                return true;
        }
        const auto now = std::chrono::steady_clock::now();
        // At the deadline one last test decides the result; with a zero deadline the queue is
        // still drained once, which destroy relies on.
        if (now >= end)
            return condition();
        // Waits up to 5 ms for new input only when the queue was empty, so a busy queue is drained
        // without pauses.
        if (!dispatched)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

std::size_t dispatchedTimerMessages() { return timerMessages; }

LogCapture::LogCapture()
{
    // Replaces the process-wide log hook, so only one capture can collect at a time; the
    // destructor clears the hook before the captured this goes away.
    zq::platform::setLogHook([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() { zq::platform::setLogHook({}); }

bool sendKeys(const std::vector<WORD>& keys, bool up)
{
    std::vector<INPUT> inputs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        // Releases go in reverse order: keys {Ctrl, Shift, A} are pressed Ctrl, Shift, A and
        // released A, Shift, Ctrl.
        input.ki.wVk = up ? keys[keys.size() - 1 - i] : keys[i];
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    // True only if SendInput inserted every event.
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool sendKeys(std::initializer_list<WORD> keys, bool up) { return sendKeys(std::vector<WORD>(keys), up); }

// The high bit of GetAsyncKeyState is set while the key is down.
bool isKeyDown(int virtualKey) { return (static_cast<unsigned short>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0; }

bool pumpPolls(std::size_t count)
{
    // The target counts from the timer messages already dispatched, so only new ones count.
    const std::size_t target = dispatchedTimerMessages() + count;
    // Generous: a 50 ms timer on a loaded machine can run late, never this late.
    return pumpUntil(
        [&] { return dispatchedTimerMessages() >= target; }, std::chrono::milliseconds(5000 + 200 * count));
}

namespace {
    constexpr const wchar_t* className = L"ZqWin32LayerTestWindow";

    LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Lowering the minimum to 1 by 1 and raising the maximum to 8000 keeps the system from
        // clamping the sizes the tests set.
        if (message == WM_GETMINMAXINFO) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize = { 1, 1 };
            info->ptMaxTrackSize = { 8000, 8000 };
            info->ptMaxSize = { 8000, 8000 };
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void registerClassOnce()
    {
        // The static's initializer runs once per process, so the class is registered only on the
        // first window.
        static const bool registered = [] {
            WNDCLASSW windowClass {};
            windowClass.lpfnWndProc = &windowProc;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = className;
            windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            return RegisterClassW(&windowClass) != 0;
        }();
        (void)registered;
    }
}

TestWindow::TestWindow(const std::wstring& title, DWORD style, DWORD exStyle, RECT frame, bool show)
{
    registerClassOnce();
    // The RECT's edges become the width and height CreateWindowExW takes.
    m_hwnd = CreateWindowExW(exStyle, className, title.c_str(), style, frame.left, frame.top, frame.right - frame.left,
        frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_hwnd && show) {
        // Shown without activation; then up to 5 s of pumping until the window reports visible.
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        pumpUntil([this] { return IsWindowVisible(m_hwnd) != 0; }, std::chrono::milliseconds(5000));
    }
}

TestWindow::~TestWindow() { destroy(); }

RECT TestWindow::rect() const
{
    RECT r {};
    GetWindowRect(m_hwnd, &r);
    return r;
}

void TestWindow::destroy()
{
    if (!m_hwnd)
        return;
    DestroyWindow(m_hwnd);
    // Nulled so the destructor's later call returns early instead of destroying twice.
    m_hwnd = nullptr;
    // Let the destruction's messages through so the next window starts from a quiet queue.
    pumpUntil([] { return false; }, std::chrono::milliseconds(0));
}

} // namespace zq::win32test
