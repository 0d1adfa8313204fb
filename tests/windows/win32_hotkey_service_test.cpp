// The Win32 shortcut service against the real desktop key state: keys are injected with SendInput and read
// back through GetAsyncKeyState by the service's own 50 ms thread timer, which the message pump drives.

#include "shared/services/platform/win32/win32_hotkey_service.h"
#include "win32_test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <vector>

using namespace zq::platform;
using namespace zq::win32test;

namespace {

struct Fires {
    int hideAll = 0;
    int timerToggle = 0;
};

void connect(Win32HotkeyService& service, Fires& fires)
{
    service.setOnHideAll([&fires] { ++fires.hideAll; });
    service.setOnTimerToggle([&fires] { ++fires.timerToggle; });
}

// Releases whatever a failed case left held, so the next case starts with every key up.
struct KeysReleased {
    std::vector<WORD> keys;
    ~KeysReleased()
    {
        sendKeys(keys, true);
        pumpUntil(
            [this] {
                for (WORD key : keys)
                    if (isKeyDown(key))
                        return false;
                return true;
            },
            std::chrono::milliseconds(2000));
    }
};

[[nodiscard]] bool press(std::initializer_list<WORD> keys) { return sendKeys(keys, false); }

[[nodiscard]] bool release(std::initializer_list<WORD> keys)
{
    // The poll after the release must see the key up before the next press.
    return sendKeys(keys, true) && pumpPolls(2);
}

const std::vector<WORD> allKeys { VK_CONTROL, VK_SHIFT, VK_MENU, VK_RCONTROL, VK_RSHIFT, 'Q', 'X', '5', VK_NUMPAD5,
    VK_F5 };

} // namespace

// Each row arms the service, presses the keys in order, holds them for several polls and releases them.
TEST(Win32HotkeyService, hotkey_combinations_fire_their_slot_once)
{
    struct Row {
        const char* name;
        std::map<std::string, HotkeyCombo> bindings; // empty: the defaults armed by registerHotkeys
        std::vector<WORD> keys;
        int hideAll;
        int timerToggle;
    };
    const HotkeyCombo ctrlAltF5 { true, false, true, "f5" };
    const HotkeyCombo ctrlShift5 { true, true, false, "5" };
    const std::vector<Row> rows {
        { "ctrl+shift+q fires hideAll", {}, { VK_CONTROL, VK_SHIFT, 'Q' }, 1, 0 },
        { "ctrl+shift+x fires timerToggle", {}, { VK_CONTROL, VK_SHIFT, 'X' }, 0, 1 },
        { "right-hand ctrl and shift count", {}, { VK_RCONTROL, VK_RSHIFT, 'Q' }, 1, 0 },
        { "an extra alt prevents the match", {}, { VK_CONTROL, VK_SHIFT, VK_MENU, 'Q' }, 0, 0 },
        { "a missing shift prevents the match", {}, { VK_CONTROL, 'Q' }, 0, 0 },
        { "a rebound hideAll fires on its new keys", { { "hideAll", ctrlAltF5 } }, { VK_CONTROL, VK_MENU, VK_F5 }, 1,
            0 },
        { "a rebound hideAll no longer fires on the default", { { "hideAll", ctrlAltF5 } },
            { VK_CONTROL, VK_SHIFT, 'Q' }, 0, 0 },
        { "an action left out of the bindings has no shortcut", { { "hideAll", ctrlAltF5 } },
            { VK_CONTROL, VK_SHIFT, 'X' }, 0, 0 },
        { "a digit binding fires on the main-row key", { { "timerToggle", ctrlShift5 } }, { VK_CONTROL, VK_SHIFT, '5' },
            0, 1 },
        { "a digit binding does not fire on the numpad key", { { "timerToggle", ctrlShift5 } },
            { VK_CONTROL, VK_SHIFT, VK_NUMPAD5 }, 0, 0 },
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeysReleased cleanup { allKeys };
        Win32HotkeyService service;
        Fires fires;
        connect(service, fires);
        if (!row.bindings.empty())
            service.updateBindings(row.bindings);
        ASSERT_TRUE(service.registerHotkeys());
        ASSERT_TRUE(pumpPolls(1));

        ASSERT_TRUE(sendKeys(row.keys, false));
        const int expected = row.hideAll + row.timerToggle;
        if (expected > 0)
            pumpUntil([&] { return fires.hideAll + fires.timerToggle >= expected; }, std::chrono::milliseconds(5000));
        // Held for several more polls: still one firing at most.
        ASSERT_TRUE(pumpPolls(4));
        EXPECT_EQ(fires.hideAll, row.hideAll);
        EXPECT_EQ(fires.timerToggle, row.timerToggle);

        ASSERT_TRUE(sendKeys(row.keys, true));
        ASSERT_TRUE(pumpPolls(2));
        EXPECT_EQ(fires.hideAll, row.hideAll);
        EXPECT_EQ(fires.timerToggle, row.timerToggle);
        service.unregister();
    }
}

// The 200 ms guard, with the service's clock in the test's hand so that the load of the machine cannot move
// a press across the boundary.
TEST(Win32HotkeyService, hotkey_repeat_guard_holds_200_ms)
{
    KeysReleased cleanup { allKeys };
    std::chrono::milliseconds now { 1'000'000 };
    Win32HotkeyService service([&now] { return now; });
    Fires fires;
    connect(service, fires);
    ASSERT_TRUE(service.registerHotkeys());

    ASSERT_TRUE(press({ VK_CONTROL, VK_SHIFT, 'Q' }));
    ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 1; }, std::chrono::milliseconds(5000)));
    const auto firstFire = now;

    {
        SCOPED_TRACE("a new press 100 ms after the firing does not fire, however long it is held");
        ASSERT_TRUE(release({ 'Q' }));
        now = firstFire + std::chrono::milliseconds(100);
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpPolls(3));
        EXPECT_EQ(fires.hideAll, 1);
        now = firstFire + std::chrono::milliseconds(5000);
        ASSERT_TRUE(pumpPolls(3));
        EXPECT_EQ(fires.hideAll, 1);
    }
    {
        SCOPED_TRACE("the next press after the guard fires");
        ASSERT_TRUE(release({ 'Q' }));
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 2; }, std::chrono::milliseconds(5000)));
        EXPECT_EQ(fires.hideAll, 2);
    }
    const auto secondFire = now;
    {
        SCOPED_TRACE("199 ms after the firing is still too soon");
        ASSERT_TRUE(release({ 'Q' }));
        now = secondFire + std::chrono::milliseconds(199);
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpPolls(3));
        EXPECT_EQ(fires.hideAll, 2);
    }
    {
        SCOPED_TRACE("200 ms after the firing fires");
        ASSERT_TRUE(release({ 'Q' }));
        now = secondFire + std::chrono::milliseconds(200);
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 3; }, std::chrono::milliseconds(5000)));
        EXPECT_EQ(fires.hideAll, 3);
    }
    {
        SCOPED_TRACE("the guard is per slot: timerToggle fires at once");
        ASSERT_TRUE(release({ 'Q' }));
        ASSERT_TRUE(press({ 'X' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.timerToggle == 1; }, std::chrono::milliseconds(5000)));
        EXPECT_EQ(fires.hideAll, 3);
    }
    EXPECT_EQ(fires.timerToggle, 1);
}

// A poll that comes late (a busy machine) can find the combination held as at the poll before although it was
// let go and pressed again in between; the keys' "pressed since" bits tell that from the key repeating.
TEST(Win32HotkeyService, hotkey_press_made_again_between_two_polls_fires)
{
    struct Row {
        const char* name;
        std::vector<WORD> letGo;
        std::vector<WORD> pressedAgain;
        int fires;
    };
    const std::vector<Row> rows {
        { "the whole combination again", { VK_CONTROL, VK_SHIFT, 'Q' }, { VK_CONTROL, VK_SHIFT, 'Q' }, 2 },
        { "the key repeating", {}, { 'Q' }, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeysReleased cleanup { allKeys };
        std::chrono::milliseconds now { 1'000'000 };
        Win32HotkeyService service([&now] { return now; });
        Fires fires;
        connect(service, fires);
        ASSERT_TRUE(service.registerHotkeys());
        ASSERT_TRUE(pumpPolls(1));
        ASSERT_TRUE(press({ VK_CONTROL, VK_SHIFT, 'Q' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 1; }, std::chrono::milliseconds(5000)));
        ASSERT_TRUE(pumpPolls(1));

        // No poll runs in between: the message pump is the test's.
        now += std::chrono::milliseconds(1000);
        ASSERT_TRUE(sendKeys(row.letGo, true));
        ASSERT_TRUE(sendKeys(row.pressedAgain, false));
        ASSERT_TRUE(pumpPolls(3));
        EXPECT_EQ(fires.hideAll, row.fires);
        service.unregister();
    }
}

// With the service's own clock: tapping Q every other poll while Ctrl+Shift stay held fires repeatedly, but
// never twice within 200 ms. A clock in the wrong unit fails either way.
TEST(Win32HotkeyService, hotkey_real_clock_never_fires_twice_within_200_ms)
{
    KeysReleased cleanup { allKeys };
    Win32HotkeyService service;
    std::vector<std::chrono::steady_clock::time_point> fireTimes;
    service.setOnHideAll([&] { fireTimes.push_back(std::chrono::steady_clock::now()); });
    ASSERT_TRUE(service.registerHotkeys());

    ASSERT_TRUE(press({ VK_CONTROL, VK_SHIFT }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fireTimes.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpPolls(1));
        ASSERT_TRUE(sendKeys({ 'Q' }, true));
        ASSERT_TRUE(pumpPolls(1));
    }
    ASSERT_GE(fireTimes.size(), 3u);
    for (std::size_t i = 1; i < fireTimes.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(fireTimes[i] - fireTimes[i - 1]);
        // The callback runs right after the guard's own clock reading; a few ms of slack cover that distance.
        EXPECT_GE(gap.count(), 195);
    }
}

TEST(Win32HotkeyService, hotkey_unregister_stops_polling_and_forgets_fire_times)
{
    KeysReleased cleanup { allKeys };
    const std::chrono::milliseconds now { 500'000 };
    Win32HotkeyService service([&now] { return now; });
    Fires fires;
    connect(service, fires);
    ASSERT_TRUE(service.registerHotkeys());
    ASSERT_TRUE(press({ VK_CONTROL, VK_SHIFT, 'Q' }));
    ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 1; }, std::chrono::milliseconds(5000)));

    service.unregister();
    const std::size_t timersBefore = dispatchedTimerMessages();
    // Four poll periods give a timer that was not stopped the chance to show itself.
    pumpUntil([] { return false; }, 4 * PollingHotkeyService::pollPeriod);
    {
        SCOPED_TRACE("no poll runs after unregister");
        EXPECT_EQ(dispatchedTimerMessages(), timersBefore);
        EXPECT_EQ(fires.hideAll, 1);
    }
    {
        SCOPED_TRACE("registering again with the keys still held does not fire: they went down before");
        ASSERT_TRUE(service.registerHotkeys());
        ASSERT_TRUE(pumpPolls(4));
        EXPECT_EQ(fires.hideAll, 1);
    }
    {
        SCOPED_TRACE("a new press fires at once, at the same clock time: the guard was forgotten");
        ASSERT_TRUE(release({ 'Q' }));
        ASSERT_TRUE(press({ 'Q' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 2; }, std::chrono::milliseconds(5000)));
        EXPECT_EQ(fires.hideAll, 2);
    }
}

// Keys down while the program starts, or through the end of a recording, were pressed before the service
// looked: a combination held at register or when its binding is armed waits for its release.
TEST(Win32HotkeyService, hotkey_combination_held_at_the_start_waits_for_a_new_press)
{
    struct Row {
        const char* name;
        bool armWhileRunning; // the binding arrives after register instead of before
    };
    const std::vector<Row> rows {
        { "held at register", false },
        { "held when updateBindings arms it", true },
    };
    const std::map<std::string, HotkeyCombo> ctrlShiftK { { "hideAll", HotkeyCombo { true, true, false, "k" } } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeysReleased cleanup { { VK_CONTROL, VK_SHIFT, 'K' } };
        Win32HotkeyService service;
        Fires fires;
        connect(service, fires);
        ASSERT_TRUE(press({ VK_CONTROL, VK_SHIFT, 'K' }));
        ASSERT_TRUE(pumpUntil([] { return isKeyDown('K'); }, std::chrono::milliseconds(2000)));
        if (!row.armWhileRunning)
            service.updateBindings(ctrlShiftK);
        ASSERT_TRUE(service.registerHotkeys());
        if (row.armWhileRunning) {
            ASSERT_TRUE(pumpPolls(1));
            service.updateBindings(ctrlShiftK);
        }
        ASSERT_TRUE(pumpPolls(4));
        EXPECT_EQ(fires.hideAll, 0);

        ASSERT_TRUE(release({ 'K' }));
        ASSERT_TRUE(press({ 'K' }));
        ASSERT_TRUE(pumpUntil([&] { return fires.hideAll == 1; }, std::chrono::milliseconds(5000)));
        ASSERT_TRUE(pumpPolls(2));
        EXPECT_EQ(fires.hideAll, 1);
        service.unregister();
    }
}

TEST(Win32HotkeyService, hotkey_unknown_key_empties_the_slot_with_a_log_line)
{
    LogCapture log;
    Win32HotkeyService service;
    service.updateBindings({ { "hideAll", HotkeyCombo { true, true, false, "escape" } },
        { "timerToggle", HotkeyCombo { true, true, false, "x" } } });
    EXPECT_FALSE(service.poller().slot(0).has_value());
    EXPECT_TRUE(service.poller().slot(1).has_value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string("[Win32HotkeyService] Unknown key: escape"));
}
