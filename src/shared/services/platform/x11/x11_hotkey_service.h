#pragma once

#include "shared/services/platform/common/polling_hotkey_service.h"

#include <QTimer>

#include <array>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace zq::platform {

/// Global shortcuts on X11, on an X connection of its own. Where the server has XInput2 (2.0 or later), the
/// raw key events of the root window (desktop-wide, no grab) keep the key state, read when the connection's
/// socket has data, so nothing runs between key presses; elsewhere one `XQueryKeymap` per 50 ms poll on the
/// owning thread's event loop. A key's keycode is found from its keysym with `XKeysymToKeycode` once per
/// keyboard mapping (a MappingNotify drops what was found), so a changed mapping is followed.
/// Logs under "[X11HotkeyService]", at the first registration which of the two runs.
class X11HotkeyService final : public PollingHotkeyService, private KeyStateSource {
public:
    /// Set and not empty when the service is created: it polls even where XInput2 is present.
    static constexpr const char* forcePollVariable = "ZQ_X11_HOTKEY_POLL";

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
    /// With raw key events there is no timer: these select and deselect the events.
    void startPollTimer(std::chrono::milliseconds period) override;
    void stopPollTimer() override;

private:
    void refresh() override;
    bool isModifierDown(HotkeyModifier modifier) override;
    bool isKeyDown(int keysym) override;
    bool isKeycodeDown(unsigned keycode) const;
    bool isKeysymDown(unsigned long keysym);
    void queryKeymap();
    bool hasRawKeyEvents(std::string& missing);
    void selectRawKeyEvents(bool on);
    void readEvents();

    static constexpr int pollsPerEventCheck = 20;

    struct FoundKeycode {
        unsigned long keysym = 0;
        unsigned keycode = 0;
    };

    const bool m_forcePoll;
    _XDisplay* m_display = nullptr;
    // Chosen once, when the display is opened.
    bool m_rawKeyEvents = false;
    int m_xiOpcode = 0;
    bool m_selected = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<char, 32> m_keymap {};
    // The six modifier keys and the two bound keys fit; a fixed table keeps the poll free of allocations.
    std::array<FoundKeycode, 8> m_keycodes {};
    std::size_t m_keycodeCount = 0;
    // Starts due, so the first poll takes a mapping change from before the start.
    int m_pollsSinceEvents = pollsPerEventCheck - 1;
    QTimer m_timer;
};

} // namespace zq::platform
