// Hide-all while an overlay connects again, driven from the outside like a user would: a new user's main window
// in this process with the real host and the overlay processes of the built program, XTest input for the
// Display tab and the default shortcut. The message overlay is kept away by stopping its process (SIGSTOP)
// and cutting its connection at the host: the host keeps its window for the grace period and holds its calls
// until it is let go on and connects again.
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/models/hotkey_binding.h"
#include "core/providers/provider_registry.h"
#include "features/message/presentation/message_notifier.h"
#include "features/timer/presentation/timer_notifier.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "main_window_on_new_home.h"
#include "stopped_process.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

class HideAllWhileReconnecting : public zq::test::MainWindowOnNewHome {
protected:
    bool clickUntil(const char* name, const std::function<bool()>& done)
    {
        return zq::test::clickUntil(
            input, [&] { return child(name); }, done, 25s);
    }
};

// While the message overlay is away (its process stopped, its connection cut: the host keeps its window for
// the grace period and holds its calls), hide-all hides the countdown overlay at once, and the user's next
// action, the shortcut again or the message card's eye, is the one the message overlay ends in once it is back.
TEST_F(HideAllWhileReconnecting, HidesTheConnectedOverlayAtOnceAndTheLastActionWins)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    if (!child("messageField"))
        GTEST_SKIP() << "this build's main page has no Display tab yet";
    zq::ui::AppStartupWidget* startup = program->rootView()->startupWidget();
    auto& message = registry.get<zq::MessageNotifier>();
    auto& timer = registry.get<zq::TimerNotifier>();
    zq::WindowService& windows = zq::WindowService::instance();
    const std::vector<unsigned long> keys = defaultHideAllKeys();
    ASSERT_FALSE(keys.empty());

    ASSERT_TRUE(input.focus(child("messageField")));
    ASSERT_TRUE(input.type(QStringLiteral("Grace")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !message.state().text.isEmpty(); }, 10s));
    const auto show = [&](const char* button, auto& notifier, const QString& kind) {
        return notifier.isOverlayVisible() || (clickUntil(button, [&] {
            return notifier.isOverlayVisible();
        }) && zq::test::waitUntil([&] { return overlayViewable(kind, true); }, 20s));
    };
    const QString messageKind = zq::AppConstants::messageKind;
    const QString timerKind = zq::AppConstants::timerKind;

    struct Row {
        const char* name;
        bool backByEye;
    };
    const Row rows[] = { { "back by the next press", false }, { "back by the message card's eye", true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(show("messageShowButton", message, messageKind));
        ASSERT_TRUE(show("timerShowButton", timer, timerKind));
        ASSERT_TRUE(zq::test::waitUntil([&] { return windows.isShown(messageKind) && windows.isShown(timerKind); }));
        const std::optional<int> id = windows.windowId(messageKind);
        ASSERT_TRUE(id);
        const qint64 pid = program->host().processId(*id).value_or(0);
        ASSERT_GT(pid, 0);

        const zq::test::LogCapture log;
        zq::test::StoppedProcess away(pid);
        program->host().breakConnection(*id);
        ASSERT_TRUE(zq::test::waitUntil(
            [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 may connect again").arg(*id)); }, 10s));

        // One press, held 100 ms at least; the countdown overlay must go well within the host's 5 s grace
        // period, and without waiting for the message overlay, which cannot answer.
        ASSERT_TRUE(input.press(keys));
        QElapsedTimer sincePress;
        sincePress.start();
        std::optional<qint64> timerHiddenAfter;
        zq::test::waitUntil(
            [&] {
                if (!timerHiddenAfter && !timer.isOverlayVisible() && overlayViewable(timerKind, false))
                    timerHiddenAfter = sincePress.elapsed();
                return timerHiddenAfter && sincePress.elapsed() >= 100;
            },
            2500ms);
        input.releaseAll();
        // The shortcut's repeat guard.
        const qint64 releasedAt = sincePress.elapsed();
        zq::test::waitUntil([&] { return sincePress.elapsed() >= releasedAt + 250; });
        EXPECT_TRUE(timerHiddenAfter) << "the countdown overlay waited for the absent message overlay";
        if (timerHiddenAfter)
            std::cout << row.name << ": the countdown overlay went " << *timerHiddenAfter << " ms after the press"
                      << std::endl;
        EXPECT_FALSE(message.isOverlayVisible()) << "the message overlay is to be hidden";

        if (row.backByEye) {
            ASSERT_TRUE(input.click(child("messageShowButton")));
            EXPECT_TRUE(zq::test::waitUntil([&] { return message.isOverlayVisible(); }, 10s));
        } else {
            EXPECT_TRUE(zq::test::pressUntil(input, keys, [&] {
                return message.isOverlayVisible() && timer.isOverlayVisible() && overlayViewable(timerKind, true);
            })) << "the next press did not bring them back";
        }
        EXPECT_FALSE(log.contains(QStringLiteral("connected again"))) << "the overlay came back too early";

        away.resume();
        EXPECT_TRUE(zq::test::waitUntil(
            [&] { return log.contains(QStringLiteral("[MultiWindow] Window %1 connected again").arg(*id)); }, 20s));
        // The hide-all press waits until the message overlay has taken its held call and then the last wish.
        EXPECT_TRUE(zq::test::waitUntil(
            [&] {
                return !startup->isHideAllRunning() && message.isOverlayVisible() && windows.isShown(messageKind)
                    && overlayViewable(messageKind, true);
            },
            20s))
            << "the message overlay did not end shown";
        EXPECT_EQ(windows.windowId(messageKind), id) << "the same window came back";
    }
}

} // namespace
