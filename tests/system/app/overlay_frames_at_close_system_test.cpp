// The built program as a user runs it: two overlays shown, one dragged by its body and one resized by its
// grip, the program closed with its own close button long before the periodic frame save, started again and
// the overlays shown: each comes back where it was left.
#include "core/constants/app_constants.h"

#include "fake_input.h"
#include "new_user_environment.h"
#include "test_support.h"
#include "x11_test_display.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

using namespace std::chrono_literals;

// Places inside the 440 by 720 main window of a new user (the Display tab, the countdown mode).
constexpr QPoint messageFieldAt { 220, 250 };
constexpr QPoint messageShowAt { 412, 134 };
constexpr QPoint timerShowAt { 412, 354 };
constexpr QPoint closeButtonAt { 415, 16 };

class OverlayFramesAtClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with scripts/with-wm)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(display.isOpen());
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
    }

    void TearDown() override
    {
        input.releaseAll();
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    void start()
    {
        process = std::make_unique<QProcess>();
        process->setProcessEnvironment(zq::test::newUserEnvironment(home.path()));
        process->start(zq::test::executablePath(), {});
        ASSERT_TRUE(process->waitForStarted(10000)) << process->errorString().toStdString();
        ASSERT_TRUE(zq::test::waitUntil(
            [&] {
                const auto main = display.find(QStringLiteral("Zelqorin"));
                if (main && main->viewable)
                    mainWindow = main->rect;
                return main && main->viewable;
            },
            30s))
            << "no main window";
    }

    std::optional<QRect> overlayFrame(const QString& kind)
    {
        const auto info = display.find(zq::AppConstants::overlayTitle(kind));
        if (!info || !info->viewable)
            return std::nullopt;
        return info->rect;
    }

    /// Clicks the place of the main window until the overlay is shown (a busy program may miss a click
    /// made before its page is up); the message overlay shows only a text, typed first.
    bool showOverlay(QPoint at, const QString& kind)
    {
        return zq::test::waitUntil(
            [&] {
                if (kind == zq::AppConstants::messageKind) {
                    input.clickAt(mainWindow.topLeft() + messageFieldAt);
                    input.type(QStringLiteral("Round 5"));
                }
                input.clickAt(mainWindow.topLeft() + at);
                return zq::test::waitUntil([&] { return overlayFrame(kind).has_value(); }, 3s);
            },
            40s);
    }

    /// Presses at `from`, moves by `by` in steps and releases; answers the kind's frame once it stood still
    /// after the release.
    std::optional<QRect> drag(const QString& kind, QPoint from, QPoint by)
    {
        input.moveTo(from);
        input.pressButton();
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            input.moveTo(from + by * i / steps);
            // A hand's pace, not a wait for the program.
            zq::test::waitUntil([] { return false; }, 20ms);
        }
        input.releaseButton();
        std::optional<QRect> last;
        int still = 0;
        zq::test::waitUntil(
            [&] {
                const auto now = overlayFrame(kind);
                still = now && now == last ? still + 1 : 0;
                last = now;
                return still >= 5;
            },
            10s);
        return last;
    }

    void closeWithItsButton()
    {
        input.clickAt(mainWindow.topLeft() + closeButtonAt);
        ASSERT_TRUE(process->waitForFinished(30000)) << "the program did not end when its close button was clicked";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    QTemporaryDir home;
    zq::test::X11TestDisplay display;
    zq::test::FakeInput input;
    std::unique_ptr<QProcess> process;
    QRect mainWindow;
};

TEST_F(OverlayFramesAtClose, AMovedAndAResizedOverlayComeBackWhereTheyWereLeft)
{
    const QString message = zq::AppConstants::messageKind;
    const QString timer = zq::AppConstants::timerKind;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(showOverlay(messageShowAt, message)) << "the message overlay was not shown";
    ASSERT_TRUE(showOverlay(timerShowAt, timer)) << "the timer overlay was not shown";
    const QRect timerAtFirst = *overlayFrame(timer);
    const QRect messageAtFirst = *overlayFrame(message);

    const auto moved = drag(timer, timerAtFirst.center(), QPoint(400, -200));
    ASSERT_TRUE(moved);
    ASSERT_GT(moved->left() - timerAtFirst.left(), 100) << "the body drag did not move the timer overlay";
    EXPECT_EQ(moved->size(), timerAtFirst.size());
    const auto resized = drag(message, messageAtFirst.bottomRight() - QPoint(8, 8), QPoint(100, 60));
    ASSERT_TRUE(resized);
    ASSERT_GT(resized->width() - messageAtFirst.width(), 40) << "the grip did not resize the message overlay";
    EXPECT_EQ(resized->topLeft(), messageAtFirst.topLeft());

    // Well inside the 30 seconds of the periodic save.
    ASSERT_NO_FATAL_FAILURE(closeWithItsButton());

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(showOverlay(messageShowAt, message));
    ASSERT_TRUE(showOverlay(timerShowAt, timer));
    EXPECT_EQ(overlayFrame(timer), moved) << "the moved timer overlay came back at its old place";
    EXPECT_EQ(overlayFrame(message), resized) << "the resized message overlay came back at its old size";
    ASSERT_NO_FATAL_FAILURE(closeWithItsButton());
}

} // namespace
