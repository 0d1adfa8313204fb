// A double click on the message card's eye while the overlay's call waits, driven from the outside like a user
// would: a new user's main window in this process with the real host and the overlay process of the built
// program, XTest input on the Display tab. The clicks are timed by the X server, so the gap between them holds
// however busy this process is.
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/providers/provider_registry.h"
#include "features/message/presentation/message_notifier.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "main_window_on_new_home.h"
#include "stopped_process.h"
#include "test_support.h"
#include "ui_driving.h"
#include "xcb_test_platform.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

using EyeDoubleClick = zq::test::MainWindowOnNewHome;

// The second click comes while the first one's call waits: while the overlay's process starts on its first
// show, then while the running process is stopped (its connection stays, so its calls are not held for a
// reconnection). The second click is ignored and the overlay ends as the first asked.
TEST_F(EyeDoubleClick, WhileTheOverlaysCallWaitsActsOnce)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    if (!child("messageShowButton"))
        GTEST_SKIP() << "this build's main page has no Display tab yet";
    auto& message = registry.get<zq::MessageNotifier>();
    zq::WindowService& windows = zq::WindowService::instance();
    const QString kind = zq::AppConstants::messageKind;
    ASSERT_TRUE(input.focus(child("messageField")));
    ASSERT_TRUE(input.type(QStringLiteral("Twice")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !message.state().text.isEmpty(); }, 10s));

    struct Row {
        const char* name;
        bool stopped;
        bool shownAfter;
    };
    const Row rows[] = {
        { "the first show, while the overlay starts", false, true },
        { "a hide, while the overlay is stopped", true, false },
        { "a show, while the overlay is stopped", true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(message.isOverlayVisible(), !row.shownAfter);
        std::optional<zq::test::StoppedProcess> away;
        if (row.stopped) {
            const std::optional<int> id = windows.windowId(kind);
            ASSERT_TRUE(id && windows.isReady(kind));
            const qint64 pid = program->host().processId(*id).value_or(0);
            ASSERT_GT(pid, 0);
            away.emplace(pid);
        }
        QWidget* eye = child("messageShowButton");
        ASSERT_TRUE(zq::test::hoverOnto(input, eye));
        const auto made = zq::test::doubleClickWithGap(input, eye->mapToGlobal(eye->rect().center()), 40ms);
        ASSERT_TRUE(made) << "the two clicks did not both reach the window";
        EXPECT_EQ(message.isOverlayVisible(), !row.shownAfter)
            << "the flag waits for the answer; the presses were made " << made->count() << " ms apart";

        if (away)
            away->resume();
        EXPECT_TRUE(zq::test::waitUntil(
            [&] {
                return message.isOverlayVisible() == row.shownAfter && windows.isShown(kind) == row.shownAfter
                    && overlayViewable(kind, row.shownAfter);
            },
            20s))
            << "the overlay did not end as the first click asked";
    }
}

} // namespace
