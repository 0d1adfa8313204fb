#pragma once

// Helpers shared by the Win32 layer's cases: a message pump with a deadline, captured log lines, injected keys
// and a native top-level window.

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zq::win32test {

/// Pumps this thread's messages (timers, window messages) until `condition` holds or the deadline passes;
/// answers whether it held. Checks the condition after every dispatched message and at least every 5 ms.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline);

/// How many WM_TIMER messages pumpUntil has dispatched so far; a thread timer's callback has run once each.
std::size_t dispatchedTimerMessages();

/// Collects the platform layer's log lines (the process-wide hook) while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

/// Presses (or, with `up`, releases in reverse order) virtual keys through SendInput, which changes the
/// desktop-wide state GetAsyncKeyState reads. Answers whether every event was accepted.
bool sendKeys(std::initializer_list<WORD> keys, bool up);
bool sendKeys(const std::vector<WORD>& keys, bool up);
bool isKeyDown(int virtualKey);

/// The polls of a thread timer are counted by the message pump: waits until `count` more have run.
bool pumpPolls(std::size_t count);

/// A native top-level window of the test's own class. Its minimum and maximum tracking sizes are lifted so
/// that the sizes read back are the ones the service asked for, not the system's limits.
class TestWindow {
public:
    TestWindow(const std::wstring& title, DWORD style, DWORD exStyle, RECT frame, bool show);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    RECT rect() const;
    /// Destroys the window now (the destructor then does nothing).
    void destroy();

private:
    HWND m_hwnd = nullptr;
};

/// The overlay title the cases look for, in UTF-8 and in UTF-16.
inline const std::string timerTitle = "Zelqorin \xE2\x80\x94 Timer";
inline const std::wstring timerTitleWide = L"Zelqorin \u2014 Timer";

} // namespace zq::win32test
