// The system clock's one-shot calls: each holds a timer only while its context lives and the call is not made.
#include "multi_window/multi_window_clock.h"

#include "test_support.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zq::mw::MultiWindowClock;

// Three lifetimes of one call: made after 1 ms, dropped when its context is deleted before a
// one-hour delay, and made when the callback deletes its own context; in each the system timer
// count rises by one and then returns to its start.
TEST(SystemMultiWindowClock, ACallHoldsItsTimerOnlyUntilItIsMadeOrItsContextIsGone)
{
    const auto clock = MultiWindowClock::system();
    const int before = MultiWindowClock::systemTimers();
    const struct {
        const char* name;
        std::chrono::milliseconds delay;
        bool contextGoesFirst;
        bool callEndsContext;
        int calls;
    } rows[] = {
        { "made when due", 1ms, false, false, 1 },
        { "a context gone first", 1h, true, false, 0 },
        { "a call that ends its own context", 1ms, false, true, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* context = new QObject;
        int calls = 0;
        // The context is captured by value so that the callback can delete it in the third row.
        clock->callAfter(row.delay, context, [&, context] {
            ++calls;
            if (row.callEndsContext)
                delete context;
        });
        EXPECT_EQ(MultiWindowClock::systemTimers(), before + 1);
        if (row.contextGoesFirst)
            delete context;
        EXPECT_TRUE(zq::test::waitUntil([&] { return MultiWindowClock::systemTimers() == before; }, 10s));
        EXPECT_EQ(calls, row.calls);
        // Deletes the context only where neither the callback nor the test already did, so each
        // one is freed exactly once.
        if (!row.callEndsContext && !row.contextGoesFirst)
            delete context;
    }
}

} // namespace
