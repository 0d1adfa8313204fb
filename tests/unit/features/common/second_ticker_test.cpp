/*
 * Checks SecondTicker against a fake tick clock whose advance, stall, nextDelay and activeTimers
 * let each test trace the schedule to the millisecond, plus one run on the clock that
 * TickClock::create builds from a provider registry. The fixture's start() arms the ticker with a
 * callback that records the fake clock's time in ticks. The tests check several things: tick k
 * falls at the start plus k seconds; late ticks are delivered one by one without moving later
 * ones; a second start resets the schedule and stop disarms it; a callback may stop or restart the
 * ticker; and sleep, catchUp and wake fold missed ticks into one counted call.
 */
#include "features/common/second_ticker.h"

#include "core/providers/provider_registry.h"
#include "fake_tick_clock.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

namespace {

class SecondTickerTest : public ::testing::Test {
protected:
    zq::FakeTickClock clock;
    // Declared after clock, so clock is already constructed when the ticker is built with it.
    zq::SecondTicker ticker { clock };
    std::vector<nanoseconds> ticks;

    void start()
    {
        ticker.start([this] { ticks.push_back(clock.now()); });
    }
};

TEST_F(SecondTickerTest, TickKIsDueAtTheStartPlusKSeconds)
{
    // Starting at 250 ms puts the ticks at 1250, 2250 and 3250 ms. At 3250 ms the next tick is due
    // at 4250 ms, one full second away.
    clock.advance(250ms);
    start();
    clock.advance(3s);
    EXPECT_EQ(ticks, (std::vector<nanoseconds> { 1250ms, 2250ms, 3250ms }));
    EXPECT_EQ(clock.nextDelay(), nanoseconds(1s));
}

TEST_F(SecondTickerTest, AStallIsCaughtUpTickByTickWithoutShiftingTheSchedule)
{
    start();
    clock.advance(1500ms);
    clock.stall(2200ms);
    // A zero advance is the step at which the ticks that fell due during the stall are delivered.
    clock.advance(0ns);
    // Ticks 2 and 3 fell due at 2 s and 3 s; both come at 3.7 s, and tick 4 stays due at 4 s.
    EXPECT_EQ(ticks, (std::vector<nanoseconds> { 1s, 3700ms, 3700ms }));
    // Tick 4 is still due at 4 s: 4000 ms minus 3700 ms leaves 300 ms.
    EXPECT_EQ(clock.nextDelay(), nanoseconds(300ms));
    clock.advance(300ms);
    EXPECT_EQ(ticks.back(), nanoseconds(4s));
}

TEST_F(SecondTickerTest, ARestartBeginsANewScheduleAndStopEndsIt)
{
    start();
    clock.advance(1700ms);
    // Restarting at 1700 ms drops the old schedule, which would fire in 300 ms, and sets the first
    // new tick at 2700 ms.
    start();
    EXPECT_EQ(clock.nextDelay(), nanoseconds(1s));
    clock.advance(1s);
    EXPECT_EQ(ticks, (std::vector<nanoseconds> { 1s, 2700ms }));

    ticker.stop();
    EXPECT_FALSE(ticker.isRunning());
    // Once stopped, no timer is armed, so the following 5 s add no tick.
    EXPECT_EQ(clock.activeTimers(), 0);
    clock.advance(5s);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(SecondTickerTest, ATickMayStopOrRestartTheTicker)
{
    int count = 0;
    // The callback stops the ticker from inside its second tick, so ten seconds of advancing still
    // give only two calls.
    ticker.start([&] {
        if (++count == 2)
            ticker.stop();
    });
    clock.advance(10s);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(ticker.isRunning());

    count = 0;
    // Held in a std::function so the callback can pass itself to start from inside a tick.
    std::function<void()> restarting = [&] {
        ++count;
        ticks.push_back(clock.now());
        if (count == 1)
            ticker.start(restarting);
    };
    const auto origin = clock.now();
    ticker.start(restarting);
    clock.advance(2500ms);
    // The restart inside tick 1 (at +1 s) schedules its first tick at +2 s.
    EXPECT_EQ(ticks, (std::vector<nanoseconds> { origin + 1s, origin + 2s }));
}

TEST_F(SecondTickerTest, AsleepItWakesOnlyForItsChosenTickAndCountsTheMissedOnesInOneCall)
{
    std::vector<qint64> calls;
    // This overload receives how many ticks one call stands for.
    ticker.start([&](qint64 n) { calls.push_back(n); });
    clock.advance(1500ms);
    // Tick 1 came at 1 s. Sleeping at 1500 ms arms only tick 6, at 6 s, which is 4500 ms away.
    ticker.sleep(5);
    EXPECT_EQ(clock.activeTimers(), 1);
    EXPECT_EQ(clock.nextDelay(), nanoseconds(4500ms)) << "only tick 6 is armed";
    clock.advance(4499ms);
    EXPECT_EQ(calls, (std::vector<qint64> { 1 }));
    clock.advance(1ms);
    EXPECT_EQ(calls, (std::vector<qint64> { 1, 5 })) << "ticks 2 to 6 in one call";
    EXPECT_EQ(clock.activeTimers(), 0) << "asleep, with no tick chosen any more";

    clock.advance(3500ms);
    // At 9.5 s, ticks 7, 8 and 9 are due, so catchUp reports 3 in one call.
    ticker.catchUp();
    EXPECT_EQ(calls, (std::vector<qint64> { 1, 5, 3 }));
    clock.advance(2s);
    // At 11.5 s, wake reports ticks 10 and 11 and arms tick 12 at 12 s, which is 500 ms away.
    ticker.wake();
    EXPECT_EQ(calls, (std::vector<qint64> { 1, 5, 3, 2 }));
    EXPECT_EQ(clock.nextDelay(), nanoseconds(500ms)) << "awake on the schedule of the run's start";
    clock.advance(500ms);
    EXPECT_EQ(calls, (std::vector<qint64> { 1, 5, 3, 2, 1 }));
}

// Timing on this clock is only bounded. The test waits up to 5 s for the first tick, which stops
// the ticker, and checks that the tick came no sooner than one second after the start.
TEST(SecondTickerSystemClock, DoesNotTickEarly)
{
    zq::ProviderRegistry registry;
    auto clock = zq::TickClock::create(registry);
    zq::SecondTicker ticker(*clock);
    const auto started = clock->now();
    nanoseconds first { 0 };
    ticker.start([&] {
        first = clock->now() - started;
        ticker.stop();
    });
    ASSERT_TRUE(zq::test::waitUntil([&] { return !ticker.isRunning(); }, 5s));
    EXPECT_GE(first, nanoseconds(1s));
}

} // namespace
