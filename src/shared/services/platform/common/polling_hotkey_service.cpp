#include "shared/services/platform/common/polling_hotkey_service.h"

#include <utility>

namespace zq::platform {

namespace {
    constexpr const char* slotActions[HotkeyPoller::slotCount] = { "hideAll", "timerToggle" };

    std::map<std::string, HotkeyCombo> defaultBindings()
    {
        return { { "hideAll", HotkeyCombo { true, true, false, "q" } },
            { "timerToggle", HotkeyCombo { true, true, false, "x" } } };
    }
}

PollingHotkeyService::PollingHotkeyService(std::string logTag, LogFunction log, HotkeyPoller::Clock clock)
    : m_logTag(std::move(logTag))
    , m_log(std::move(log))
    , m_poller(std::move(clock))
{
}

bool PollingHotkeyService::registerHotkeys()
{
    if (!ensureBound())
        return false;
    // Defaults only for a service nobody has armed yet: bindings cleared on purpose must stay cleared, or
    // a removed shortcut would fire over other programs again after the next recording.
    if (!m_receivedBindings)
        armBindings(defaultBindings());
    m_running = false;
    stopPollTimer();
    m_running = true;
    startPollTimer(pollPeriod);
    // After the start, which may read the keys afresh: a combination held through it (the end of a recording,
    // keys down while the program starts) was not pressed while the service ran, and must not fire.
    m_poller.takeHeldAsHeld(keyState());
    return true;
}

void PollingHotkeyService::unregister()
{
    m_running = false;
    stopPollTimer();
    m_poller.forgetHeldAndFireTimes();
}

void PollingHotkeyService::updateBindings(const std::map<std::string, HotkeyCombo>& bindings)
{
    m_receivedBindings = true;
    armBindings(bindings);
}

void PollingHotkeyService::armBindings(const std::map<std::string, HotkeyCombo>& bindings)
{
    for (int slot = 0; slot < HotkeyPoller::slotCount; ++slot) {
        const auto found = bindings.find(slotActions[slot]);
        if (found == bindings.end()) {
            m_poller.setSlot(slot, std::nullopt);
            continue;
        }
        const HotkeyCombo& combo = found->second;
        const std::optional<int> code = keyCodeFor(combo.key);
        if (!code) {
            log(m_logTag + " Unknown key: " + combo.key);
            m_poller.setSlot(slot, std::nullopt);
            continue;
        }
        m_poller.setSlot(slot, ResolvedBinding { *code, combo.ctrl, combo.shift, combo.alt });
    }
    // A new combination held as it is armed fires only when pressed again; stopped, the next start looks.
    if (m_bound && m_running)
        m_poller.takeHeldAsHeld(keyState());
    else
        m_poller.forgetHeld();
}

void PollingHotkeyService::setOnHideAll(std::function<void()> callback)
{
    m_poller.setCallback(0, std::move(callback));
}

void PollingHotkeyService::setOnTimerToggle(std::function<void()> callback)
{
    m_poller.setCallback(1, std::move(callback));
}

void PollingHotkeyService::pollNow()
{
    if (m_bound && m_running)
        m_poller.poll(keyState());
}

void PollingHotkeyService::keyEventNow()
{
    // Key events can still come in after `unregister` (already on their way) and before `registerHotkeys`.
    if (m_bound && m_running)
        m_poller.keyChanged(keyState());
}

void PollingHotkeyService::log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

bool PollingHotkeyService::ensureBound()
{
    if (m_bound)
        return true;
    // One line, then the service stays off: the key state will not become readable later in this run.
    if (m_bindFailed)
        return false;
    std::string error;
    if (bindKeyState(error)) {
        m_bound = true;
        return true;
    }
    m_bindFailed = true;
    log(m_logTag + " FFI init failed: " + error);
    return false;
}

} // namespace zq::platform
