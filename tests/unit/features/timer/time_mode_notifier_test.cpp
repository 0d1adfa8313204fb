/*
 * Tests TimeModeNotifier, which switches between the countdown and the stopwatch. Switching hides
 * the overlay of the mode being left, but only if it is shown, and never stops that clock. setMode
 * stores the new mode under settingKey(), unless the mode is already current. hydrateMode only
 * sets the state. A failed store is logged while the new mode stays in effect.
 */
#include "features/timer/presentation/time_mode_notifier.h"

#include "features/chrono/presentation/chrono_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

#include "../feature_test_support.h"

using zq::TimeMode;
using zq::TimeModeNotifier;
using namespace std::chrono_literals;

namespace {

class TimeModeNotifierTest : public zq::test::FeatureFixture {
protected:
    TimeModeNotifier& modes() { return registry.get<TimeModeNotifier>(); }
    zq::TimerNotifier& timer() { return registry.get<zq::TimerNotifier>(); }
    zq::ChronoNotifier& chrono() { return registry.get<zq::ChronoNotifier>(); }
    // Waits for pending writes before reading, so a missing value really means nothing was stored.
    std::optional<QString> storedMode()
    {
        drainDatabase();
        return storedSetting(TimeModeNotifier::settingKey());
    }
};

TEST_F(TimeModeNotifierTest, StartsInTheTimerModeAndSettingItAgainDoesNothing)
{
    EXPECT_EQ(modes().state(), TimeMode::timer);
    zq::test::await(timer().toggleOverlay());
    port->calls.clear();
    modes().setMode(TimeMode::timer);
    EXPECT_EQ(storedMode(), std::nullopt);
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(timer().state().isOverlayVisible);
}

TEST_F(TimeModeNotifierTest, LeavingTheCountdownHidesItsOverlayButKeepsItCounting)
{
    auto& t = timer();
    t.start();
    zq::test::await(t.toggleOverlay());
    port->calls.clear();

    modes().setMode(TimeMode::chrono);
    EXPECT_EQ(modes().state(), TimeMode::chrono);
    EXPECT_EQ(port->calls, (QStringList { "hide timer" }));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !t.state().isOverlayVisible; }));
    clock->advance(2s);
    EXPECT_EQ(t.state().status, zq::TimerStatus::running);
    // The countdown's initial five minutes are 300 seconds; two ticks after the switch leave 298,
    // so it kept counting while hidden.
    EXPECT_EQ(t.state().remainingSeconds, 298);
    EXPECT_EQ(storedMode(), QStringLiteral("chrono"));
}

TEST_F(TimeModeNotifierTest, LeavingTheStopwatchHidesOnlyAShownOverlay)
{
    modes().hydrateMode(TimeMode::chrono);
    auto& c = chrono();
    c.start();

    modes().setMode(TimeMode::timer);
    // The stopwatch overlay was never shown, so leaving it makes no hide call.
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_EQ(storedMode(), QStringLiteral("timer"));

    modes().setMode(TimeMode::chrono);
    zq::test::await(c.toggleOverlay());
    port->calls.clear();
    modes().setMode(TimeMode::timer);
    EXPECT_EQ(port->calls, (QStringList { "hide chrono" }));
    EXPECT_EQ(c.state().status, zq::ChronoStatus::running);
}

TEST_F(TimeModeNotifierTest, HydrateWritesNothingAndTouchesNoOverlay)
{
    zq::test::await(timer().toggleOverlay());
    port->calls.clear();
    modes().hydrateMode(TimeMode::chrono);
    EXPECT_EQ(modes().state(), TimeMode::chrono);
    EXPECT_EQ(storedMode(), std::nullopt);
    EXPECT_TRUE(port->calls.isEmpty());
}

TEST_F(TimeModeNotifierTest, AFailedWriteIsLoggedAndTheModeStays)
{
    // After this, every write fails; the test checks that the failure is logged with the tag and
    // that the mode stays.
    ASSERT_NO_FATAL_FAILURE(zq::test::useUnopenableDatabase(registry, folder.path()));

    zq::test::LogCapture log;
    modes().setMode(TimeMode::chrono);
    EXPECT_TRUE(zq::test::waitUntil([&] { return log.contains(QStringLiteral("[TimeModeNotifier] Persist error: ")); }))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(modes().state(), TimeMode::chrono);
}

} // namespace
