#pragma once

#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "fake_input.h"
#include "test_support.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace zq::test {

/// A suite that drives the real main window (and the real executable as its overlays) over one data folder
/// kept for the whole suite, so that a later test starts the program again on what the earlier ones left.
class ProgramOnSharedHome : public ::testing::Test {
protected:
    static void SetUpTestSuite() { home = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    void SetUp() override
    {
        using namespace std::chrono_literals;
        if (!drawsThroughXcb())
            GTEST_SKIP() << needsXcbDisplay;
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        ASSERT_TRUE(pixels.isOpen());
        ASSERT_TRUE(home && home->isValid());
        m_flashTime = QApplication::cursorFlashTime();
        // A blinking caret would keep the screenshots from ever standing still.
        QApplication::setCursorFlashTime(0);
        platform::platformOverlayService = std::make_unique<platform::X11OverlayService>();
        const QString folder = home->path();
        registry.override<db::AppDatabase>(
            [folder](ProviderRegistry&) { return std::make_unique<db::AppDatabase>(folder); });
        m_started = true;
        program = std::make_unique<MainWindowProgram>(registry);
        program->start(executablePath());
        ui::AppStartupWidget* startup = program->rootView()->startupWidget();
        ASSERT_TRUE(waitUntil([&] { return startup->page() == ui::AppStartupWidget::Page::Main; }, 30s));
        ASSERT_TRUE(waitUntil([&] { return program->window().isVisible(); }, 10s));
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        input.releaseAll();
        program.reset();
        registry.dispose();
        platform::platformOverlayService.reset();
        QApplication::setCursorFlashTime(m_flashTime);
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        return program->window().findChild<T*>(QLatin1String(name));
    }

    static inline QTemporaryDir* home = nullptr;
    FakeInput input;
    WindowPixels pixels;
    ProviderRegistry registry;
    std::unique_ptr<MainWindowProgram> program;

private:
    bool m_started = false;
    int m_flashTime = 0;
};

} // namespace zq::test
