// The main window's process in this test process, under Xvfb + openbox: the real host starts real overlay
// processes of the built program, the X11 shortcut service reads the keyboard that XTest presses, and the
// start-up view's actions reach a feature that shows and hides its overlay through the window service.
// Closing the main window ends every child process.
#include "app/app_startup_widget.h"
#include "app/feature_directory.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/database/app_database.h"
#include "core/providers/hidden_overlays_notifier.h"
#include "core/providers/provider_registry.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/keysym.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

/// The "message" overlay's owner, reduced to its visible flag and its toggle through the window service.
class WindowFeature final : public zq::OverlayFeature {
public:
    bool isOverlayVisible() const override { return visible; }
    QCoro::Task<> toggleOverlay() override
    {
        if (busy)
            co_return;
        busy = true;
        auto& windows = zq::WindowService::instance();
        const QString kind = QStringLiteral("message");
        bool done = false;
        if (visible) {
            auto hiding = windows.hide(kind);
            done = co_await std::move(hiding);
        } else {
            auto showing = windows.show(kind);
            done = co_await std::move(showing);
        }
        if (done)
            visible = !visible;
        busy = false;
    }
    bool isOverlayCallHeld() const override { return false; }
    bool isOverlayToggling() const override { return busy; }
    void resyncOverlay() override { ++resyncs; }
    void markOverlayHidden() override { visible = false; }

    bool visible = false;
    bool busy = false;
    int resyncs = 0;
};

/// Holds the keys at least 100 ms and until `reached` holds, then releases them and lets the 200 ms guard
/// pass so that the next press counts.
bool pressUntil(
    zq::test::FakeInput& keyboard, const std::vector<unsigned long>& keys, const std::function<bool()>& reached)
{
    QElapsedTimer held;
    if (!keyboard.press(keys))
        return false;
    held.start();
    const bool ok = zq::test::waitUntil([&] { return held.elapsed() >= 100 && reached(); }, 10s);
    keyboard.releaseAll();
    const qint64 releasedAt = held.elapsed();
    zq::test::waitUntil([&] { return held.elapsed() >= releasedAt + 250; }, 5s);
    return ok;
}

bool processAlive(qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

TEST(MainWindowProgram, ShortcutsReachTheirActionsAndClosingTheMainWindowEndsEveryChild)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
    zq::test::FakeInput keyboard;
    ASSERT_TRUE(keyboard.isOpen());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());

    // This process draws offscreen; the overlay processes it starts are real X clients.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();
    zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::X11HotkeyService>());

    WindowFeature message;
    int timerToggles = 0;
    zq::ProviderRegistry registry;
    const QString folder = home.path();
    registry.override<zq::db::AppDatabase>(
        [folder](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(folder); });
    registry.override<zq::FeatureDirectory>([&](zq::ProviderRegistry&) {
        auto directory = std::make_unique<zq::FeatureDirectory>();
        directory->setOverlayFeature(QStringLiteral("message"), [&] { return &message; });
        directory->timerToggle = [&] { ++timerToggles; };
        return directory;
    });

    {
        zq::MainWindowProgram program(registry);
        program.start(zq::test::executablePath());

        zq::ui::MainWindowFrame& window = program.window();
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Zelqorin"));
        EXPECT_EQ(window.size(), QSize(440, 720));
        EXPECT_EQ(window.minimumSize(), QSize(380, 640));

        zq::ui::AppStartupWidget* startup = program.rootView()->startupWidget();
        ASSERT_TRUE(zq::test::waitUntil([&] { return startup->page() == zq::ui::AppStartupWidget::Page::Main; }));

        // A real overlay process shows the message overlay.
        zq::test::await(message.toggleOverlay(), 20s);
        ASSERT_TRUE(message.visible);
        const auto id = zq::WindowService::instance().windowId(QStringLiteral("message"));
        ASSERT_TRUE(id);
        const auto pid = program.host().processId(*id);
        ASSERT_TRUE(pid);
        EXPECT_GE(message.resyncs, 1) << "the ready report reached the feature";

        auto& hidden = registry.get<zq::HiddenOverlaysNotifier>();
        EXPECT_TRUE(pressUntil(keyboard, { XK_Control_L, XK_Shift_L, XK_q }, [&] {
            return !message.visible && !message.busy && !startup->isHideAllRunning();
        })) << "Ctrl+Shift+Q hides the visible overlay";
        EXPECT_EQ(hidden.state(), QSet<QString> { QStringLiteral("message") });
        EXPECT_FALSE(zq::WindowService::instance().isShown(QStringLiteral("message")));

        EXPECT_TRUE(pressUntil(keyboard, { XK_Control_L, XK_Shift_L, XK_q }, [&] {
            return message.visible && !startup->isHideAllRunning();
        })) << "the next press brings it back";
        EXPECT_TRUE(hidden.state().isEmpty());

        EXPECT_TRUE(pressUntil(keyboard, { XK_Control_L, XK_Shift_L, XK_x }, [&] { return timerToggles > 0; }));
        EXPECT_EQ(timerToggles, 1);

        window.close();
        EXPECT_TRUE(zq::test::waitUntil([&] { return !processAlive(*pid); }, 10s))
            << "the overlay process outlived the main window";
        EXPECT_TRUE(program.host().subWindowIds().isEmpty());
    }
    registry.dispose();
    qputenv("QT_QPA_PLATFORM", platform);
    zq::platform::setPlatformHotkeyService(nullptr);
    zq::platform::platformOverlayService.reset();
}

} // namespace
