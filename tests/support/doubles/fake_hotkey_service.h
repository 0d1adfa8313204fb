#pragma once

#include "shared/services/platform/platform_hotkey_service.h"

namespace zq::platform {

/// Records what callers ask of the shortcut service and lets a test press a shortcut.
class FakeHotkeyService final : public PlatformHotkeyService {
public:
    bool registerHotkeys() override;
    void unregister() override;
    void updateBindings(const std::map<std::string, HotkeyCombo>& bindings) override;
    void setOnHideAll(std::function<void()> callback) override { m_onHideAll = std::move(callback); }
    void setOnTimerToggle(std::function<void()> callback) override { m_onTimerToggle = std::move(callback); }

    /// Calls the action's callback as a poll would, but only while registered; answers whether it was called.
    bool pressHideAll();
    bool pressTimerToggle();

    /// What `registerHotkeys` answers (true unless a test says otherwise).
    void setRegisterResult(bool result) { m_registerResult = result; }

    bool isPolling() const { return m_polling; }
    int registerCount() const { return m_registerCount; }
    int unregisterCount() const { return m_unregisterCount; }
    int updateCount() const { return m_updateCount; }
    const std::map<std::string, HotkeyCombo>& bindings() const { return m_bindings; }

private:
    bool m_registerResult = true;
    bool m_polling = false;
    int m_registerCount = 0;
    int m_unregisterCount = 0;
    int m_updateCount = 0;
    std::map<std::string, HotkeyCombo> m_bindings;
    std::function<void()> m_onHideAll;
    std::function<void()> m_onTimerToggle;
};

} // namespace zq::platform
