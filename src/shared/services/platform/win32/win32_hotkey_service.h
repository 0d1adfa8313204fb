#pragma once

// Standard C++ and the Windows API only (cross-built with mingw).

#include "shared/services/platform/common/polling_hotkey_service.h"

#include <set>

namespace zq::platform {

/// Global shortcuts on Windows: `GetAsyncKeyState` of user32, bound on first registration, read every 50 ms
/// by a thread timer of the owning thread's message loop (Qt's event loop dispatches it). The "pressed since the
/// last call" bit of the key and of the modifiers' left and right keys tells a late poll that a press was made again.
class Win32HotkeyService final : public PollingHotkeyService, private KeyStateSource {
public:
    explicit Win32HotkeyService(HotkeyPoller::Clock clock = {});
    ~Win32HotkeyService() override;
    Win32HotkeyService(const Win32HotkeyService&) = delete;
    Win32HotkeyService& operator=(const Win32HotkeyService&) = delete;

    /// The virtual-key code of a key name ("f1" 0x70, "0" 0x30, "a" 0x41, "space" 0x20, ...), or none.
    static std::optional<int> virtualKeyFor(const std::string& keyName);

protected:
    bool bindKeyState(std::string& error) override;
    std::optional<int> keyCodeFor(const std::string& keyName) const override;
    KeyStateSource& keyState() override { return *this; }
    void startPollTimer(std::chrono::milliseconds period) override;
    void stopPollTimer() override;

private:
    bool isModifierDown(HotkeyModifier modifier) override;
    bool isKeyDown(int keyCode) override;
    bool keyWentDownAgain(int keyCode) override;
    bool modifierWentDownAgain(HotkeyModifier modifier) override;

    friend struct Win32HotkeyTimer;
    struct Api;
    Api* m_api = nullptr;
    unsigned long long m_timerId = 0;
    std::set<int> m_wentDownAgain;
};

} // namespace zq::platform
