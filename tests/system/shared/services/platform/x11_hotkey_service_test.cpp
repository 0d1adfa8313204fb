#include "shared/services/platform/x11/x11_hotkey_service.h"

#include "fake_input.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

const QString kRawEventsLine = QStringLiteral("[X11HotkeyService] Key state: XInput2 raw key events");

// The two ways the service reads the keys: the raw key events where the server has XInput2, and the poll it
// falls back to (forced here through the variable it reads at its creation).
struct KeySource {
    const char* name;
    bool forcePoll;
    QString startLine;
};

class X11HotkeySource : public ::testing::TestWithParam<KeySource> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        if (GetParam().forcePoll)
            qputenv(zq::platform::X11HotkeyService::forcePollVariable, "1");
        else
            qunsetenv(zq::platform::X11HotkeyService::forcePollVariable);
    }
    void TearDown() override { qunsetenv(zq::platform::X11HotkeyService::forcePollVariable); }
};

INSTANTIATE_TEST_SUITE_P(Sources, X11HotkeySource,
    ::testing::Values(KeySource { "RawKeyEvents", false, kRawEventsLine },
        KeySource { "Poll", true,
            QStringLiteral("[X11HotkeyService] Key state: XQueryKeymap every 50 ms (ZQ_X11_HOTKEY_POLL set)") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(X11HotkeySource, XTestPressesReachTheirActionOnce)
{
    zq::test::FakeInput keyboard;
    ASSERT_TRUE(keyboard.isOpen()) << "XTest not available";

    zq::platform::X11HotkeyService service;
    int hideAll = 0;
    int timerToggle = 0;
    service.setOnHideAll([&] { ++hideAll; });
    service.setOnTimerToggle([&] { ++timerToggle; });
    zq::test::LogCapture log;
    ASSERT_TRUE(service.registerHotkeys()) << log.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(log.lines(), QStringList { GetParam().startLine });
    log.clear();

    struct Row {
        const char* name;
        std::vector<unsigned long> keys;
        int hideAll;
        int timerToggle;
        bool paused = false; // pressed between unregister and the next register, as while recording
    } rows[] = {
        { "ctrl+shift+q", { XK_Control_L, XK_Shift_L, XK_q }, 1, 0 },
        { "ctrl+shift+x", { XK_Control_L, XK_Shift_L, XK_x }, 0, 1 },
        { "right-hand modifiers", { XK_Control_R, XK_Shift_R, XK_q }, 1, 0 },
        { "extra alt", { XK_Control_L, XK_Shift_L, XK_Alt_L, XK_q }, 0, 0 },
        { "shift missing", { XK_Control_L, XK_q }, 0, 0 },
        { "paused", { XK_Control_L, XK_Shift_L, XK_q }, 0, 0, true },
        { "ctrl+shift+q after the pause", { XK_Control_L, XK_Shift_L, XK_q }, 1, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        hideAll = 0;
        timerToggle = 0;
        // Start each press outside the 200 ms guard of the row before.
        service.unregister();
        if (!r.paused) {
            ASSERT_TRUE(service.registerHotkeys());
        }

        QElapsedTimer held;
        ASSERT_TRUE(keyboard.press(r.keys)) << "a keysym without a keycode";
        held.start();
        const int expected = r.hideAll + r.timerToggle;
        // Hold at least 100 ms and until the action came; then on past several polls to see it not repeat.
        EXPECT_EQ(
            zq::test::waitUntil([&] { return held.elapsed() >= 100 && hideAll + timerToggle >= expected; }, 5s), true);
        const qint64 firedAt = held.elapsed();
        zq::test::waitUntil([&] { return held.elapsed() >= firedAt + 300; }, 5s);
        keyboard.releaseAll();
        zq::test::waitUntil([&] { return held.elapsed() >= firedAt + 450; }, 5s);
        EXPECT_EQ(hideAll, r.hideAll);
        EXPECT_EQ(timerToggle, r.timerToggle);
    }
    service.unregister();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// A combination held while the service starts was pressed before it looked: neither the polls nor the press
// of another key may fire it; its release and a new press do, once. Ctrl+Shift+Q pressed after the other key
// marks that the service has read that far (its events come in order).
TEST_P(X11HotkeySource, ACombinationHeldThroughTheStartWaitsForANewPress)
{
    zq::test::FakeInput keyboard;
    ASSERT_TRUE(keyboard.isOpen()) << "XTest not available";
    zq::platform::X11HotkeyService service;
    int hideAll = 0;
    int timerToggle = 0;
    service.setOnHideAll([&] { ++hideAll; });
    service.setOnTimerToggle([&] { ++timerToggle; });

    ASSERT_TRUE(keyboard.press({ XK_Control_L, XK_Shift_L, XK_x }));
    zq::test::LogCapture log;
    ASSERT_TRUE(service.registerHotkeys());
    ASSERT_EQ(log.lines(), QStringList { GetParam().startLine });
    log.clear();
    QElapsedTimer since;
    since.start();
    // Several polls first.
    zq::test::waitUntil([&] { return since.elapsed() >= 200; }, 5s);
    ASSERT_TRUE(keyboard.tap(XK_F9));
    ASSERT_TRUE(keyboard.press({ XK_q }));
    EXPECT_TRUE(zq::test::waitUntil([&] { return hideAll >= 1; }, 5s)) << "the marking press did not arrive";
    EXPECT_EQ(timerToggle, 0) << "the combination held through the start fired";

    keyboard.release(XK_q);
    keyboard.release(XK_x);
    // Up for a few polls, so that the poll sees the release.
    const qint64 releasedAt = since.elapsed();
    zq::test::waitUntil([&] { return since.elapsed() >= releasedAt + 150; }, 5s);
    EXPECT_EQ(timerToggle, 0);
    ASSERT_TRUE(keyboard.press({ XK_x }));
    const qint64 pressedAt = since.elapsed();
    EXPECT_TRUE(zq::test::waitUntil([&] { return timerToggle >= 1; }, 5s)) << "the new press did not fire";
    // Held on past several polls to see it not repeat.
    zq::test::waitUntil([&] { return since.elapsed() >= pressedAt + 300; }, 5s);
    keyboard.releaseAll();
    EXPECT_EQ(timerToggle, 1);
    EXPECT_EQ(hideAll, 1);
    service.unregister();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

// The service keeps the keycodes it found: when the mapping moves the bound key to another keycode, a press
// there must still reach the action, and the old keycode must no longer fire.
TEST_P(X11HotkeySource, ABoundKeyMovedToAnotherKeycodeIsFollowed)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "XTest not available";
    }
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    const KeyCode original = XKeysymToKeycode(display, XK_F12);
    const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    // A keycode without symbols takes the key.
    KeyCode spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code) {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(display, KeyCode(code), 1, &perCode);
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && syms[i] == NoSymbol;
        XFree(syms);
        if (empty)
            spare = KeyCode(code);
    }
    if (!original || !ctrl || !shift || !spare) {
        XCloseDisplay(display);
        GTEST_SKIP() << "this keyboard mapping has no F12 or no free keycode";
    }
    const auto mapKey = [&](KeyCode code, KeySym sym) {
        XChangeKeyboardMapping(display, code, 1, &sym, 1);
        XSync(display, False);
    };
    const auto hold = [&](KeyCode key, bool down) {
        for (const KeyCode code : { ctrl, shift, key })
            XTestFakeKeyEvent(display, code, down, CurrentTime);
        XSync(display, False);
    };

    zq::platform::X11HotkeyService service;
    int hideAll = 0;
    service.setOnHideAll([&] { ++hideAll; });
    service.updateBindings({ { "hideAll", zq::platform::HotkeyCombo { true, true, false, "f12" } } });
    ASSERT_TRUE(service.registerHotkeys());
    const auto press = [&](KeyCode key, int expected) {
        QElapsedTimer held;
        held.start();
        hold(key, true);
        const bool reached = zq::test::waitUntil([&] { return held.elapsed() >= 100 && hideAll >= expected; }, 5s);
        hold(key, false);
        // Past the 200 ms guard before the next press.
        zq::test::waitUntil([&] { return held.elapsed() >= 400; }, 5s);
        return reached;
    };

    EXPECT_TRUE(press(original, 1));
    mapKey(spare, XK_F12);
    mapKey(original, NoSymbol);
    EXPECT_TRUE(press(spare, 2)) << "the press on the keycode that now has F12 did not reach the action";
    EXPECT_FALSE(press(original, 3)) << "the keycode that lost F12 still fired";
    EXPECT_EQ(hideAll, 2);

    mapKey(original, XK_F12);
    mapKey(spare, NoSymbol);
    service.unregister();
    XCloseDisplay(display);
}

bool serverHasXInput()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0, event = 0, error = 0;
    const bool found = XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
    XCloseDisplay(display);
    return found;
}

// Events, not a look every 50 ms: a press and release that reach the server together still fire, once, with
// the modifiers held at the key's press.
TEST(X11HotkeyService, ATapShorterThanAPollFiresOnce)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    if (!serverHasXInput())
        GTEST_SKIP() << "this server has no XInput";
    qunsetenv(zq::platform::X11HotkeyService::forcePollVariable);
    zq::test::FakeInput keyboard;
    ASSERT_TRUE(keyboard.isOpen()) << "XTest not available";
    zq::platform::X11HotkeyService service;
    int hideAll = 0;
    service.setOnHideAll([&] { ++hideAll; });
    zq::test::LogCapture log;
    ASSERT_TRUE(service.registerHotkeys());
    ASSERT_EQ(log.lines(), QStringList { kRawEventsLine });

    for (int tap = 1; tap <= 3; ++tap) {
        SCOPED_TRACE(tap);
        QElapsedTimer sincePress;
        sincePress.start();
        ASSERT_TRUE(keyboard.tap(XK_q, { XK_Control_L, XK_Shift_L }));
        EXPECT_TRUE(zq::test::waitUntil([&] { return hideAll >= tap; }, 5s));
        // Past the 200 ms guard, and long enough to see a second firing.
        zq::test::waitUntil([&] { return sincePress.elapsed() >= 300; }, 5s);
        EXPECT_EQ(hideAll, tap);
    }
    service.unregister();
}

// Registered and waiting for keys, the service leaves the event loop asleep: no timer of its own.
TEST(X11HotkeyService, AtRestTheEventLoopSleeps)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    if (!serverHasXInput())
        GTEST_SKIP() << "this server has no XInput";
    qunsetenv(zq::platform::X11HotkeyService::forcePollVariable);
    zq::platform::X11HotkeyService service;
    zq::test::LogCapture log;
    ASSERT_TRUE(service.registerHotkeys());
    ASSERT_EQ(log.lines(), QStringList { kRawEventsLine });
    QCoreApplication::processEvents();

    int wakeUps = 0;
    const QMetaObject::Connection counting
        = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++wakeUps; });
    QEventLoop loop;
    QTimer::singleShot(1s, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    // The loop's start and the timer that ends it; a 50 ms poll would wake it 20 times.
    EXPECT_LE(wakeUps, 4);
    service.unregister();
}

TEST(X11HotkeyService, NoDisplayLogsOnceAndStaysOff)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    zq::test::LogCapture log;
    {
        zq::platform::X11HotkeyService service;
        EXPECT_FALSE(service.registerHotkeys());
        EXPECT_FALSE(service.registerHotkeys());
    }
    if (saved.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("[X11HotkeyService] FFI init failed: ")))
        << log.lines()[0].toStdString();
}

} // namespace
