/*
 * Tests HotkeyPoller and PollingHotkeyService. On each poll the poller checks key state and calls
 * a slot's callback on the edge where that slot's exact combination becomes held. The service
 * resolves named combos into poller slots, binds a key-state source, runs a poll timer and also
 * takes single key events. FakeKeys is the key-state source: flags for modifiers, a set of held
 * key codes, and one-shot "went down again" sets. Time comes from an injected clock, so the tests
 * step a millisecond counter to check the 200 ms guard between firings, late polls and a clock
 * jumping back. ScriptedHotkeyService replaces the native binding, key table and timer, so the
 * service's own rules run without a platform.
 */
#include "core/models/hotkey_binding.h"
#include "shared/services/platform/common/hotkey_poller.h"
#include "shared/services/platform/common/polling_hotkey_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zq::platform::HotkeyCombo;
using zq::platform::HotkeyModifier;
using zq::platform::HotkeyPoller;
using zq::platform::KeyStateSource;
using zq::platform::ResolvedBinding;

// These match what ScriptedHotkeyService::keyCodeFor gives for "q" and "x": 'q' - 'a' + 65 = 81
// and 'x' - 'a' + 65 = 88.
constexpr int keyQ = 81;
constexpr int keyX = 88;

// The modifiers are separate flags, not members of the held set, so a combination is three flags
// plus one key code.
struct FakeKeys : KeyStateSource {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    std::set<int> down;
    // What went down again since last asked, as a source with a "pressed since" bit tells.
    std::set<int> keysAgain;
    std::set<HotkeyModifier> modifiersAgain;
    int refreshes = 0;

    void refresh() override { ++refreshes; }
    // erase returns how many it removed, so each "again" bit reads true once and is cleared by
    // that read.
    bool keyWentDownAgain(int code) override { return keysAgain.erase(code) > 0; }
    bool modifierWentDownAgain(HotkeyModifier m) override { return modifiersAgain.erase(m) > 0; }
    bool isModifierDown(HotkeyModifier m) override
    {
        // Any modifier other than Ctrl and Shift reads the alt flag.
        return m == HotkeyModifier::Ctrl ? ctrl : m == HotkeyModifier::Shift ? shift : alt;
    }
    bool isKeyDown(int code) override { return down.count(code) > 0; }

    // Replaces the whole held set with one key and sets every modifier flag outright.
    void hold(bool c, bool s, bool a, int key)
    {
        ctrl = c;
        shift = s;
        alt = a;
        down = { key };
    }
    // Holds code -1, which no slot binds, with all modifiers up.
    void releaseAll() { hold(false, false, false, -1); }
};

class PollerTest : public ::testing::Test {
protected:
    // The clock lambda returns now, so time moves only when pollAt sets it. Slots 0 and 1 are
    // Ctrl+Shift+Q and Ctrl+Shift+X (key code, then Ctrl, Shift, Alt), and each callback records
    // its action name.
    PollerTest()
        : poller([this] { return now; })
    {
        poller.setSlot(0, ResolvedBinding { keyQ, true, true, false });
        poller.setSlot(1, ResolvedBinding { keyX, true, true, false });
        poller.setCallback(0, [this] { fired.push_back("hideAll"); });
        poller.setCallback(1, [this] { fired.push_back("timerToggle"); });
    }

    // One poll at the given clock reading.
    void pollAt(std::chrono::milliseconds t)
    {
        now = t;
        poller.poll(keys);
    }

    // Tests move forward from 100000 ms; one steps back to 40000 ms.
    std::chrono::milliseconds now { 100000 };
    FakeKeys keys;
    HotkeyPoller poller;
    std::vector<std::string> fired;
};

TEST_F(PollerTest, FiresOnceOnTheEdgeWhileHeld)
{
    // Twenty polls 50 ms apart with the combination held give one firing, and refresh runs once
    // per poll.
    keys.hold(true, true, false, keyQ);
    for (int i = 0; i < 20; ++i)
        pollAt(100000ms + i * 50ms);
    EXPECT_EQ(fired, std::vector<std::string> { "hideAll" });
    EXPECT_EQ(keys.refreshes, 20);
}

TEST_F(PollerTest, ModifiersMustMatchExactly)
{
    struct Row {
        const char* name;
        bool ctrl, shift, alt;
        int key;
        std::vector<std::string> expected;
    } rows[] = {
        { "exact", true, true, false, keyQ, { "hideAll" } },
        { "extra alt", true, true, true, keyQ, {} },
        { "shift missing", true, false, false, keyQ, {} },
        { "no modifier", false, false, false, keyQ, {} },
        { "other slot", true, true, false, keyX, { "timerToggle" } },
        { "unbound key", true, true, false, 65, {} },
    };
    for (const auto& r : rows) {
        fired.clear();
        // Clearing the poller between rows stops the previous row's firing from counting as held
        // or from guarding this row.
        poller.forgetHeldAndFireTimes();
        keys.hold(r.ctrl, r.shift, r.alt, r.key);
        // The second poll, with nothing changed, shows that holding adds no firing. The extra-Alt
        // row shows that a modifier beyond the binding blocks it.
        pollAt(100000ms);
        pollAt(100050ms);
        EXPECT_EQ(fired, r.expected) << r.name;
    }
}

TEST_F(PollerTest, NotAgainWithin200Ms)
{
    keys.hold(true, true, false, keyQ);
    pollAt(100000ms);
    ASSERT_EQ(fired.size(), 1u);

    keys.releaseAll();
    pollAt(100050ms);
    keys.hold(true, true, false, keyQ);
    // The 100 ms press is refused and marked spent; holding it past 100200 ms, up to 101100 ms,
    // still fires nothing.
    pollAt(100100ms); // 100 ms after the firing: too soon
    // That press stays spent however long it is held.
    for (int i = 1; i <= 20; ++i)
        pollAt(100100ms + i * 50ms);
    EXPECT_EQ(fired.size(), 1u);

    keys.releaseAll();
    // After a real release at 101200 ms, the press at 101250 ms comes long after the guard and
    // fires.
    pollAt(101200ms);
    keys.hold(true, true, false, keyQ);
    pollAt(101250ms);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PollerTest, PressExactly200MsLaterFires)
{
    keys.hold(true, true, false, keyQ);
    pollAt(100000ms);
    keys.releaseAll();
    pollAt(100100ms);
    keys.hold(true, true, false, keyQ);
    // 100199 ms is 199 ms after the firing, so it is refused; the release and repress at 100200
    // ms, exactly 200 ms after, fires.
    pollAt(100199ms);
    EXPECT_EQ(fired.size(), 1u);
    keys.releaseAll();
    pollAt(100199ms);
    keys.hold(true, true, false, keyQ);
    pollAt(100200ms);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(PollerTest, ReleasingAModifierRearms)
{
    keys.hold(true, true, false, keyQ);
    pollAt(100000ms);
    // Letting Shift go with Q still down breaks the match. Shift back at 100300 ms, 300 ms after
    // the firing, is a new edge and fires.
    keys.shift = false; // Q still down
    pollAt(100250ms);
    keys.shift = true;
    pollAt(100300ms);
    EXPECT_EQ(fired, (std::vector<std::string> { "hideAll", "hideAll" }));
}

// A poll that comes late (a busy machine) can find the combination held as at the poll before, though it
// was let go and pressed again in between.
TEST_F(PollerTest, ALatePollTellsAPressMadeAgainFromTheKeyRepeat)
{
    // A held combination fires again at a late poll only when its own key and one of its modifiers
    // both report going down again, and 200 ms have passed. The key alone reads as key repeat, one
    // modifier alone as a repeating modifier, and another slot's key counts for nothing.
    struct Row {
        const char* name;
        std::set<int> keysAgain;
        std::set<HotkeyModifier> modifiersAgain;
        std::chrono::milliseconds latePoll;
        size_t fires;
    } rows[] = {
        { "key and modifier pressed again", { keyQ }, { HotkeyModifier::Shift }, 400ms, 2 },
        { "the key repeats", { keyQ }, {}, 400ms, 1 },
        { "a modifier pressed last repeats", {}, { HotkeyModifier::Ctrl }, 400ms, 1 },
        { "nothing went down", {}, {}, 400ms, 1 },
        { "pressed again within 200 ms", { keyQ }, { HotkeyModifier::Ctrl }, 100ms, 1 },
        { "another slot's key", { keyX }, { HotkeyModifier::Ctrl }, 400ms, 1 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fired.clear();
        poller.forgetHeldAndFireTimes();
        keys.releaseAll();
        pollAt(100000ms);
        // The press's own keys went down before the poll that fires; that is not a second press.
        keys.keysAgain = { keyQ };
        keys.modifiersAgain = { HotkeyModifier::Ctrl, HotkeyModifier::Shift };
        keys.hold(true, true, false, keyQ);
        pollAt(100050ms);
        ASSERT_EQ(fired.size(), 1u);
        // A poll 50 ms after the firing, still held.
        pollAt(100100ms);
        keys.keysAgain = r.keysAgain;
        keys.modifiersAgain = r.modifiersAgain;
        // For the 400 ms rows this poll is at 100500 ms, 450 ms after the firing. For the 100 ms
        // row it is at 100200 ms, only 150 ms after, so the guard refuses it.
        pollAt(100100ms + r.latePoll);
        // Held on, it fires no more.
        pollAt(100150ms + r.latePoll);
        pollAt(100400ms + r.latePoll);
        EXPECT_EQ(fired.size(), r.fires);
    }
}

TEST_F(PollerTest, ClockSteppingBackDoesNotBlock)
{
    keys.hold(true, true, false, keyQ);
    pollAt(100000ms);
    keys.releaseAll();
    pollAt(100050ms);
    keys.hold(true, true, false, keyQ);
    // The clock now reads 60000 ms before the last firing. The press still fires, so a backward
    // step is not taken as inside the 200 ms guard.
    pollAt(40000ms); // a clock that jumped a minute back
    EXPECT_EQ(fired.size(), 2u);
}

TEST(HotkeyPollerClock, DefaultClockIsMonotonic)
{
    // Fails the build where steady_clock is not steady, since the default clock is compared
    // against it.
    static_assert(std::chrono::steady_clock::is_steady);
    const auto a = HotkeyPoller::monotonicNow();
    const auto b = HotkeyPoller::monotonicNow();
    EXPECT_LE(a, b);
    const auto steady
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Within a second of steady_clock in milliseconds shows that the default clock reads that
    // clock.
    EXPECT_LE(std::chrono::abs(steady - b), 1000ms);
}

// The service rules above the native calls, with a scripted binding result, key table and timer.
class ScriptedHotkeyService : public zq::platform::PollingHotkeyService {
public:
    // Log lines are gathered instead of written. Each is the prefix, a space and the message, as
    // the binding-failure test shows.
    explicit ScriptedHotkeyService(HotkeyPoller::Clock clock)
        : PollingHotkeyService(
            "[TestHotkeyService]", [this](const std::string& l) { lines.push_back(l); }, std::move(clock))
    {
    }

    // These expose the protected pollNow and keyEventNow, so a test decides when the timer ticks
    // or a key event arrives.
    void tick() { pollNow(); }
    void keyEvent() { keyEventNow(); }

    bool bindSucceeds = true;
    int bindCalls = 0;
    std::vector<std::string> lines;
    std::optional<std::chrono::milliseconds> timerPeriod;
    FakeKeys keys;

protected:
    // Counts calls, so a test can see that a failed bind is not retried. On failure it writes "no
    // key state" as the error.
    bool bindKeyState(std::string& error) override
    {
        ++bindCalls;
        if (!bindSucceeds)
            error = "no key state";
        return bindSucceeds;
    }
    // Single lowercase letters map to 65 to 90: 'h' gives 72, 't' gives 84. Any other name, such
    // as "f13", has no code and so is logged as unknown.
    std::optional<int> keyCodeFor(const std::string& name) const override
    {
        if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
            return name[0] - 'a' + 65;
        return std::nullopt;
    }
    KeyStateSource& keyState() override { return keys; }
    // Records the period instead of running a timer; stop clears it, so an empty timerPeriod means
    // no timer runs.
    void startPollTimer(std::chrono::milliseconds period) override { timerPeriod = period; }
    void stopPollTimer() override { timerPeriod.reset(); }
};

class HotkeyServiceTest : public ::testing::Test {
protected:
    // Ticks read now, which starts at 5000 ms and moves only through tickAt.
    HotkeyServiceTest()
        : service([this] { return now; })
    {
        service.setOnHideAll([this] { ++hideAll; });
        service.setOnTimerToggle([this] { ++timerToggle; });
    }

    void tickAt(std::chrono::milliseconds t)
    {
        now = t;
        service.tick();
    }

    std::chrono::milliseconds now { 5000 };
    ScriptedHotkeyService service;
    int hideAll = 0;
    int timerToggle = 0;
};

TEST_F(HotkeyServiceTest, RegisterArmsDefaultsAndPollsEvery50Ms)
{
    // With no updateBindings first, register arms the defaults Ctrl+Shift+Q and Ctrl+Shift+X and
    // starts the timer at 50 ms.
    ASSERT_TRUE(service.registerHotkeys());
    EXPECT_EQ(service.timerPeriod, 50ms);
    EXPECT_EQ(service.poller().slot(0), (ResolvedBinding { keyQ, true, true, false }));
    EXPECT_EQ(service.poller().slot(1), (ResolvedBinding { keyX, true, true, false }));

    // X is held from 5000 ms, so the first tick fires timerToggle once and the second tick adds
    // nothing.
    service.keys.hold(true, true, false, keyX);
    tickAt(5000ms);
    tickAt(5050ms);
    EXPECT_EQ(hideAll, 0);
    EXPECT_EQ(timerToggle, 1);
    EXPECT_TRUE(service.lines.empty());
}

TEST_F(HotkeyServiceTest, FailedBindingLogsOnceAndStaysOff)
{
    service.bindSucceeds = false;
    // The second register neither binds again nor logs again, and no timer is started, so ticks
    // fire nothing.
    EXPECT_FALSE(service.registerHotkeys());
    EXPECT_FALSE(service.registerHotkeys());
    EXPECT_EQ(service.lines, std::vector<std::string> { "[TestHotkeyService] FFI init failed: no key state" });
    EXPECT_EQ(service.bindCalls, 1);
    EXPECT_FALSE(service.timerPeriod);
    service.keys.hold(true, true, false, keyQ);
    tickAt(5000ms);
    EXPECT_EQ(hideAll, 0);
}

TEST_F(HotkeyServiceTest, UpdateBindingsArmsKnownKeysAndEmptiesTheRest)
{
    // "h" resolves to 72 with Ctrl and Alt. "f13" has no code, so slot 1 is left empty and one
    // line is logged.
    service.updateBindings({ { "hideAll", HotkeyCombo { true, false, true, "h" } },
        { "timerToggle", HotkeyCombo { true, true, false, "f13" } } });
    EXPECT_EQ(service.poller().slot(0), (ResolvedBinding { 72, true, false, true }));
    EXPECT_FALSE(service.poller().slot(1));
    EXPECT_EQ(service.lines, std::vector<std::string> { "[TestHotkeyService] Unknown key: f13" });

    // Actions missing from the map are disarmed: slot 0 empties, and "t" arms slot 1 as 84 with
    // Shift.
    service.updateBindings({ { "timerToggle", HotkeyCombo { false, true, false, "t" } } });
    EXPECT_FALSE(service.poller().slot(0));
    EXPECT_EQ(service.poller().slot(1), (ResolvedBinding { 84, false, true, false }));

    // Armed slots are kept by register.
    ASSERT_TRUE(service.registerHotkeys());
    EXPECT_FALSE(service.poller().slot(0));
}

// Defaults belong to a service nobody has armed: shortcuts the user cleared must not come back when a
// recording ends (register), or a removed shortcut would fire over other programs.
TEST(HotkeyServiceDefaults, OnlyUntilTheFirstBindings)
{
    const ResolvedBinding defaultQ { keyQ, true, true, false };
    const ResolvedBinding defaultX { keyX, true, true, false };
    struct Row {
        const char* name;
        std::vector<std::map<std::string, HotkeyCombo>> updates;
        std::optional<ResolvedBinding> slot0, slot1;
    } rows[] = {
        { "never armed: defaults", {}, defaultQ, defaultX },
        { "both cleared", { {} }, std::nullopt, std::nullopt },
        { "one cleared, then the other", { { { "timerToggle", HotkeyCombo { true, true, false, "x" } } }, {} },
            std::nullopt, std::nullopt },
        { "one left", { { { "timerToggle", HotkeyCombo { false, true, false, "t" } } } }, std::nullopt,
            ResolvedBinding { 84, false, true, false } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh service per row, with the clock fixed at 5000 ms.
        ScriptedHotkeyService service([] { return 5000ms; });
        int hideAll = 0;
        service.setOnHideAll([&] { ++hideAll; });
        // The updates run before any register, so each row sees the defaults replaced, or not,
        // from the start.
        for (const auto& update : r.updates)
            service.updateBindings(update);
        // Two rounds of register and unregister show that register arms the same slots each time.
        for (int round = 0; round < 2; ++round) { // start-up, then the end of a recording
            ASSERT_TRUE(service.registerHotkeys());
            EXPECT_EQ(service.poller().slot(0), r.slot0);
            EXPECT_EQ(service.poller().slot(1), r.slot1);
            service.unregister();
        }
        ASSERT_TRUE(service.registerHotkeys());
        service.keys.hold(true, true, false, keyQ);
        // One tick with Ctrl+Shift+Q held fires only when slot 0 is armed.
        service.tick();
        EXPECT_EQ(hideAll, r.slot0 ? 1 : 0);
    }
}

TEST_F(HotkeyServiceTest, UnregisterStopsAndForgetsFireTimes)
{
    ASSERT_TRUE(service.registerHotkeys());
    service.keys.hold(true, true, false, keyQ);
    tickAt(5000ms);
    ASSERT_EQ(hideAll, 1);

    // Unregister stops the timer, so timerPeriod empties, and forgets the last firing time.
    service.unregister();
    EXPECT_FALSE(service.timerPeriod);
    ASSERT_TRUE(service.registerHotkeys());
    service.keys.releaseAll();
    tickAt(5050ms);
    service.keys.hold(true, true, false, keyQ);
    tickAt(5100ms); // within 200 ms of the firing, but the guard was forgotten
    EXPECT_EQ(hideAll, 2);
}

TEST_F(HotkeyServiceTest, RearmingKeepsTheGuard)
{
    ASSERT_TRUE(service.registerHotkeys());
    service.keys.hold(true, true, false, keyQ);
    tickAt(5000ms);
    // Arming the same combo again keeps the last firing time, so the press at 5100 ms, 100 ms
    // after the firing, does not fire.
    service.updateBindings({ { "hideAll", HotkeyCombo { true, true, false, "q" } } });
    service.keys.releaseAll();
    tickAt(5050ms);
    service.keys.hold(true, true, false, keyQ);
    tickAt(5100ms);
    EXPECT_EQ(hideAll, 1);
}

// The same rules fed by key events, one call per key going down or up (modifiers included), as a source that
// reports changes delivers them; the clock reads the time of each event.
constexpr int eventCtrl = -1;
// The modifiers get negative codes so setKeyDown can tell them from the positive key codes used
// here.
constexpr int eventShift = -2;
constexpr int eventAlt = -3;
// 65 is 'a' in keyCodeFor, a key no slot binds.
constexpr int eventKeyA = 65;

struct ScriptedKeyEvent {
    std::chrono::milliseconds at;
    int key;
    bool down;
};

// Unlike FakeKeys::hold, this changes one modifier or one key and keeps the rest, so several keys
// can be down at once.
void setKeyDown(FakeKeys& keys, int key, bool down)
{
    if (key == eventCtrl)
        keys.ctrl = down;
    else if (key == eventShift)
        keys.shift = down;
    else if (key == eventAlt)
        keys.alt = down;
    else if (down)
        keys.down.insert(key);
    else
        keys.down.erase(key);
}

// The clock is set first and the key state second, so keyEventNow reads the event's own time and
// the state after the change.
void sendKeyEvent(ScriptedHotkeyService& service, std::chrono::milliseconds& now, const ScriptedKeyEvent& e)
{
    now = e.at;
    setKeyDown(service.keys, e.key, e.down);
    service.keyEvent();
}

TEST(HotkeyKeyEvents, FireOnTheEdgeOfTheFullCombination)
{
    // The guard works as in polling: the press at 110 ms is 100 ms after the firing and stays
    // spent, while 210 ms is exactly 200 ms after and fires. The last row completes both
    // combinations at 60 ms. Q is 50 ms after its firing and is refused, and X fires in that same
    // event.
    struct Row {
        const char* name;
        std::vector<ScriptedKeyEvent> events;
        std::vector<std::string> expected;
    } rows[] = {
        { "once while held, a repeated press included",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 10ms, keyQ, true }, { 500ms, keyQ, true },
                { 600ms, keyQ, false } },
            { "hideAll" } },
        { "modifiers pressed after the key",
            { { 0ms, keyQ, true }, { 10ms, eventCtrl, true }, { 20ms, eventShift, true } }, { "hideAll" } },
        { "an extra modifier at the key's press",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 0ms, eventAlt, true }, { 10ms, keyQ, true } },
            {} },
        { "the extra modifier let go while the key is held",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 0ms, eventAlt, true }, { 10ms, keyQ, true },
                { 20ms, eventAlt, false } },
            { "hideAll" } },
        { "a modifier let go and pressed again re-arms",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 10ms, keyQ, true }, { 300ms, eventShift, false },
                { 310ms, eventShift, true } },
            { "hideAll", "hideAll" } },
        { "a press 100 ms after the firing stays spent, a new one later fires",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 10ms, keyQ, true }, { 50ms, keyQ, false },
                { 110ms, keyQ, true }, { 400ms, eventKeyA, true }, { 400ms, eventKeyA, false }, { 410ms, keyQ, false },
                { 420ms, keyQ, true } },
            { "hideAll", "hideAll" } },
        { "exactly 200 ms after the firing fires",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 10ms, keyQ, true }, { 20ms, keyQ, false },
                { 209ms, keyQ, true }, { 209ms, keyQ, false }, { 210ms, keyQ, true } },
            { "hideAll", "hideAll" } },
        // No poll comes later to look at the slot after a guarded one: the same event must.
        { "a guarded slot does not hold up the other",
            { { 0ms, eventCtrl, true }, { 0ms, eventShift, true }, { 10ms, keyQ, true }, { 20ms, eventCtrl, false },
                { 50ms, keyX, true }, { 60ms, eventCtrl, true } },
            { "hideAll", "timerToggle" } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::chrono::milliseconds now { 0 };
        ScriptedHotkeyService service([&] { return now; });
        std::vector<std::string> fired;
        service.setOnHideAll([&] { fired.push_back("hideAll"); });
        service.setOnTimerToggle([&] { fired.push_back("timerToggle"); });
        ASSERT_TRUE(service.registerHotkeys());
        for (const ScriptedKeyEvent& e : r.events)
            sendKeyEvent(service, now, ScriptedKeyEvent { 5000ms + e.at, e.key, e.down });
        EXPECT_EQ(fired, r.expected);
    }
}

TEST(HotkeyKeyEvents, NothingBeforeRegisterNorWhileRecording)
{
    std::chrono::milliseconds now { 5000 };
    ScriptedHotkeyService service([&] { return now; });
    int hideAll = 0;
    service.setOnHideAll([&] { ++hideAll; });
    // All six events share one time: Ctrl, Shift and Q go down, then come up in reverse order.
    const auto pressAndRelease = [&](std::chrono::milliseconds at) {
        for (const int key : { eventCtrl, eventShift, keyQ })
            sendKeyEvent(service, now, { at, key, true });
        for (const int key : { keyQ, eventShift, eventCtrl })
            sendKeyEvent(service, now, { at, key, false });
    };

    pressAndRelease(5000ms);
    EXPECT_EQ(hideAll, 0) << "before register";
    ASSERT_TRUE(service.registerHotkeys());
    pressAndRelease(5010ms);
    EXPECT_EQ(hideAll, 1);
    // Unregister stops key events from firing too, not only the timer.
    service.unregister(); // a recording starts
    pressAndRelease(5500ms);
    EXPECT_EQ(hideAll, 1) << "while recording";
    ASSERT_TRUE(service.registerHotkeys());
    // After the new register the press fires again, 500 ms after the last firing.
    pressAndRelease(5510ms);
    EXPECT_EQ(hideAll, 2);
}

// Only a press the running service sees fires: a combination already held when it starts (keys down while the
// program starts, or through the end of a recording) or when its bindings change waits for its release,
// whether the service polls or is told of each key event. Each row leaves the combination held and the
// service running; neither polls nor another key may fire it then, a release and a new press must, once.
// A row with a completing change holds only a near miss (a modifier short or one too many): that change, the
// first thing the service sees, completes the combination and fires it at once.
TEST(HotkeyServiceHeldAtStart, FiresOnlyAfterAReleaseAndANewPress)
{
    // 75 is what keyCodeFor gives for "k" ('k' - 'a' + 65). 70 is 'f', a key no slot binds.
    constexpr int keyK = 75;
    constexpr int unrelatedKey = 70;
    const std::map<std::string, HotkeyCombo> recordedK { { "hideAll", HotkeyCombo { true, true, false, "k" } } };
    using Start = std::function<void(ScriptedHotkeyService&, const std::function<void()>& holdIt)>;
    // start receives holdIt, so each row decides where in its script the combination goes down.
    struct Row {
        const char* name;
        int key; // the held combination's key, with Ctrl and Shift
        Start start;
        std::optional<ScriptedKeyEvent> completing = std::nullopt; // its time is not read
    } rows[] = {
        { "held at register", keyQ,
            [](ScriptedHotkeyService& s, const std::function<void()>& holdIt) {
                holdIt();
                ASSERT_TRUE(s.registerHotkeys());
            } },
        { "recorded while stopped, held through register", keyK,
            [&](ScriptedHotkeyService& s, const std::function<void()>& holdIt) {
                ASSERT_TRUE(s.registerHotkeys());
                s.unregister();
                holdIt();
                s.updateBindings(recordedK);
                ASSERT_TRUE(s.registerHotkeys());
            } },
        { "held at updateBindings while running", keyK,
            [&](ScriptedHotkeyService& s, const std::function<void()>& holdIt) {
                ASSERT_TRUE(s.registerHotkeys());
                holdIt();
                s.updateBindings(recordedK);
            } },
        { "Ctrl and the key held at register, then Shift", keyQ,
            [](ScriptedHotkeyService& s, const std::function<void()>& holdIt) {
                holdIt();
                s.keys.shift = false;
                ASSERT_TRUE(s.registerHotkeys());
            },
            ScriptedKeyEvent { 0ms, eventShift, true } },
        { "Alt too held at register, then Alt let go", keyQ,
            [](ScriptedHotkeyService& s, const std::function<void()>& holdIt) {
                holdIt();
                s.keys.alt = true;
                ASSERT_TRUE(s.registerHotkeys());
            },
            ScriptedKeyEvent { 0ms, eventAlt, false } },
    };
    // Each row runs twice: once driven by ticks, once by key events.
    for (const bool keyEvents : { false, true }) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (keyEvents ? ", key events" : ", polled"));
            std::chrono::milliseconds now { 5000 };
            ScriptedHotkeyService service([&] { return now; });
            int hideAll = 0;
            service.setOnHideAll([&] { ++hideAll; });
            // A key going down or up 50 ms after the last change, then its event or a poll.
            const auto change = [&](int key, bool down) {
                now += 50ms;
                if (keyEvents)
                    return sendKeyEvent(service, now, { now, key, down });
                setKeyDown(service.keys, key, down);
                service.tick();
            };
            // Down before the service looks: no event reaches it, no poll runs.
            const auto holdIt = [&] { service.keys.hold(true, true, false, r.key); };

            // The row's script leaves the service running with the combination held, or, in the
            // completing rows, one modifier off.
            r.start(service, holdIt);
            ASSERT_EQ(hideAll, 0);
            if (r.completing) {
                // Straight after the start: a poll or event in between would hide a near miss taken as held.
                change(r.completing->key, r.completing->down);
                EXPECT_EQ(hideAll, 1) << "the change that completes the combination";
                change(unrelatedKey, true);
                EXPECT_EQ(hideAll, 1) << "fired again while held";
                continue;
            }
            // Polled runs tick four more times first, 200 ms in all, with the combination still
            // held.
            if (!keyEvents)
                for (int i = 0; i < 4; ++i)
                    change(unrelatedKey, false);
            // Another key going down and up must not fire the held press.
            change(unrelatedKey, true);
            change(unrelatedKey, false);
            EXPECT_EQ(hideAll, 0) << "fired by a press from before the start";
            // Releasing the combination's key and pressing it again fires once; the unrelated key
            // after that adds nothing.
            change(r.key, false);
            change(r.key, true);
            change(unrelatedKey, true);
            EXPECT_EQ(hideAll, 1) << "the new press after the release";
        }
    }
}

} // namespace
