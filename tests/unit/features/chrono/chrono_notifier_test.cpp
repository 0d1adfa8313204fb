/*
 * Tests for ChronoNotifier, a stopwatch that counts whole seconds on a fake tick clock and sends
 * its state as a "chrono" payload through a test port. The FeatureFixture supplies the registry
 * that owns the notifier, the clock, the port and a style store. A table of arrange and act steps
 * checks the status, the reading, whether anything was sent, and whether a timer is armed. Further
 * tests cover the 5999-second limit, catching up on ticks while unseen, the payload text, and
 * overlay and style control.
 */
#include "features/chrono/presentation/chrono_notifier.h"

#include "../feature_test_support.h"

#include <functional>

using zq::ChronoNotifier;
using zq::ChronoState;
using zq::ChronoStatus;
using namespace std::chrono_literals;

namespace {

class ChronoNotifierTest : public zq::test::FeatureFixture {
protected:
    ChronoNotifier& chrono() { return registry.get<ChronoNotifier>(); }
};

// Maps a status to a name by its integer value, for readable failures. The array order must match
// the enumerators.
const char* chronoStatusLabel(ChronoStatus s)
{
    static const char* names[] = { "idle", "running", "paused" };
    return names[int(s)];
}

TEST_F(ChronoNotifierTest, Commands)
{
    using Step = std::function<void(ChronoNotifier&, zq::FakeTickClock&)>;
    // Each step is a function on the notifier and the clock, so a row can mix commands with clock
    // advances. The then helper runs several steps in order.
    const auto wait
        = [](std::chrono::seconds d) { return Step([d](ChronoNotifier&, zq::FakeTickClock& c) { c.advance(d); }); };
    const auto call
        = [](void (ChronoNotifier::*m)()) { return Step([m](ChronoNotifier& t, zq::FakeTickClock&) { (t.*m)(); }); };
    const auto then = [](std::initializer_list<Step> steps) {
        return Step([list = std::vector<Step>(steps)](ChronoNotifier& t, zq::FakeTickClock& c) {
            for (const auto& s : list)
                s(t, c);
        });
    };
    const Step start = call(&ChronoNotifier::start);
    const Step pause = call(&ChronoNotifier::pause);
    const Step reset = call(&ChronoNotifier::reset);

    struct Row {
        const char* name;
        Step arrange;
        Step act;
        ChronoStatus status;
        int elapsed;
        bool sends;
        bool ticking;
    };
    // The reading stops at 5999: the tick that would pass it pauses instead. A start from a paused
    // 5999 runs only until the next tick pauses it again. Reset sends even when already idle,
    // while a start or pause that changes nothing sends nothing.
    const Row rows[] = {
        { "start from idle", {}, start, ChronoStatus::running, 0, true, true },
        { "ticks count up", start, wait(3s), ChronoStatus::running, 3, true, true },
        { "start while running does nothing", then({ start, wait(2s) }), start, ChronoStatus::running, 2, false, true },
        { "pause while running", then({ start, wait(2s) }), pause, ChronoStatus::paused, 2, true, false },
        { "pause while idle does nothing", {}, pause, ChronoStatus::idle, 0, false, false },
        { "start from paused keeps the reading", then({ start, wait(2s), pause }), start, ChronoStatus::running, 2,
            true, true },
        { "reset while running stops at 0", then({ start, wait(5s) }), reset, ChronoStatus::idle, 0, true, false },
        { "reset while idle still sends", {}, reset, ChronoStatus::idle, 0, true, false },
        { "5998 ticks to 5999 and still runs", then({ start, wait(5998s) }), wait(1s), ChronoStatus::running, 5999,
            true, true },
        { "the tick at 5999 pauses", then({ start, wait(5999s) }), wait(1s), ChronoStatus::paused, 5999, true, false },
        { "start at a paused 5999 runs again", then({ start, wait(6000s) }), start, ChronoStatus::running, 5999, true,
            true },
        { "one tick later it pauses again", then({ start, wait(6000s), start }), wait(1s), ChronoStatus::paused, 5999,
            true, false },
    };
    // registry.reset gives each row a fresh notifier. The send count is taken after arrange, so
    // only the act's sends are counted.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        registry.reset<ChronoNotifier>();
        auto& c = chrono();
        if (row.arrange)
            row.arrange(c, *clock);
        const auto before = port->sent.size();
        row.act(c, *clock);
        EXPECT_STREQ(chronoStatusLabel(c.state().status), chronoStatusLabel(row.status));
        EXPECT_EQ(c.state().elapsedSeconds, row.elapsed);
        EXPECT_EQ(port->sent.size() > before, row.sends);
        EXPECT_EQ(clock->activeTimers() > 0, row.ticking);
    }
}

TEST_F(ChronoNotifierTest, UnseenTheStopwatchSleepsButStopsAtItsLimitOnTime)
{
    auto& c = chrono();
    c.setShownOnPanel(false);
    c.start();
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(6000s)) << "only the tick past the limit is armed";
    // 10.5 seconds pass with no tick fired, so the reading stays 0. The next command brings it up
    // to date in whole seconds, which gives 10.
    clock->advance(10500ms);
    EXPECT_EQ(c.state().elapsedSeconds, 0);
    c.pause();
    EXPECT_EQ(c.state().elapsedSeconds, 10) << "a command counts the missed ticks first";
    EXPECT_EQ(c.state().status, ChronoStatus::paused);

    c.start();
    // After 5988 more seconds the reading still shows 10. Showing the panel catches it up to 10 +
    // 5988 = 5998.
    clock->advance(5988s);
    EXPECT_EQ(c.state().elapsedSeconds, 10);
    c.setShownOnPanel(true);
    EXPECT_EQ(c.state().elapsedSeconds, 5998);
    c.setShownOnPanel(false);
    // Hidden again at 5998, one second reaches 5999 and the stopwatch still runs. The next second
    // is the tick past the limit: it pauses at maxSeconds and leaves no timer armed.
    clock->advance(1s);
    EXPECT_EQ(c.state().status, ChronoStatus::running);
    clock->advance(1s);
    EXPECT_EQ(c.state().elapsedSeconds, ChronoState::maxSeconds);
    EXPECT_EQ(c.state().status, ChronoStatus::paused);
    EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(ChronoNotifierTest, PayloadText)
{
    auto& c = chrono();
    c.start();
    clock->advance(65s);
    EXPECT_EQ(sent("chrono").back(),
        R"({"elapsedSeconds":65,"status":"running","fontFamily":"Roboto","fontSize":44.0,"color":"#E8E4DD",)"
        R"("opacity":0.75})");
    EXPECT_EQ(c.state().formattedTime(), QStringLiteral("01:05"));
    // One payload is sent on start and one for each of the 65 ticks.
    EXPECT_EQ(sent("chrono").size(), 66);
}

TEST_F(ChronoNotifierTest, CopyWithClampsTheReading)
{
    // copyWith clamps the reading into 0..5999, which formattedTime shows as 00:00 to 99:59.
    EXPECT_EQ(ChronoState().copyWith({ .elapsedSeconds = 7000 }).elapsedSeconds, 5999);
    EXPECT_EQ(ChronoState().copyWith({ .elapsedSeconds = -1 }).elapsedSeconds, 0);
    EXPECT_EQ(ChronoState().copyWith({ .elapsedSeconds = 5999 }).formattedTime(), QStringLiteral("99:59"));
}

TEST_F(ChronoNotifierTest, OverlayAndStyleControlForItsOwnKind)
{
    // The style row is stored before the notifier is first fetched, so the notifier loads it. The
    // load finishes later, hence the wait on the font size.
    styles->rows.insert(
        QStringLiteral("chrono"), { QStringLiteral("Noto Sans"), 20.0, QStringLiteral("#0000FF"), 0.5 });
    auto& c = chrono();
    ASSERT_TRUE(zq::test::waitUntil([&] { return c.state().fontSize == 20.0; }));

    zq::test::expectASecondToggleWhileOneWaitsIsIgnored(c, *port, QStringLiteral("chrono"));
    zq::test::await(c.toggleOverlay());
    EXPECT_TRUE(c.state().isOverlayVisible);

    // Three style changes within the 300 ms advance lead to a single save. It carries the last
    // colour and opacity together with the loaded font.
    c.updateOpacity(0.5);
    c.updateColor(QStringLiteral("#FFFFFF"));
    c.updateOpacity(0.9);
    clock->advance(300ms);
    ASSERT_EQ(styles->saves.size(), 1);
    EXPECT_EQ(styles->saves[0].first, QStringLiteral("chrono"));
    EXPECT_EQ(styles->saves[0].second, (zq::OverlayStyle { "Noto Sans", 20.0, "#FFFFFF", 0.9 }));

    // markOverlayHidden clears the visible flag without going through a toggle.
    c.markOverlayHidden();
    EXPECT_FALSE(c.state().isOverlayVisible);
}

} // namespace
