#pragma once

#include "shared/services/platform/common/polling_hotkey_service.h"

#include <QTimer>

#include <array>

struct _XDisplay;

namespace zq::platform {

/// Global shortcuts on X11: its own X connection, one `XQueryKeymap` per 50 ms poll on the owning thread's
/// event loop; a key's keycode is found from its keysym with `XKeysymToKeycode` once per keyboard mapping
/// (a MappingNotify, looked for once a second, drops what was found), so a changed mapping is followed.
/// Logs under "[X11HotkeyService]".
class X11HotkeyService final : public PollingHotkeyService, private KeyStateSource {
public:
    explicit X11HotkeyService(HotkeyPoller::Clock clock = {});
    ~X11HotkeyService() override;
    X11HotkeyService(const X11HotkeyService&) = delete;
    X11HotkeyService& operator=(const X11HotkeyService&) = delete;

    /// The X keysym of a key name ("a" XK_a, "enter" XK_Return, "pageup" XK_Prior, ...), or none.
    static std::optional<int> keysymFor(const std::string& keyName);

protected:
    bool bindKeyState(std::string& error) override;
    std::optional<int> keyCodeFor(const std::string& keyName) const override;
    KeyStateSource& keyState() override { return *this; }
    void startPollTimer(std::chrono::milliseconds period) override;
    void stopPollTimer() override;

private:
    void refresh() override;
    bool isModifierDown(HotkeyModifier modifier) override;
    bool isKeyDown(int keysym) override;
    bool isKeycodeDown(unsigned keycode) const;
    bool isKeysymDown(unsigned long keysym);
    void queryKeymap();

    static constexpr int pollsPerEventCheck = 20;

    struct FoundKeycode {
        unsigned long keysym = 0;
        unsigned keycode = 0;
    };

    _XDisplay* m_display = nullptr;
    std::array<char, 32> m_keymap {};
    // The six modifier keys and the two bound keys fit; a fixed table keeps the poll free of allocations.
    std::array<FoundKeycode, 8> m_keycodes {};
    std::size_t m_keycodeCount = 0;
    // Starts due, so the first poll takes a mapping change from before the start.
    int m_pollsSinceEvents = pollsPerEventCheck - 1;
    QTimer m_timer;
};

} // namespace zq::platform
