#include "shared/services/platform/x11/x11_hotkey_service.h"

#include "fake_input.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(X11HotkeyService, XTestPressesReachTheirActionOnce)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    zq::test::FakeInput keyboard;
    ASSERT_TRUE(keyboard.isOpen()) << "XTest not available";

    zq::platform::X11HotkeyService service;
    int hideAll = 0;
    int timerToggle = 0;
    service.setOnHideAll([&] { ++hideAll; });
    service.setOnTimerToggle([&] { ++timerToggle; });
    zq::test::LogCapture log;
    ASSERT_TRUE(service.registerHotkeys()) << log.lines().join(QLatin1Char('\n')).toStdString();

    struct Row {
        const char* name;
        std::vector<unsigned long> keys;
        int hideAll;
        int timerToggle;
    } rows[] = {
        { "ctrl+shift+q", { XK_Control_L, XK_Shift_L, XK_q }, 1, 0 },
        { "ctrl+shift+x", { XK_Control_L, XK_Shift_L, XK_x }, 0, 1 },
        { "right-hand modifiers", { XK_Control_R, XK_Shift_R, XK_q }, 1, 0 },
        { "extra alt", { XK_Control_L, XK_Shift_L, XK_Alt_L, XK_q }, 0, 0 },
        { "shift missing", { XK_Control_L, XK_q }, 0, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        hideAll = 0;
        timerToggle = 0;
        // Start each press outside the 200 ms guard of the row before.
        service.unregister();
        ASSERT_TRUE(service.registerHotkeys());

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

// The service keeps the keycodes it found: when the mapping moves the bound key to another keycode, a press
// there must still reach the action, and the old keycode must no longer fire.
TEST(X11HotkeyService, ABoundKeyMovedToAnotherKeycodeIsFollowed)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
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
        const bool reached
            = zq::test::waitUntil([&] { return held.elapsed() >= 100 && hideAll >= expected; }, 5s);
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
