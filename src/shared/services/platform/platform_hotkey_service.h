#pragma once

// Standard C++ only: the Win32 implementation is built without Qt.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zq::platform {

/// A binding as the shortcut service sees it: the three modifier flags and a key name ("q", "f5", "pageup").
struct HotkeyCombo {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::string key;

    friend bool operator==(const HotkeyCombo&, const HotkeyCombo&) = default;
};

/// Global shortcuts read from the desktop-wide key state (polled, or followed by key events where the OS
/// reports them); nothing is registered with the OS and no key is taken from other programs.
/// Everything runs on the thread that owns the service (the main window's event loop).
class PlatformHotkeyService {
public:
    virtual ~PlatformHotkeyService() = default;

    /// Starts (or restarts) watching the keys (a poll every 50 ms, or key events); arms the default bindings
    /// while `updateBindings` was never called (bindings cleared later stay cleared).
    /// Answers false when the key state cannot be read (logged once; the service then stays off).
    virtual bool registerHotkeys() = 0;
    /// Stops polling and forgets held keys and fire times.
    virtual void unregister() = 0;
    /// Arms the slots from action id ("hideAll", "timerToggle") to binding; a missing action empties its slot.
    virtual void updateBindings(const std::map<std::string, HotkeyCombo>& bindings) = 0;
    /// Called on the key-down edge of the action's combination while the service runs; a combination already
    /// held when watching starts or the bindings change fires only after it is released and pressed again.
    virtual void setOnHideAll(std::function<void()> callback) = 0;
    virtual void setOnTimerToggle(std::function<void()> callback) = 0;
};

/// The process's one shortcut service, filled by the entry routine; null until then.
PlatformHotkeyService* platformHotkeyService();
/// Replaces the process's service (the previous one is destroyed); returns the new one.
PlatformHotkeyService* setPlatformHotkeyService(std::unique_ptr<PlatformHotkeyService> service);

} // namespace zq::platform
