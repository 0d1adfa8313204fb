/*
 * Tests TimerNotifier, the countdown behind the timer overlay, using the fixture's fake port, fake
 * tick clock and fake style store. Each notifier is built through a factory that counts end sounds
 * instead of playing them, and registry.reset gives a fresh one. Tests cover commands and their
 * limits, the one-second tick schedule, sleeping while unseen, overlay toggling, and style
 * debouncing. They also cover stored presets, the extend step and the sound switch, loaded by
 * looser rules than those used for saving.
 */
#include "features/timer/presentation/timer_notifier.h"

#include "features/timer/data/timer_settings.h"

#include "../feature_test_support.h"

#include <functional>

using zq::TimerNotifier;
using zq::TimerState;
using zq::TimerStatus;
using namespace std::chrono_literals;

namespace {

class TimerNotifierTest : public zq::test::FeatureFixture {
protected:
    TimerNotifier& timer()
    {
        // The factory is registered only when none is present. Every notifier built through it
        // then reports its end sound by bumping endSounds.
        if (!registry.has<TimerNotifier>()) {
            registry.override<TimerNotifier>([this](zq::ProviderRegistry& r) {
                return std::make_unique<TimerNotifier>(r, [this] { ++endSounds; });
            });
        }
        return registry.get<TimerNotifier>();
    }
    const TimerState& state() { return timer().state(); }
    /// The notifier with its start-up loads done.
    TimerNotifier& loadedTimer()
    {
        // Draining the database and then the event queue lets the start-up loads of settings and
        // style land before the test acts.
        auto& t = timer();
        drainDatabase();
        QCoreApplication::processEvents();
        return t;
    }

    int endSounds = 0;
};

const char* timerStatusLabel(TimerStatus s)
{
    // Indexes by the enum's value, so the names must follow the order of TimerStatus. EXPECT_STREQ
    // on these gives readable failures.
    static const char* names[] = { "idle", "running", "paused", "finished" };
    return names[int(s)];
}

TEST_F(TimerNotifierTest, StartsIdleWithFiveMinutesAndTheDefaults)
{
    const auto& s = loadedTimer().state();
    EXPECT_EQ(s, TimerState());
    EXPECT_EQ(s.presets, (QList<int> { 60, 180, 300, 600 }));
    EXPECT_TRUE(port->sent.isEmpty());
}

TEST_F(TimerNotifierTest, Commands)
{
    using Step = std::function<void(TimerNotifier&, zq::FakeTickClock&)>;
    // Steps are built from small combinators so each row can state its arrangement and its act.
    // run also advances the clock by zero, letting work due at once run before the act.
    const auto duration = [](int s) { return Step([s](TimerNotifier& t, zq::FakeTickClock&) { t.setDuration(s); }); };
    const auto run = [](int s) {
        return Step([s](TimerNotifier& t, zq::FakeTickClock& c) {
            t.setDuration(s);
            t.start();
            c.advance(0ns);
        });
    };
    const auto then = [](Step a, Step b) {
        return Step([a, b](TimerNotifier& t, zq::FakeTickClock& c) {
            a(t, c);
            b(t, c);
        });
    };
    const auto wait
        = [](std::chrono::milliseconds d) { return Step([d](TimerNotifier&, zq::FakeTickClock& c) { c.advance(d); }); };
    const auto call
        = [](void (TimerNotifier::*m)()) { return Step([m](TimerNotifier& t, zq::FakeTickClock&) { (t.*m)(); }); };
    const auto adjust = [](void (TimerNotifier::*m)(int), int step) {
        return Step([m, step](TimerNotifier& t, zq::FakeTickClock&) { (t.*m)(step); });
    };

    struct Row {
        const char* name;
        Step arrange;
        Step act;
        TimerStatus status;
        int remaining;
        int duration;
        bool sends;
        bool ticking;
    };
    const Step start = call(&TimerNotifier::start);
    const Step pause = call(&TimerNotifier::pause);
    const Step reset = call(&TimerNotifier::reset);
    const Step extend = call(&TimerNotifier::extend);
    // Worked: 120 seconds, three ticks, then paused at 117. finished is a two-second run after
    // both ticks.
    const Step paused = then(then(run(120), wait(3s)), pause);
    const Step finished = then(run(2), wait(2s));
    // Fields after the name: status, remaining, duration, whether the act sent a payload, and
    // whether a tick timer is armed. Limits, worked through: extend adds 60 unless the duration
    // would pass 5999 (5950 would give 6010, 5939 gives 5999). adjustSeconds moves the duration by
    // ten per step: 5 minus 10 is refused, 10 gives 0, 300 plus 10 gives 310. adjustMinutes
    // refuses 5940 plus 60.
    const Row rows[] = {
        { "start from idle", duration(120), start, TimerStatus::running, 120, 120, true, true },
        { "start from paused keeps the remaining time", paused, start, TimerStatus::running, 117, 120, true, true },
        { "start from finished begins with the full duration", finished, start, TimerStatus::running, 2, 2, true,
            true },
        { "start while running does nothing", then(run(120), wait(1s)), start, TimerStatus::running, 119, 120, false,
            true },
        { "start with a duration of 0 does nothing", duration(0), start, TimerStatus::idle, 0, 0, false, false },
        { "pause while running", then(run(120), wait(2s)), pause, TimerStatus::paused, 118, 120, true, false },
        { "pause while idle does nothing", duration(120), pause, TimerStatus::idle, 120, 120, false, false },
        { "pause while paused does nothing", paused, pause, TimerStatus::paused, 117, 120, false, false },
        { "reset while running", then(run(120), wait(2s)), reset, TimerStatus::idle, 120, 120, true, false },
        { "reset while paused", paused, reset, TimerStatus::idle, 120, 120, true, false },
        { "reset while idle still sends", duration(120), reset, TimerStatus::idle, 120, 120, true, false },
        { "extend while running", then(run(120), wait(1s)), extend, TimerStatus::running, 179, 180, true, true },
        { "extend while paused", paused, extend, TimerStatus::paused, 177, 180, true, false },
        { "extend while finished does nothing", finished, extend, TimerStatus::finished, 0, 2, false, false },
        { "extend while idle does nothing", duration(120), extend, TimerStatus::idle, 120, 120, false, false },
        { "extend past 5999 does nothing", run(5950), extend, TimerStatus::running, 5950, 5950, false, true },
        { "extend up to 5999", run(5939), extend, TimerStatus::running, 5999, 5999, true, true },
        { "a tick with 2 left", run(2), wait(1s), TimerStatus::running, 1, 2, true, true },
        { "the tick that finds 1 left finishes", then(run(2), wait(1s)), wait(1s), TimerStatus::finished, 0, 2, true,
            false },
        { "a duration of 1 finishes on the first tick", run(1), wait(1s), TimerStatus::finished, 0, 1, true, false },
        { "no tick before its second", run(3), wait(999ms), TimerStatus::running, 3, 3, false, true },
        { "setDuration while running stops and idles", run(120), duration(90), TimerStatus::idle, 90, 90, true, false },
        { "setDuration above the top", {}, duration(7200), TimerStatus::idle, 5999, 5999, true, false },
        { "adjustMinutes(1) at 5940 does nothing", duration(5940), adjust(&TimerNotifier::adjustMinutes, 1),
            TimerStatus::idle, 5940, 5940, false, false },
        { "adjustMinutes(1) at 5939", duration(5939), adjust(&TimerNotifier::adjustMinutes, 1), TimerStatus::idle, 5999,
            5999, true, false },
        { "adjustSeconds(-1) at 5 does nothing", duration(5), adjust(&TimerNotifier::adjustSeconds, -1),
            TimerStatus::idle, 5, 5, false, false },
        { "adjustSeconds(-1) at 10 gives 0", duration(10), adjust(&TimerNotifier::adjustSeconds, -1), TimerStatus::idle,
            0, 0, true, false },
        { "adjustSeconds(1) on a paused countdown idles it", then(then(run(300), wait(200s)), pause),
            adjust(&TimerNotifier::adjustSeconds, 1), TimerStatus::idle, 310, 310, true, false },
        { "adjustMinutes while running does nothing", run(120), adjust(&TimerNotifier::adjustMinutes, 1),
            TimerStatus::running, 120, 120, false, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a fresh notifier, so no timer or state carries over from the
        // previous one.
        registry.reset<TimerNotifier>();
        auto& t = timer();
        if (row.arrange)
            row.arrange(t, *clock);
        const auto before = port->sent.size();
        row.act(t, *clock);
        EXPECT_STREQ(timerStatusLabel(t.state().status), timerStatusLabel(row.status));
        EXPECT_EQ(t.state().remainingSeconds, row.remaining);
        EXPECT_EQ(t.state().durationSeconds, row.duration);
        // Only payloads sent by the act count, not those from the arrangement.
        EXPECT_EQ(port->sent.size() > before, row.sends);
        EXPECT_EQ(clock->activeTimers() > 0, row.ticking);
    }
}

TEST_F(TimerNotifierTest, EveryTickSendsThePayload)
{
    auto& t = timer();
    t.setDuration(3);
    t.start();
    clock->advance(3s);
    const auto texts = sent("timer");
    // Five payloads: setDuration sends the idle state, start sends the first running state, and
    // the three ticks send 2, 1 and the finished 0.
    ASSERT_EQ(texts.size(), 5);
    const std::string style = R"("fontFamily":"Roboto","fontSize":44.0,"color":"#E8E4DD","opacity":0.75})";
    EXPECT_EQ(texts[0], R"({"remainingSeconds":3,"durationSeconds":3,"status":"idle",)" + style);
    EXPECT_EQ(texts[1], R"({"remainingSeconds":3,"durationSeconds":3,"status":"running",)" + style);
    EXPECT_EQ(texts[2], R"({"remainingSeconds":2,"durationSeconds":3,"status":"running",)" + style);
    EXPECT_EQ(texts[3], R"({"remainingSeconds":1,"durationSeconds":3,"status":"running",)" + style);
    EXPECT_EQ(texts[4], R"({"remainingSeconds":0,"durationSeconds":3,"status":"finished",)" + style);
}

TEST_F(TimerNotifierTest, TicksKeepTheirScheduleThroughAStall)
{
    auto& t = timer();
    t.setDuration(10);
    t.start();
    // Ticks are due at 1 s and 2 s during the 2.5 s stall. Both run back to back, leaving 8, and
    // the next tick keeps its place at 3 s, 500 ms away. The remaining 7.5 s reach 10 s and
    // finish. 2 + 10 counts the setDuration and start sends plus ten ticks.
    clock->stall(2500ms);
    // The two ticks that fell due during the stall come one after the other, then the schedule goes on.
    clock->advance(0ns);
    EXPECT_EQ(t.state().remainingSeconds, 8);
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(500ms));
    clock->advance(7500ms);
    EXPECT_EQ(t.state().status, TimerStatus::finished);
    EXPECT_EQ(sent("timer").size(), 2 + 10);
}

TEST_F(TimerNotifierTest, ExtendKeepsTheScheduleAndANewStartBeginsANewOne)
{
    auto& t = timer();
    t.setDuration(100);
    t.start();
    // One tick at 1 s leaves 99. Extend adds 60 for 159 but keeps the tick at 2 s. Pausing and
    // starting again begins a new one-second schedule from the restart, so 999 ms later it still
    // shows 159.
    clock->advance(1500ms);
    t.extend();
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(500ms));

    t.pause();
    clock->advance(700ms);
    t.start();
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(1s));
    clock->advance(999ms);
    EXPECT_EQ(t.state().remainingSeconds, 159);
    clock->advance(1ms);
    EXPECT_EQ(t.state().remainingSeconds, 158);
}

TEST_F(TimerNotifierTest, UnseenTheCountdownSleepsButForItsLastTickAndCatchesUpWhenShown)
{
    registry.reset<TimerNotifier>();
    auto& t = loadedTimer();
    t.updateSoundEnabled(true);
    t.setDuration(100);
    t.start();
    // Ticks run each second only while the countdown is seen on the panel or its overlay;
    // otherwise only the finishing tick stays armed.
    t.setShownOnPanel(true);
    clock->advance(2s);
    t.setShownOnPanel(false);
    int changes = 0;
    QObject::connect(&t, &TimerNotifier::stateChanged, [&] { ++changes; });
    const auto sentBefore = sent("timer").size();
    EXPECT_EQ(clock->activeTimers(), 1);
    // Two ticks ran while shown, leaving 98, so the finishing tick is armed 98 s away.
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(98s)) << "only the finishing tick is armed";
    clock->advance(30s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(sent("timer").size(), sentBefore);

    zq::test::await(t.toggleOverlay());
    // Showing the overlay applies the 30 missed ticks at once (98 − 30 = 68) and sends that state.
    EXPECT_EQ(t.state().remainingSeconds, 68) << "the missed ticks at once";
    EXPECT_EQ(sent("timer").back(), t.state().toOverlayPayload().dump());
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(1s));
    clock->advance(1s);
    EXPECT_EQ(t.state().remainingSeconds, 67);

    zq::test::await(t.toggleOverlay());
    // Hidden again at 67: the 10.5 s pass ten tick times, leaving 57. Extend adds 60 for 117. The
    // schedule keeps its half-second offset, so the finish moves to 116.5 s away.
    clock->advance(10500ms);
    t.extend();
    EXPECT_EQ(t.state().remainingSeconds, 57 + 60) << "a command counts the missed ticks first";
    EXPECT_EQ(clock->nextDelay(), std::chrono::nanoseconds(116500ms)) << "the finishing tick moved with it";
    clock->advance(116499ms);
    EXPECT_EQ(t.state().status, TimerStatus::running);
    clock->advance(1ms);
    EXPECT_EQ(t.state().status, TimerStatus::finished) << "on time, unseen";
    EXPECT_EQ(endSounds, 1);
    EXPECT_EQ(clock->activeTimers(), 0);
}

TEST_F(TimerNotifierTest, TheEndSoundPlaysOnlyWhenSwitchedOn)
{
    struct Row {
        const char* name;
        bool enabled;
        int sounds;
    };
    // A two-second countdown: no sound after the first tick, and by 6 s it has finished and played
    // once only when the switch is on.
    const Row rows[] = { { "on", true, 1 }, { "off", false, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        registry.reset<TimerNotifier>();
        endSounds = 0;
        auto& t = loadedTimer();
        t.updateSoundEnabled(row.enabled);
        t.setDuration(2);
        t.start();
        clock->advance(1s);
        EXPECT_EQ(endSounds, 0);
        clock->advance(5s);
        EXPECT_EQ(endSounds, row.sounds);
    }
}

TEST_F(TimerNotifierTest, ToggleShowsThenHides)
{
    auto& t = timer();
    zq::test::await(t.toggleOverlay());
    EXPECT_TRUE(t.state().isOverlayVisible);
    ASSERT_EQ(sent("timer").size(), 1);
    // Showing sends the current state once; hiding sends nothing.
    EXPECT_EQ(sent("timer").front(), t.state().toOverlayPayload().dump());

    zq::test::await(t.toggleOverlay());
    EXPECT_FALSE(t.state().isOverlayVisible);
    EXPECT_EQ(port->calls, (QStringList { "show timer", "hide timer" }));
    EXPECT_EQ(sent("timer").size(), 1);
}

TEST_F(TimerNotifierTest, AToggleWhileOneWaitsIsIgnoredAndACommandMeanwhileActs)
{
    auto& t = timer();
    zq::test::expectASecondToggleWhileOneWaitsIsIgnored(t, *port, QStringLiteral("timer"));

    // A command while the show waits acts at once; the payload after the show carries it.
    port->hold();
    auto show = t.toggleOverlay();
    t.setDuration(42);
    EXPECT_FALSE(t.state().isOverlayVisible);
    port->release();
    zq::test::await(std::move(show));
    EXPECT_TRUE(t.state().isOverlayVisible);
    EXPECT_EQ(t.state().durationSeconds, 42);
    EXPECT_EQ(sent("timer").back(), t.state().toOverlayPayload().dump());
}

TEST_F(TimerNotifierTest, ARefusedOrFailedToggleChangesNothing)
{
    auto& t = timer();
    // A refused show sends nothing and leaves the overlay hidden. A failing one throws without
    // marking it visible.
    port->showAnswer = false;
    zq::test::await(t.toggleOverlay());
    EXPECT_FALSE(t.state().isOverlayVisible);
    EXPECT_TRUE(port->sent.isEmpty());

    port->failure = QStringLiteral("channel closed");
    EXPECT_THROW(zq::test::await(t.toggleOverlay()), std::runtime_error);
    EXPECT_FALSE(t.state().isOverlayVisible);

    // The failure cleared the in-progress flag: the next toggle goes through.
    port->failure.reset();
    port->showAnswer = true;
    zq::test::await(t.toggleOverlay());
    EXPECT_TRUE(t.state().isOverlayVisible);
    // Three show calls: the refused one, the failing one, and the one that succeeded.
    EXPECT_EQ(port->calls.size(), 3);
}

TEST_F(TimerNotifierTest, AnOverlayThatHidItselfIsShownByTheNextToggle)
{
    auto& t = timer();
    // markOverlayHidden only records the state; it calls nothing on the port and sends nothing.
    t.markOverlayHidden();
    EXPECT_FALSE(t.state().isOverlayVisible);
    zq::test::await(t.toggleOverlay());
    const auto sentBefore = port->sent.size();
    t.markOverlayHidden();
    EXPECT_FALSE(t.state().isOverlayVisible);
    EXPECT_EQ(port->sent.size(), sentBefore);
    zq::test::await(t.toggleOverlay());
    EXPECT_TRUE(t.state().isOverlayVisible);
    EXPECT_EQ(port->calls, (QStringList { "show timer", "show timer" }));
}

TEST_F(TimerNotifierTest, StyleChangesAreSentAtOnceAndSavedOnce300msAfterTheLast)
{
    auto& t = loadedTimer();
    // The second colour comes 399 ms after the first, just before the 300 ms wait after the font
    // size ends. So the wait starts again and the single save carries all three changes, due at
    // 699 ms.
    t.updateColor(QStringLiteral("#111111"));
    clock->advance(100ms);
    t.updateFontSize(50.0);
    clock->advance(299ms);
    t.updateColor(QStringLiteral("#333333"));
    EXPECT_EQ(sent("timer").size(), 3);
    EXPECT_EQ(sent("timer").back(),
        R"({"remainingSeconds":300,"durationSeconds":300,"status":"idle","fontFamily":"Roboto","fontSize":50.0,)"
        R"("color":"#333333","opacity":0.75})");
    clock->advance(299ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(styles->saves.isEmpty());
    clock->advance(1ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(styles->saves.size(), 1);
    EXPECT_EQ(styles->saves[0].first, QStringLiteral("timer"));
    EXPECT_EQ(styles->saves[0].second, (zq::OverlayStyle { "Roboto", 50.0, "#333333", 0.75 }));
}

TEST_F(TimerNotifierTest, AnUnchangedOpacityIsNeitherSentNorSaved)
{
    auto& t = loadedTimer();
    // 0.75 is the current opacity, so nothing is sent or saved. Changing to 0.5 and then resetting
    // sends twice but saves once, with the defaults.
    t.updateOpacity(0.75);
    clock->advance(1s);
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_TRUE(styles->saves.isEmpty());

    t.updateOpacity(0.5);
    t.resetStyle();
    clock->advance(300ms);
    ASSERT_EQ(styles->saves.size(), 1);
    EXPECT_EQ(styles->saves[0].second, TimerState::defaultStyle());
    EXPECT_EQ(sent("timer").size(), 2);
}

TEST_F(TimerNotifierTest, AFailedSaveIsLoggedWithTheTag)
{
    zq::test::LogCapture log;
    styles->saveFailure = QStringLiteral("disk full");
    auto& t = loadedTimer();
    t.updateColor(QStringLiteral("#123456"));
    clock->advance(300ms);
    EXPECT_TRUE(log.contains(QStringLiteral("[TimerNotifier] persistStyle error: disk full")))
        << log.lines().join('\n').toStdString();
    // A failed save is only logged; the state keeps the new colour.
    EXPECT_EQ(t.state().color, QStringLiteral("#123456"));
}

TEST_F(TimerNotifierTest, AChangeYoungerThan300msIsNotSavedAfterDisposal)
{
    timer().updateColor(QStringLiteral("#123456"));
    // Destroying the notifier drops the save still waiting for its 300 ms.
    registry.reset<TimerNotifier>();
    clock->advance(1s);
    EXPECT_TRUE(styles->saves.isEmpty());
}

TEST_F(TimerNotifierTest, AStoredStyleReplacesTheDefaultsWithoutASend)
{
    // A stored row replaces the defaults once the asynchronous load lands, without sending a
    // payload.
    styles->rows.insert(QStringLiteral("timer"), { QStringLiteral("Noto Sans"), 30.0, QStringLiteral("#00FF00"), 0.4 });
    auto& t = timer();
    ASSERT_TRUE(zq::test::waitUntil([&] { return t.state().fontFamily == QLatin1String("Noto Sans"); }));
    EXPECT_EQ(t.state().style(), (zq::OverlayStyle { "Noto Sans", 30.0, "#00FF00", 0.4 }));
    EXPECT_TRUE(port->sent.isEmpty());
}

TEST_F(TimerNotifierTest, AStyleLoadedAfterDisposalIsIgnoredAndAFailedLoadIsLogged)
{
    styles->rows.insert(QStringLiteral("timer"), { QStringLiteral("Noto Sans"), 30.0, QStringLiteral("#00FF00"), 0.4 });
    // The load is held until the notifier is gone, so its result arrives for an instance that no
    // longer exists.
    styles->holdLoads();
    timer();
    registry.reset<TimerNotifier>();
    styles->releaseLoads();
    drainDatabase();
    QCoreApplication::processEvents();
    // Nothing to check on the gone notifier: the load must simply not touch it (ASan/valgrind would see).

    zq::test::LogCapture log;
    // A failing load is logged with the tag and leaves the default style.
    styles->loadFailure = QStringLiteral("no such table");
    auto& t = timer();
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[TimerNotifier] _loadStyle error: no such table")); }));
    EXPECT_EQ(t.state().style(), TimerState::defaultStyle());
}

TEST_F(TimerNotifierTest, AddAndRemovePresets)
{
    using Step = std::function<void(TimerNotifier&)>;
    struct Row {
        const char* name;
        Step arrange;
        Step act;
        QList<int> presets;
        std::optional<QString> stored;
    };
    const auto add = [](qint64 s) { return Step([s](TimerNotifier& t) { t.addPreset(s); }); };
    const auto remove = [](int i) { return Step([i](TimerNotifier& t) { t.removePreset(i); }); };
    // Presets stay sorted and unique, and hold at most six. Values of 0 or below are refused.
    // Anything past 5999 is stored as 5999. An index out of range removes nothing. A refused
    // change stores nothing, so the key stays absent.
    const Row rows[] = {
        { "add sorts and stores", {}, add(90), { 60, 90, 180, 300, 600 }, QStringLiteral("[60,90,180,300,600]") },
        { "add 0 does nothing", {}, add(0), { 60, 180, 300, 600 }, std::nullopt },
        { "add a negative does nothing", {}, add(-60), { 60, 180, 300, 600 }, std::nullopt },
        { "add a present value does nothing", {}, add(180), { 60, 180, 300, 600 }, std::nullopt },
        { "add a seventh does nothing",
            [](TimerNotifier& t) {
                t.addPreset(30);
                t.addPreset(45);
            },
            add(90), { 30, 45, 60, 180, 300, 600 }, QStringLiteral("[30,45,60,180,300,600]") },
        { "add beyond the longest duration stores it as that", {}, add(qint64(1) << 33), { 60, 180, 300, 600, 5999 },
            QStringLiteral("[60,180,300,600,5999]") },
        { "remove index 4 of 4 does nothing", {}, remove(4), { 60, 180, 300, 600 }, std::nullopt },
        { "remove a negative index does nothing", {}, remove(-1), { 60, 180, 300, 600 }, std::nullopt },
        { "remove keeps the order of the rest", {}, remove(1), { 60, 300, 600 }, QStringLiteral("[60,300,600]") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The stored list is removed before each row so that the result read afterwards comes from
        // that row alone.
        deleteSetting(zq::TimerSettings::presetsKey());
        registry.reset<TimerNotifier>();
        auto& t = loadedTimer();
        if (row.arrange)
            row.arrange(t);
        row.act(t);
        EXPECT_EQ(t.state().presets, row.presets);
        drainDatabase();
        EXPECT_EQ(storedSetting(zq::TimerSettings::presetsKey()), row.stored);
    }
}

TEST_F(TimerNotifierTest, ExtendStepAndSoundSwitchAreStored)
{
    auto& t = loadedTimer();
    // 60 is the current step and 0 and −5 are refused, so none of these three calls stores
    // anything.
    t.setExtendSeconds(60);
    t.setExtendSeconds(0);
    t.setExtendSeconds(-5);
    drainDatabase();
    EXPECT_EQ(storedSetting(zq::TimerSettings::extendSecondsKey()), std::nullopt);

    t.setExtendSeconds(30);
    t.updateSoundEnabled(true);
    EXPECT_EQ(t.state().extendSeconds, 30);
    EXPECT_TRUE(t.state().soundEnabled);
    drainDatabase();
    EXPECT_EQ(storedSetting(zq::TimerSettings::extendSecondsKey()), QStringLiteral("30"));
    EXPECT_EQ(storedSetting(zq::TimerSettings::soundEnabledKey()), QStringLiteral("true"));

    t.updateSoundEnabled(false);
    drainDatabase();
    EXPECT_EQ(storedSetting(zq::TimerSettings::soundEnabledKey()), QStringLiteral("false"));
}

TEST_F(TimerNotifierTest, SettingsSurviveARestart)
{
    auto& first = loadedTimer();
    first.addPreset(45);
    // Adding 45 gives 45, 60, 180, 300, 600; removing index 4 drops 600.
    first.removePreset(4);
    first.setExtendSeconds(15);
    first.updateSoundEnabled(true);
    drainDatabase();
    registry.reset<TimerNotifier>();

    auto& second = loadedTimer();
    EXPECT_EQ(second.state().presets, (QList<int> { 45, 60, 180, 300 }));
    EXPECT_EQ(second.state().extendSeconds, 15);
    EXPECT_TRUE(second.state().soundEnabled);
}

TEST_F(TimerNotifierTest, StoredSettingsLoadByTheLooserRules)
{
    struct Row {
        const char* name;
        const char* presets;
        const char* extend;
        const char* sound;
        QList<int> expectedPresets;
        int expectedExtend;
        bool expectedSound;
        const char* logged;
    };
    // Loading is looser than adding. 90.7 becomes 90, the negative value is dropped, and
    // duplicates stay, sorted to 30, 30, 90. A list with nothing usable falls back to the
    // defaults. A step of 0 or a non-number gives 60. Only the exact text "true" switches sound
    // on, so "TRUE" reads as false. Only presets that fail to parse, or are not numbers, are
    // logged.
    const Row rows[] = {
        { "loose values", "[90.7,-5,30,30]", "90", "true", { 30, 30, 90 }, 90, true, nullptr },
        { "nothing usable", "[0]", "0", "TRUE", { 60, 180, 300, 600 }, 60, false, nullptr },
        { "empty list, text step", "[]", "abc", "false", { 60, 180, 300, 600 }, 60, false, nullptr },
        { "presets not JSON", "[60,", "60", "true", { 60, 180, 300, 600 }, 60, true,
            "[TimerNotifier] loadPresets error: " },
        { "presets not numbers", "[\"60\"]", "60", "true", { 60, 180, 300, 600 }, 60, true,
            "[TimerNotifier] loadPresets error: " },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        registry.reset<TimerNotifier>();
        storeSetting(zq::TimerSettings::presetsKey(), QString::fromLatin1(row.presets));
        storeSetting(zq::TimerSettings::extendSecondsKey(), QString::fromLatin1(row.extend));
        storeSetting(zq::TimerSettings::soundEnabledKey(), QString::fromLatin1(row.sound));
        zq::test::LogCapture log;
        auto& t = loadedTimer();
        EXPECT_EQ(t.state().presets, row.expectedPresets);
        EXPECT_EQ(t.state().extendSeconds, row.expectedExtend);
        EXPECT_EQ(t.state().soundEnabled, row.expectedSound);
        if (row.logged)
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.logged))) << log.lines().join('\n').toStdString();
        else
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
}

TEST_F(TimerNotifierTest, ExtendWithAHugeStoredStepDoesNotWrap)
{
    // The stored step is loaded as it is; extending by it would pass 5999, so extend leaves both
    // duration and remaining time unchanged.
    storeSetting(zq::TimerSettings::extendSecondsKey(), QStringLiteral("2147483647"));
    auto& t = loadedTimer();
    t.setDuration(100);
    t.start();
    t.extend();
    EXPECT_EQ(t.state().durationSeconds, 100);
    EXPECT_EQ(t.state().remainingSeconds, 100);
}

} // namespace
