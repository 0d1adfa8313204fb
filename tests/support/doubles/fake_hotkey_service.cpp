/*
 * Test double for the shortcut service. It counts register, unregister and binding-update calls,
 * and a test can fire an action's callback only while the last registration succeeded and that
 * action has a binding.
 */
#include "fake_hotkey_service.h"

namespace zq::platform {

bool FakeHotkeyService::registerHotkeys()
{
    ++m_registerCount;
    m_polling = m_registerResult;
    return m_registerResult;
}

void FakeHotkeyService::unregister()
{
    ++m_unregisterCount;
    m_polling = false;
}

void FakeHotkeyService::updateBindings(const std::map<std::string, HotkeyCombo>& bindings)
{
    ++m_updateCount;
    m_bindings = bindings;
}

bool FakeHotkeyService::pressHideAll()
{
    if (!m_polling || !m_bindings.count("hideAll") || !m_onHideAll)
        return false;
    // The callback is copied before it is called, so the call still runs even if the callback
    // replaces its own handler through setOnHideAll.
    const auto callback = m_onHideAll;
    callback();
    return true;
}

bool FakeHotkeyService::pressTimerToggle()
{
    if (!m_polling || !m_bindings.count("timerToggle") || !m_onTimerToggle)
        return false;
    const auto callback = m_onTimerToggle;
    callback();
    return true;
}

} // namespace zq::platform
