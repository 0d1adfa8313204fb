/*
 * Exercises the overlay service logic on an in-memory desktop. The fake holds windows by handle,
 * the monitors and a cursor, counts each native step it takes, and can be told to fail any step
 * with a given message. Tests drive the public operations (window lookup by title with a cached
 * handle, styling, frame reads, dragging, throttled resizing and the on-screen test) and check the
 * resulting rectangles, the step counts and the log lines that failures produce. Time moves only
 * when a test calls advance, so the 16 ms throttle boundaries are hit exactly. A failing operation
 * is expected to log one line and give a neutral answer rather than throw.
 */
#include "fake_overlay_service.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace std::chrono;
using namespace zq::platform;
using Step = FakeOverlayService::Step;

namespace {

// Shared window title. Tests also add windows with other titles to check that lookup matches the
// whole title only.
const std::string kTitle = "Zelqorin — Timer";

// The throttled overlay rules on the in-memory desktop, with a clock the test moves and the log collected.
class OverlayCoreTest : public ::testing::Test {
protected:
    // Starts at the clock's epoch. The service reads it on each call through the lambda below.
    steady_clock::time_point m_now {};
    std::vector<std::string> m_log;
    // Both lambdas capture the fixture, so the service sees every advance and every logged line
    // lands in m_log.
    FakeOverlayService m_service { [this] { return m_now; }, [this](const std::string& l) { m_log.push_back(l); } };

    void advance(milliseconds ms) { m_now += ms; }
    NativeRect rectOf(NativeHandle h) const { return m_service.window(h)->rect; }
};

} // namespace

// The first lookup searches and caches the handle; the second only checks that the cached handle
// is still alive, which gives one search and one liveness check. Once the cached window is
// removed, the liveness check fails and a new search finds the replacement, and styling then
// applies to that window.
TEST_F(OverlayCoreTest, FindsByExactTitleAndCachesTheHandle)
{
    // The frame read below must come from the exact title, not from this window whose title only
    // begins with it.
    m_service.addWindow("Zelqorin — Timer 2", { 0, 0, 10, 10 });
    const NativeHandle h = m_service.addWindow(kTitle, { 10, 20, 610, 220 });

    EXPECT_EQ(m_service.getFrame(kTitle), (OverlayRect { 10, 20, 610, 220 }));
    EXPECT_EQ(m_service.getFrame(kTitle), (OverlayRect { 10, 20, 610, 220 }));
    EXPECT_EQ(m_service.stepCount(Step::FindWindow), 1) << "the second lookup must come from the cache";
    EXPECT_EQ(m_service.stepCount(Step::IsWindow), 1);

    // The cached window died and another one took the title: the cache must not hold on to the dead one.
    m_service.removeWindow(h);
    const NativeHandle next = m_service.addWindow(kTitle, { 1, 2, 3, 4 });
    EXPECT_EQ(m_service.getFrame(kTitle), (OverlayRect { 1, 2, 3, 4 }));
    EXPECT_EQ(m_service.stepCount(Step::FindWindow), 2);
    EXPECT_TRUE(m_service.preConfigureOverlay(kTitle));
    EXPECT_TRUE(m_service.window(next)->styled);
    EXPECT_TRUE(m_log.empty());
}

// A failing liveness check is not logged; the lookup falls back to a fresh search and still
// returns the frame.
TEST_F(OverlayCoreTest, AFailingLivenessCheckFallsBackToASearch)
{
    m_service.addWindow(kTitle, { 0, 0, 300, 100 });
    ASSERT_TRUE(m_service.getFrame(kTitle));
    m_service.failStep(Step::IsWindow, "gone");
    EXPECT_EQ(m_service.getFrame(kTitle), (OverlayRect { 0, 0, 300, 100 }));
    EXPECT_EQ(m_service.stepCount(Step::FindWindow), 2);
    EXPECT_TRUE(m_log.empty());
}

// With no matching window, each operation answers neutrally and logs nothing, and beginDrag leaves
// no window being dragged.
TEST_F(OverlayCoreTest, MissingWindowIsNoFailure)
{
    EXPECT_FALSE(m_service.preConfigureOverlay(kTitle));
    EXPECT_EQ(m_service.getFrame(kTitle), std::nullopt);
    m_service.beginDrag(kTitle);
    EXPECT_EQ(m_service.draggedWindow(), 0);
    m_service.resize(kTitle, false, 10, 10);
    EXPECT_TRUE(m_log.empty());
}

// The first four operations all fail at the window search and each logs once under its own name.
// isRectOnScreen answers true when it cannot check the monitors.
TEST_F(OverlayCoreTest, EachOperationLogsItsFailureAndAnswersNeutrally)
{
    m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.failStep(Step::FindWindow, "cannot open user32.dll");

    EXPECT_FALSE(m_service.preConfigureOverlay(kTitle));
    EXPECT_EQ(m_service.getFrame(kTitle), std::nullopt);
    m_service.beginDrag(kTitle);
    m_service.resize(kTitle, false, 1, 1);
    m_service.clearFailures();
    m_service.failStep(Step::RectOnMonitor, "no monitors");
    EXPECT_TRUE(m_service.isRectOnScreen({ 5000, 5000, 5100, 5100 }));

    const std::vector<std::string> expected {
        "[FakeOverlayService] preConfigureOverlay error: cannot open user32.dll",
        "[FakeOverlayService] getFrame error: cannot open user32.dll",
        "[FakeOverlayService] beginDrag error: cannot open user32.dll",
        "[FakeOverlayService] resize error: cannot open user32.dll",
        "[FakeOverlayService] isRectOnScreen error: no monitors",
    };
    EXPECT_EQ(m_log, expected);
}

TEST_F(OverlayCoreTest, StylingFailureAnswersFalse)
{
    m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.failStep(Step::ApplyStyle, "SetWindowLongPtrW failed");
    EXPECT_FALSE(m_service.preConfigureOverlay(kTitle));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], "[FakeOverlayService] preConfigureOverlay error: SetWindowLongPtrW failed");
}

// The drag keeps the cursor's offset from the window corner fixed. A cursor at (150,120) over a
// window at (100,100) gives the offset (50,20), so a cursor at (160,130) puts the window at
// (110,110) with its 300x200 size kept. An update 15 ms later is dropped; one at 16 ms uses the
// cursor's current position, so only two moves reach the window.
TEST_F(OverlayCoreTest, DragFollowsTheCursorAtMostOncePer16Ms)
{
    const NativeHandle h = m_service.addWindow(kTitle, { 100, 100, 400, 300 });
    m_service.setCursor({ 150, 120 });
    m_service.beginDrag(kTitle);
    ASSERT_EQ(m_service.draggedWindow(), h);

    m_service.setCursor({ 160, 130 });
    m_service.updateDrag(); // the first update of a drag moves at once
    EXPECT_EQ(rectOf(h), (NativeRect { 110, 110, 410, 310 }));

    advance(15ms);
    m_service.setCursor({ 170, 140 });
    m_service.updateDrag();
    EXPECT_EQ(rectOf(h), (NativeRect { 110, 110, 410, 310 })) << "dropped by the throttle";

    advance(1ms);
    m_service.setCursor({ 200, 150 });
    m_service.updateDrag(); // catches up with the cursor, not with the dropped step
    EXPECT_EQ(rectOf(h), (NativeRect { 150, 130, 450, 330 }));
    EXPECT_EQ(m_service.window(h)->moveCount, 2);

    m_service.endDrag();
    m_service.setCursor({ 900, 900 });
    m_service.updateDrag();
    EXPECT_EQ(rectOf(h), (NativeRect { 150, 130, 450, 330 })) << "no drag, no move";

    // endDrag stopped the stopwatch: the next drag's first update moves at once.
    m_service.beginDrag(kTitle);
    // The new offset is taken at beginDrag from the cursor (900,900) and the window at (150,130),
    // so moving the cursor to (910,900) shifts the window by 10 only.
    m_service.setCursor({ 910, 900 });
    m_service.updateDrag();
    EXPECT_EQ(rectOf(h), (NativeRect { 160, 130, 460, 330 }));
    EXPECT_TRUE(m_log.empty());
}

// Removing the window in the middle of a drag makes the next update end the drag without logging.
TEST_F(OverlayCoreTest, DragOfAVanishedWindowEndsSilently)
{
    const NativeHandle h = m_service.addWindow(kTitle, { 0, 0, 300, 100 });
    m_service.beginDrag(kTitle);
    m_service.removeWindow(h);
    m_service.updateDrag();
    EXPECT_EQ(m_service.draggedWindow(), 0);
    EXPECT_TRUE(m_log.empty());
}

// A failed move logs once and ends the drag, so later updates move nothing even after the failures
// are cleared and 100 ms have passed.
TEST_F(OverlayCoreTest, FailedDragUpdateLogsAndEndsTheDrag)
{
    const NativeHandle h = m_service.addWindow(kTitle, { 0, 0, 300, 100 });
    m_service.beginDrag(kTitle);
    m_service.failStep(Step::MoveWindow, "MoveWindow failed");
    m_service.updateDrag();
    EXPECT_EQ(m_service.draggedWindow(), 0);
    m_service.clearFailures();
    advance(100ms);
    m_service.updateDrag();
    EXPECT_EQ(m_service.window(h)->moveCount, 0);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], "[FakeOverlayService] updateDrag error: MoveWindow failed");
}

// The second beginDrag fails while reading the cursor. The first drag's window, its offset of
// (10,10) and its size must stay in place, and that failure logs one line.
TEST_F(OverlayCoreTest, FailedBeginDragKeepsTheRunningDrag)
{
    const NativeHandle a = m_service.addWindow(kTitle, { 0, 0, 300, 100 });
    m_service.addWindow("other", { 500, 500, 800, 600 });
    m_service.setCursor({ 10, 10 });
    m_service.beginDrag(kTitle);
    m_service.failStep(Step::CursorPos, "GetCursorPos failed");
    m_service.beginDrag("other");
    m_service.clearFailures();
    EXPECT_EQ(m_service.draggedWindow(), a);
    m_service.setCursor({ 20, 30 });
    m_service.updateDrag();
    EXPECT_EQ(rectOf(a), (NativeRect { 10, 20, 310, 120 })) << "old offset and size kept";
    EXPECT_EQ(m_log.size(), 1u);
}

// Each row runs on a new service, so its throttle starts stopped and the step applies at once. The
// left and top edges stay put: 600x200 plus 30.4 and -10.5 rounds to 630x189, giving right 670 and
// bottom 239. The flat 900x100 window squares from its smaller side, so 100 - 30 = 70 is raised to
// 200.
TEST_F(OverlayCoreTest, ResizeSteps)
{
    const struct {
        const char* name;
        NativeRect start;
        bool keepSquare;
        double dx, dy;
        NativeRect expected;
    } rows[] = {
        { "free resize keeps the corner", { 40, 50, 640, 250 }, false, 30.4, -10.5, { 40, 50, 670, 239 } },
        { "square, horizontal larger", { 0, 0, 400, 400 }, true, 30, -5, { 0, 0, 430, 430 } },
        { "square, equal magnitudes take vertical", { 0, 0, 400, 400 }, true, 5, -5, { 0, 0, 395, 395 } },
        { "width floor", { 0, 0, 220, 300 }, false, -100, 0, { 0, 0, 200, 300 } },
        { "height floor", { 0, 0, 600, 100 }, false, 0, -100, { 0, 0, 600, 80 } },
        { "square never below 200", { 0, 0, 250, 250 }, true, -300, -300, { 0, 0, 200, 200 } },
        { "square from a flat window takes the clamped smaller side", { 0, 0, 900, 100 }, true, -30, 0,
            { 0, 0, 200, 200 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The new service shares the fixture's clock and log, so any failure it logs still shows
        // up in m_log.
        FakeOverlayService service { [this] { return m_now; }, [this](const std::string& l) { m_log.push_back(l); } };
        const NativeHandle h = service.addWindow(kTitle, row.start);
        service.resize(kTitle, row.keepSquare, row.dx, row.dy);
        EXPECT_EQ(service.window(h)->rect, row.expected);
    }
    EXPECT_TRUE(m_log.empty());
}

// The first resize applies at once. The next two, at 5 and 10 ms, are held back and added up. At
// 16 ms the three held steps sum to 9.9 and 3, which round to 10 and 3 and give 620x208, and this
// is only the second move.
TEST_F(OverlayCoreTest, ResizeAccumulatesMovementBetweenThrottledSteps)
{
    const NativeHandle h = m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.resize(kTitle, false, 10, 5);
    EXPECT_EQ(rectOf(h), (NativeRect { 0, 0, 610, 205 }));

    advance(5ms);
    m_service.resize(kTitle, false, 3.3, 1);
    advance(5ms);
    m_service.resize(kTitle, false, 3.3, 1);
    EXPECT_EQ(rectOf(h), (NativeRect { 0, 0, 610, 205 })) << "nothing reaches the window within 16 ms";

    advance(6ms);
    m_service.resize(kTitle, false, 3.3, 1);
    EXPECT_EQ(rectOf(h), (NativeRect { 0, 0, 620, 208 })) << "all three held-back movements applied at once";
    EXPECT_EQ(m_service.window(h)->moveCount, 2);
}

// endResize drops the held 50 and stops the throttle, so the 2 applies at once and gives 603x203.
// The resize of another title, 20 ms later, throws away the 70 held for the first title, so the
// later zero step leaves that window at 603x203.
TEST_F(OverlayCoreTest, ResizeDropsMovementOnEndAndOnAnotherTitle)
{
    const NativeHandle a = m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    const NativeHandle b = m_service.addWindow("Zelqorin — Chrono", { 0, 300, 600, 500 });
    m_service.resize(kTitle, false, 1, 1); // applied, starts the stopwatch
    m_service.resize(kTitle, false, 50, 50); // held back
    m_service.endResize(); // dropped, stopwatch stopped
    m_service.resize(kTitle, false, 2, 2); // applies at once, without the 50
    EXPECT_EQ(rectOf(a), (NativeRect { 0, 0, 603, 203 }));

    m_service.resize(kTitle, false, 70, 70); // held back for the timer
    advance(20ms);
    m_service.resize("Zelqorin — Chrono", false, 4, 4); // another title: the timer's 70 is gone
    EXPECT_EQ(rectOf(b), (NativeRect { 0, 300, 604, 504 }));
    advance(20ms);
    m_service.resize(kTitle, false, 0, 0);
    EXPECT_EQ(rectOf(a), (NativeRect { 0, 0, 603, 203 }));
}

// Movement taken for a failed step is not kept: after the frame read fails, the 40 is lost and the
// next step adds only 1.
TEST_F(OverlayCoreTest, ResizeFailureLosesTheTakenMovement)
{
    const NativeHandle h = m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.failStep(Step::WindowRect, "GetWindowRect failed");
    m_service.resize(kTitle, false, 40, 40);
    m_service.clearFailures();
    advance(20ms);
    m_service.resize(kTitle, false, 1, 1);
    EXPECT_EQ(rectOf(h), (NativeRect { 0, 0, 601, 201 }));
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0], "[FakeOverlayService] resize error: GetWindowRect failed");
}

// The first resize caches the old handle. After that window is removed, the next step that passes
// the throttle finds the new window and resizes it from its own 300x300.
TEST_F(OverlayCoreTest, ResizeOfADeadCachedWindowFindsTheNewOneNextTime)
{
    const NativeHandle old = m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.resize(kTitle, false, 1, 1);
    m_service.removeWindow(old);
    const NativeHandle fresh = m_service.addWindow(kTitle, { 0, 0, 300, 300 });
    advance(20ms);
    m_service.resize(kTitle, false, 5, 5);
    EXPECT_EQ(rectOf(fresh), (NativeRect { 0, 0, 305, 305 }));
}

// Coordinates are rounded half away from zero before the overlap test. -0.5 becomes -1, so a right
// edge of -0.5 lies off screen, while 0.5 becomes 1 and covers column 0. Finite values past the
// 64-bit range saturate and miss every monitor. Infinities and NaN log the rounding error and
// answer true.
TEST_F(OverlayCoreTest, OnScreenTest)
{
    m_service.setMonitors({ { 0, 0, 1920, 1080 }, { 1920, 0, 3840, 1080 } });
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        OverlayRect rect;
        bool expected;
        bool logs;
    } rows[] = {
        { "on the first monitor", { 10, 10, 1290, 730 }, true, false },
        { "partly on the second", { 3700, 1000, 4300, 1200 }, true, false },
        { "entirely outside", { 4000, 2000, 4600, 2200 }, false, false },
        { "left of everything", { -900, 0, -300, 200 }, false, false },
        { "rounded off the edge", { -600.6, 0, -0.5, 200 }, false, false },
        { "rounded onto the edge", { -600, 0, 0.5, 200 }, true, false },
        { "stored left of 4294967396", { 4294967396, 10, 4294967996, 210 }, false, false },
        { "huge but finite", { 1e300, 1e300, 2e300, 2e300 }, false, false },
        { "infinite coordinate", { 0, 0, inf, 100 }, true, true },
        { "not a number", { std::nan(""), 0, 100, 100 }, true, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared on each row, so each row's log expectation counts only its own lines.
        m_log.clear();
        EXPECT_EQ(m_service.isRectOnScreen(row.rect), row.expected);
        if (row.logs) {
            ASSERT_EQ(m_log.size(), 1u);
            EXPECT_EQ(m_log[0], "[FakeOverlayService] isRectOnScreen error: coordinate is not a finite number");
        } else {
            EXPECT_TRUE(m_log.empty());
        }
    }
}

// The call record keeps each operation's name and arguments in call order, including endResize,
// which takes no title.
TEST_F(OverlayCoreTest, RecordsTheCallsAsTheyCame)
{
    m_service.addWindow(kTitle, { 0, 0, 600, 200 });
    m_service.resize(kTitle, true, 3, -4);
    m_service.endResize();
    ASSERT_EQ(m_service.calls().size(), 2u);
    const auto& call = m_service.calls()[0];
    EXPECT_EQ(call.operation, "resize");
    EXPECT_EQ(call.title, kTitle);
    EXPECT_TRUE(call.keepSquare);
    EXPECT_EQ(call.dx, 3);
    EXPECT_EQ(call.dy, -4);
    EXPECT_EQ(m_service.calls()[1].operation, "endResize");
}

// Without a log function, the fake writes through the platform log, which LogCapture collects as
// Qt strings.
TEST(FakeOverlayServiceLog, DefaultLogGoesThroughLogLine)
{
    zq::test::LogCapture capture;
    FakeOverlayService service;
    service.failStep(Step::FindWindow, "boom");
    service.getFrame("x");
    EXPECT_EQ(capture.lines(), QStringList { QStringLiteral("[FakeOverlayService] getFrame error: boom") });
}

// setLogHook returns the hook it replaced. Restoring that hook keeps the lambda from outliving the
// local vector it captures.
TEST(PlatformLogHook, RoutesLinesAndRestores)
{
    std::vector<std::string> lines;
    const LogHook previous = setLogHook([&](const std::string& l) { lines.push_back(l); });
    platformLog("[Win32OverlayService] getFrame error: x");
    setLogHook(previous);
    EXPECT_EQ(lines, std::vector<std::string> { "[Win32OverlayService] getFrame error: x" });
}
