// The shortcut recorder's key names from the X server's own key events: each keypad key, pressed with Ctrl
// through XTest into a window of this process, is named by its physical key (the keycode), whatever symbol
// Num Lock gives it; the decimal key has no name.
#include "features/settings/presentation/widgets/hotkey_key_events.h"

#include "fake_input.h"
#include "test_support.h"
#include "xcb_test_platform.h"

#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using zq::ui::HotkeyKeyEvents;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

/// Names every key press but a modifier's as the recorder does.
class KeyNameProbe final : public QWidget {
public:
    KeyNameProbe()
    {
        setWindowTitle(QStringLiteral("hotkey key events probe"));
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(300, 300, 200, 100);
    }

    int presses = 0;
    std::optional<QString> lastName;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (HotkeyKeyEvents::isModifier(event->key()))
            return;
        ++presses;
        lastName = HotkeyKeyEvents::keyNameFromEvent(*event);
    }
};

TEST(HotkeyKeyEventsSystemTest, EachKeypadKeyIsNamedByItsPhysicalKey)
{
    if (!zq::test::drawsThroughXcb())
        GTEST_SKIP() << zq::test::needsXcbDisplay;
    zq::test::FakeInput input;
    ASSERT_TRUE(input.isOpen()) << "XTest not available";

    // The keypad's symbols without Num Lock, the server's start state: each is on its key's first level.
    const struct {
        const char* name;
        unsigned long keysym;
        std::optional<QString> keyName;
    } rows[] = {
        { "keypad 0", XK_KP_Insert, QStringLiteral("0") },
        { "keypad 1", XK_KP_End, QStringLiteral("1") },
        { "keypad 2", XK_KP_Down, QStringLiteral("2") },
        { "keypad 3", XK_KP_Next, QStringLiteral("3") },
        { "keypad 4", XK_KP_Left, QStringLiteral("4") },
        { "keypad 5", XK_KP_Begin, QStringLiteral("5") },
        { "keypad 6", XK_KP_Right, QStringLiteral("6") },
        { "keypad 7", XK_KP_Home, QStringLiteral("7") },
        { "keypad 8", XK_KP_Up, QStringLiteral("8") },
        { "keypad 9", XK_KP_Prior, QStringLiteral("9") },
        { "keypad decimal", XK_KP_Delete, std::nullopt },
        { "keypad enter", XK_KP_Enter, QStringLiteral("enter") },
    };

    KeyNameProbe probe;
    probe.show();
    ASSERT_TRUE(input.focus(&probe));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = probe.presses;
        ASSERT_TRUE(input.tap(row.keysym, { XK_Control_L })) << "the keyboard has no such key";
        ASSERT_TRUE(zq::test::waitUntil([&] { return probe.presses > before; }, 10s)) << "no key press arrived";
        EXPECT_EQ(probe.lastName, row.keyName);
    }
}

} // namespace
