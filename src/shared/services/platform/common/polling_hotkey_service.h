#pragma once

// Standard C++ only (built for Win32 with mingw).

#include "shared/services/platform/common/hotkey_poller.h"
#include "shared/services/platform/common/key_state_source.h"
#include "shared/services/platform/platform_hotkey_service.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zq::platform {

/// The shortcut service's rules above the native calls: binding the key state once, arming the two slots
/// ("hideAll" slot 0, "timerToggle" slot 1), the 50 ms poll and its start and stop, nothing applied outside
/// `registerHotkeys` .. `unregister`. An implementation supplies the key state, the key-name table and the
/// periodic timer, or, for a key state that reports changes, calls `keyEventNow()` after each key event.
/// A combination already fully held at `registerHotkeys` or at `updateBindings` counts as held: it fires only
/// after it is released and pressed again.
class PollingHotkeyService : public PlatformHotkeyService {
public:
    using LogFunction = std::function<void(const std::string& line)>;

    static constexpr std::chrono::milliseconds pollPeriod { 50 };

    /// `logTag` is the component tag with its brackets, e.g. "[Win32HotkeyService]".
    PollingHotkeyService(std::string logTag, LogFunction log, HotkeyPoller::Clock clock = {});

    bool registerHotkeys() override;
    void unregister() override;
    void updateBindings(const std::map<std::string, HotkeyCombo>& bindings) override;
    void setOnHideAll(std::function<void()> callback) override;
    void setOnTimerToggle(std::function<void()> callback) override;

    const HotkeyPoller& poller() const { return m_poller; }

protected:
    /// Makes the key state readable; on failure fills `error` for the one "FFI init failed" line.
    virtual bool bindKeyState(std::string& error) = 0;
    /// The platform code of a key name, or none when the name is not in the table.
    virtual std::optional<int> keyCodeFor(const std::string& keyName) const = 0;
    virtual KeyStateSource& keyState() = 0;
    /// Starts a periodic timer that calls `pollNow()` (or starts the key events); `stopPollTimer` cancels it
    /// (no-op when stopped).
    virtual void startPollTimer(std::chrono::milliseconds period) = 0;
    virtual void stopPollTimer() = 0;

    void pollNow();
    void keyEventNow();
    void log(const std::string& line) const;
    /// The tag given at construction, for the lines a subclass writes.
    const std::string& logTag() const { return m_logTag; }

private:
    bool ensureBound();
    void armBindings(const std::map<std::string, HotkeyCombo>& bindings);

    std::string m_logTag;
    LogFunction m_log;
    HotkeyPoller m_poller;
    bool m_bound = false;
    bool m_running = false;
    bool m_bindFailed = false;
    bool m_receivedBindings = false;
};

} // namespace zq::platform
