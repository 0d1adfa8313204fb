#include "win32_test_support.h"

#include "shared/services/platform/common/platform_log.h"
#include "win32_test_runner.h"

namespace zq::win32test {

LogCapture::LogCapture()
{
    zq::platform::setLogHook([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() { zq::platform::setLogHook({}); }

bool sendKeys(const std::vector<WORD>& keys, bool up)
{
    std::vector<INPUT> inputs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = up ? keys[keys.size() - 1 - i] : keys[i];
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

bool sendKeys(std::initializer_list<WORD> keys, bool up) { return sendKeys(std::vector<WORD>(keys), up); }

bool isKeyDown(int virtualKey) { return (static_cast<unsigned short>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0; }

bool pumpPolls(std::size_t count)
{
    const std::size_t target = dispatchedTimerMessages() + count;
    // Generous: a 50 ms timer on a loaded machine can run late, never this late.
    return pumpUntil(
        [&] { return dispatchedTimerMessages() >= target; }, std::chrono::milliseconds(5000 + 200 * count));
}

namespace {
    constexpr const wchar_t* className = L"ZqWin32LayerTestWindow";

    LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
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
    m_hwnd = CreateWindowExW(exStyle, className, title.c_str(), style, frame.left, frame.top, frame.right - frame.left,
        frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_hwnd && show) {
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
    m_hwnd = nullptr;
    // Let the destruction's messages through so the next window starts from a quiet queue.
    pumpUntil([] { return false; }, std::chrono::milliseconds(0));
}

} // namespace zq::win32test
