// The recorder on Qt's windows platform, fed the key messages Windows sends a focused window: Qt makes its
// key events from them (the character "!" for Shift+1), and the recorder names the key by its virtual key.
// The messages go to the window itself with this thread's key state, not through the desktop's input queue,
// which the other test programs on the same Wine desktop share.
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"

#include "fake_hotkey_service.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

using zq::HotkeyBinding;
using zq::platform::FakeHotkeyService;
using zq::ui::HotkeyRecorderWidget;

/// Presses the keys one after the other into the window, as Windows delivers them: the thread's key state
/// holds every key pressed so far (Qt reads the modifiers from it, and the character Windows translates the
/// key into), and each press comes as WM_KEYDOWN with its scan code.
void pressInto(HWND window, const std::vector<WORD>& keys)
{
    std::array<BYTE, 256> state {};
    for (const WORD key : keys) {
        state[key] = 0x80;
        if (key == VK_SHIFT)
            state[VK_LSHIFT] = 0x80;
        else if (key == VK_CONTROL)
            state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state.data());
        const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        PostMessageW(window, WM_KEYDOWN, key, static_cast<LPARAM>(1u | (scanCode << 16)));
        // Each press is read with the state it was pressed in: Qt takes it (and the character it is translated
        // into) from the queue before the next key goes down.
        zq::test::waitUntil([&] {
            MSG pending;
            return !PeekMessageW(&pending, window, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
        });
    }
}

void releaseEveryKey()
{
    std::array<BYTE, 256> state {};
    SetKeyboardState(state.data());
}

class RecorderOnWindows : public ::testing::Test {
protected:
    RecorderOnWindows()
    {
        zq::platform::setPlatformHotkeyService(std::make_unique<FakeHotkeyService>());
        // Shown without taking the activation, which another program's window may take back at any time: the
        // focus widget of an inactive window still receives the window's keys and loses no focus.
        host.setAttribute(Qt::WA_ShowWithoutActivating);
        host.resize(240, 60);
        auto* layout = new QVBoxLayout(&host);
        recorder = new HotkeyRecorderWidget(
            std::nullopt, [this](std::optional<HotkeyBinding> b) { changes.push_back(b); }, QStringLiteral("en"),
            &host);
        layout->addWidget(recorder);
        host.show();
    }
    ~RecorderOnWindows() override
    {
        releaseEveryKey();
        zq::platform::setPlatformHotkeyService(nullptr);
    }

    QWidget host;
    HotkeyRecorderWidget* recorder = nullptr;
    std::vector<std::optional<HotkeyBinding>> changes;
};

TEST_F(RecorderOnWindows, ADigitIsTheDigitWithOrWithoutShift)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto hwnd = reinterpret_cast<HWND>(host.winId());
    const struct {
        const char* name;
        std::vector<WORD> keys;
        const char* recorded;
        const char* shown;
    } rows[] = {
        { "shift+1", { VK_SHIFT, '1' }, "shift+1", "Shift + 1" },
        { "ctrl+shift+1", { VK_CONTROL, VK_SHIFT, '1' }, "ctrl+shift+1", "Ctrl + Shift + 1" },
        { "ctrl+1", { VK_CONTROL, '1' }, "ctrl+1", "Ctrl + 1" },
        { "shift+f5", { VK_SHIFT, VK_F5 }, "shift+f5", "Shift + F5" },
        { "shift and a keypad digit", { VK_SHIFT, VK_NUMPAD7 }, "shift+7", "Shift + 7" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        changes.clear();
        const bool recorded = zq::test::waitUntil(
            [&] {
                if (!recorder->isRecording())
                    QTest::mouseClick(recorder->chip(), Qt::LeftButton);
                pressInto(hwnd, row.keys);
                releaseEveryKey();
                return zq::test::waitUntil([&] { return !changes.empty(); }, 1s);
            },
            20s);
        ASSERT_TRUE(recorded) << "the combination left the chip recording";
        ASSERT_EQ(changes.size(), 1u);
        ASSERT_TRUE(changes[0]);
        EXPECT_EQ(changes[0]->serialize(), QString::fromLatin1(row.recorded));
        EXPECT_FALSE(recorder->isRecording());
        recorder->setBinding(changes[0]);
        EXPECT_EQ(recorder->chip()->text(), QString::fromLatin1(row.shown));
    }
}

} // namespace
