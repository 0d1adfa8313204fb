#pragma once

#include "app/app_startup_widget.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/models/hotkey_binding.h"
#include "core/providers/provider_registry.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "fake_input.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace zq::test {

/// A test of the real main window (the real executable as its overlays) on a new user's data folder of its
/// own, with the X11 overlay and shortcut services; skipped without an X display drawn through xcb. The test
/// makes `program`, by startProgram() or itself.
class MainWindowOnNewHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!drawsThroughXcb())
            GTEST_SKIP() << needsXcbDisplay;
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        ASSERT_TRUE(pixels.isOpen());
        ASSERT_TRUE(home.isValid());
        platform::platformOverlayService = std::make_unique<platform::X11OverlayService>();
        platform::setPlatformHotkeyService(std::make_unique<platform::X11HotkeyService>());
        const QString folder = home.path();
        registry.override<db::AppDatabase>(
            [folder](ProviderRegistry&) { return std::make_unique<db::AppDatabase>(folder); });
        m_started = true;
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        input.releaseAll();
        program.reset();
        registry.dispose();
        platform::setPlatformHotkeyService(nullptr);
        platform::platformOverlayService.reset();
    }

    /// Makes and starts `program` with the built executable as its overlays, and waits for its main page shown.
    void startProgram()
    {
        using namespace std::chrono_literals;
        program = std::make_unique<MainWindowProgram>(registry);
        program->start(executablePath());
        ui::AppStartupWidget* startup = program->rootView()->startupWidget();
        ASSERT_TRUE(waitUntil([&] { return startup->page() == ui::AppStartupWidget::Page::Main; }, 20s));
        ASSERT_TRUE(waitUntil([&] { return program->window().isVisible(); }, 10s));
    }

    /// The keys of the default hide-all shortcut, as XTest presses them.
    static std::vector<unsigned long> defaultHideAllKeys()
    {
        HotkeyBinding hideAll;
        for (const auto& [action, binding] : HotkeyBinding::defaults())
            if (action == HotkeyBinding::hideAllAction())
                hideAll = binding;
        return keysymsOf(hideAll);
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        return program->window().findChild<T*>(QLatin1String(name));
    }

    /// The overlay window of the kind, mapped (or not) on the display.
    bool overlayViewable(const QString& kind, bool viewable)
    {
        const auto info = pixels.display().find(AppConstants::overlayTitle(kind));
        return info ? info->viewable == viewable : !viewable;
    }

    FakeInput input;
    WindowPixels pixels;
    QTemporaryDir home;
    ProviderRegistry registry;
    std::unique_ptr<MainWindowProgram> program;

private:
    bool m_started = false;
};

} // namespace zq::test
