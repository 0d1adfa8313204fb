/*
 * Reads global shortcut keys on Windows through GetAsyncKeyState, SetTimer and KillTimer, looked
 * up by name in user32 by bindKeyState. Each timer call and key read checks m_api first, so all of
 * them do nothing until the binding has succeeded. startPollTimer creates a thread timer and
 * records its id in a process-wide map, and onPollTimer maps each tick back to its service and
 * calls pollNow through the friend Win32HotkeyTimer. The key reads give the base class both the
 * held state and a pressed-since-last-read bit, which isKeyDown keeps in m_wentDownAgain until
 * keyWentDownAgain consumes it.
 */
#include "shared/services/platform/win32/win32_hotkey_service.h"

#include "shared/services/platform/common/platform_log.h"

#include <windows.h>

#include <map>
#include <utility>

namespace zq::platform {

namespace {
    using GetAsyncKeyStateFn = SHORT(WINAPI*)(int);
    using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
    using KillTimerFn = BOOL(WINAPI*)(HWND, UINT_PTR);

    // FARPROC to a typed pointer goes through void(*)() so -Wcast-function-type stays quiet.
    template <typename Fn> Fn procAs(FARPROC proc) { return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc)); }

    // Thread timers carry no user data: map the timer id back to its service.
    std::map<UINT_PTR, Win32HotkeyService*>& timerOwners()
    {
        // Shared by every service in the process, and an entry lives from a successful
        // startPollTimer to the matching stopPollTimer. A tick whose id is absent, such as one
        // from a stopped timer, is ignored by onPollTimer.
        static std::map<UINT_PTR, Win32HotkeyService*> owners;
        return owners;
    }
}

struct Win32HotkeyService::Api {
    HMODULE user32 = nullptr;
    GetAsyncKeyStateFn getAsyncKeyState = nullptr;
    SetTimerFn setTimer = nullptr;
    KillTimerFn killTimer = nullptr;
};

struct Win32HotkeyTimer {
    static void poll(Win32HotkeyService* service) { service->pollNow(); }
};

namespace {
    void CALLBACK onPollTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        const auto found = timerOwners().find(id);
        if (found != timerOwners().end())
            Win32HotkeyTimer::poll(found->second);
    }
}

Win32HotkeyService::Win32HotkeyService(HotkeyPoller::Clock clock)
    : PollingHotkeyService("[Win32HotkeyService]", &platformLog, std::move(clock))
{
}

Win32HotkeyService::~Win32HotkeyService()
{
    stopPollTimer();
    delete m_api;
}

std::optional<int> Win32HotkeyService::virtualKeyFor(const std::string& keyName)
{
    // Built once, on the first call. Worked values: "f5" gives 0x70 + 5 - 1 = 0x74, "7" gives 0x30
    // + 7 = 0x37, and "c" gives 0x41 + 2 = 0x43. Names are matched exactly, so "F5" or "Space"
    // find nothing.
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        for (int i = 1; i <= 12; ++i)
            t[std::string("f").append(std::to_string(i))] = 0x70 + i - 1;
        for (int i = 0; i <= 9; ++i)
            t[std::string(1, static_cast<char>('0' + i))] = 0x30 + i;
        for (int i = 0; i < 26; ++i)
            t[std::string(1, static_cast<char>('a' + i))] = 0x41 + i;
        t["space"] = 0x20;
        t["tab"] = 0x09;
        t["enter"] = 0x0D;
        t["delete"] = 0x2E;
        t["insert"] = 0x2D;
        t["home"] = 0x24;
        t["end"] = 0x23;
        t["pageup"] = 0x21;
        t["pagedown"] = 0x22;
        return t;
    }();
    const auto found = table.find(keyName);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

bool Win32HotkeyService::bindKeyState(std::string& error)
{
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (!user32) {
        error = "LoadLibraryW(user32.dll) failed, error " + std::to_string(GetLastError());
        return false;
    }
    auto api = new Api;
    api->user32 = user32;
    api->getAsyncKeyState = procAs<GetAsyncKeyStateFn>(GetProcAddress(user32, "GetAsyncKeyState"));
    api->setTimer = procAs<SetTimerFn>(GetProcAddress(user32, "SetTimer"));
    api->killTimer = procAs<KillTimerFn>(GetProcAddress(user32, "KillTimer"));
    // If an entry point is missing, the library is freed again and m_api stays null, so later key
    // reads and timer calls are no-ops. The error names the first missing function in the order
    // checked, together with the last error code.
    const char* missing = !api->getAsyncKeyState ? "GetAsyncKeyState"
        : !api->setTimer                         ? "SetTimer"
        : !api->killTimer                        ? "KillTimer"
                                                 : nullptr;
    if (missing) {
        error = std::string("GetProcAddress(") + missing + ") failed, error " + std::to_string(GetLastError());
        FreeLibrary(user32);
        delete api;
        return false;
    }
    m_api = api;
    return true;
}

std::optional<int> Win32HotkeyService::keyCodeFor(const std::string& keyName) const { return virtualKeyFor(keyName); }

void Win32HotkeyService::startPollTimer(std::chrono::milliseconds period)
{
    if (!m_api)
        return;
    // With no window handle the id argument is not used and the system returns a fresh nonzero id.
    // That returned id keys the owner map, and zero means failure, which leaves no timer recorded.
    const UINT_PTR id = m_api->setTimer(nullptr, 0, static_cast<UINT>(period.count()), &onPollTimer);
    if (id == 0) {
        log(logTag() + " SetTimer failed, error " + std::to_string(GetLastError()));
        return;
    }
    m_timerId = id;
    timerOwners()[id] = this;
}

void Win32HotkeyService::stopPollTimer()
{
    if (!m_api || m_timerId == 0)
        return;
    // The map entry goes with the timer, so a tick already queued finds no owner. Resetting
    // m_timerId to zero makes a second stop do nothing.
    m_api->killTimer(nullptr, static_cast<UINT_PTR>(m_timerId));
    timerOwners().erase(static_cast<UINT_PTR>(m_timerId));
    m_timerId = 0;
}

bool Win32HotkeyService::isModifierDown(HotkeyModifier modifier)
{
    switch (modifier) {
    case HotkeyModifier::Ctrl:
        return isKeyDown(VK_CONTROL);
    case HotkeyModifier::Shift:
        return isKeyDown(VK_SHIFT);
    case HotkeyModifier::Alt:
        return isKeyDown(VK_MENU);
    }
    return false;
}

bool Win32HotkeyService::isKeyDown(int keyCode)
{
    if (!m_api || !m_api->getAsyncKeyState)
        return false;
    // The SHORT is widened as unsigned so that the held-now high bit tests as 0x8000. For example,
    // 0x8001 means held and pressed again since the last read, so the code is recorded and true is
    // returned.
    const auto state = static_cast<unsigned short>(m_api->getAsyncKeyState(keyCode));
    // Bit 0: pressed since the last call, which that call also clears; kept until asked.
    if (state & 0x0001u)
        m_wentDownAgain.insert(keyCode);
    return (state & 0x8000u) != 0;
}

bool Win32HotkeyService::keyWentDownAgain(int keyCode) { return m_wentDownAgain.erase(keyCode) > 0; }

// Reads both side keys directly rather than through isKeyDown, so their bits are consumed here and
// never reach m_wentDownAgain. A press of either side since its last read counts.
bool Win32HotkeyService::modifierWentDownAgain(HotkeyModifier modifier)
{
    if (!m_api || !m_api->getAsyncKeyState)
        return false;
    // The generic codes carry no "pressed since" bit under Wine; the left and right ones do.
    const auto [left, right] = modifier == HotkeyModifier::Ctrl ? std::pair { VK_LCONTROL, VK_RCONTROL }
        : modifier == HotkeyModifier::Shift                     ? std::pair { VK_LSHIFT, VK_RSHIFT }
                                                                : std::pair { VK_LMENU, VK_RMENU };
    const bool leftAgain = (static_cast<unsigned short>(m_api->getAsyncKeyState(left)) & 0x0001u) != 0;
    const bool rightAgain = (static_cast<unsigned short>(m_api->getAsyncKeyState(right)) & 0x0001u) != 0;
    return leftAgain || rightAgain;
}

} // namespace zq::platform
