/*
 * Tests the step throttle used by the drag and resize paths. A stopped throttle lets the first
 * step through; after that, a step passes only once 16 whole milliseconds have gone by since the
 * last step that passed, and stop resets this. A fake clock moved by hand makes the boundaries
 * exact.
 */
#include "shared/services/platform/common/step_throttle.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using zq::platform::StepThrottle;

namespace {
// The returned lambda captures this, so the clock must outlive any throttle built from it, as each
// test's scope ensures.
struct FakeClock {
    steady_clock::time_point now {};
    zq::platform::MonotonicClock fn()
    {
        return [this] { return now; };
    }
};
}

// Elapsed time counts in whole milliseconds, so 15.999 ms counts as 15 and is held back. Each row
// builds its own clock and throttle.
TEST(StepThrottle, PassesWhenMoreThanFifteenWholeMillisecondsPassed)
{
    const struct {
        const char* name;
        microseconds gap;
        bool passes;
    } rows[] = {
        { "same instant", 0us, false },
        { "15 ms", 15ms, false },
        { "15.999 ms is still 15 whole ms", 15999us, false },
        { "16 ms", 16ms, true },
        { "long pause", 5s, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        StepThrottle throttle(clock.fn());
        ASSERT_TRUE(throttle.tryStep()) << "a stopped throttle lets the first step through";
        clock.now += row.gap;
        EXPECT_EQ(throttle.tryStep(), row.passes);
    }
}

TEST(StepThrottle, DroppedStepsDoNotRestartTheStopwatch)
{
    FakeClock clock;
    StepThrottle throttle(clock.fn());
    ASSERT_TRUE(throttle.tryStep());
    clock.now += 10ms;
    EXPECT_FALSE(throttle.tryStep());
    clock.now += 6ms; // 16 ms since the last step that passed
    EXPECT_TRUE(throttle.tryStep());
    clock.now += 16ms;
    EXPECT_TRUE(throttle.tryStep());
}

// stop clears the running state, so the next step passes at once, and after that the usual gap
// applies again.
TEST(StepThrottle, StopLetsTheNextStepThroughAtOnce)
{
    FakeClock clock;
    StepThrottle throttle(clock.fn());
    ASSERT_TRUE(throttle.tryStep());
    EXPECT_TRUE(throttle.isRunning());
    throttle.stop();
    EXPECT_FALSE(throttle.isRunning());
    EXPECT_TRUE(throttle.tryStep());
    EXPECT_FALSE(throttle.tryStep());
}
