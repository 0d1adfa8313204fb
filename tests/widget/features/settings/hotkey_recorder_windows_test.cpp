// The recorder fed key events as Qt's windows platform makes them: past the letters the key is named by its
// virtual key, since the Qt key of a shifted digit is the character Shift makes of it ("!" for Shift+1).
// The real program under Wine records them too (the Windows session test).
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"

#include "fake_hotkey_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using zq::HotkeyBinding;
using zq::platform::FakeHotkeyService;
using zq::ui::HotkeyRecorderWidget;

/// A press as Windows delivers it: the Qt key of the character, the modifiers held, the virtual key.
struct WindowsPress {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 virtualKey;
};

constexpr quint32 vkShift = 0x10;
constexpr quint32 vkControl = 0x11;

class RecorderOnWindowsKeys : public ::testing::Test {
protected:
    RecorderOnWindowsKeys() { zq::platform::setPlatformHotkeyService(std::make_unique<FakeHotkeyService>()); }
    ~RecorderOnWindowsKeys() override { zq::platform::setPlatformHotkeyService(nullptr); }
};

TEST_F(RecorderOnWindowsKeys, PastTheLettersTheVirtualKeyNamesTheKey)
{
    constexpr auto C = Qt::ControlModifier;
    constexpr auto S = Qt::ShiftModifier;
    const struct {
        const char* name;
        std::vector<WindowsPress> presses;
        std::optional<QString> recorded; // none: still recording
    } rows[] = {
        { "shift+1 arrives as !", { { Qt::Key_Shift, S, vkShift }, { Qt::Key_Exclam, S, '1' } },
            QStringLiteral("shift+1") },
        { "ctrl+shift+1",
            { { Qt::Key_Control, C, vkControl }, { Qt::Key_Shift, C | S, vkShift }, { Qt::Key_Exclam, C | S, '1' } },
            QStringLiteral("ctrl+shift+1") },
        { "shift+f5", { { Qt::Key_Shift, S, vkShift }, { Qt::Key_F5, S, 0x74 } }, QStringLiteral("shift+f5") },
        { "a keypad digit", { { Qt::Key_Control, C, vkControl }, { Qt::Key_7, C | Qt::KeypadModifier, 0x67 } },
            QStringLiteral("ctrl+7") },
        { "a letter the layout makes another alphabet's",
            { { Qt::Key_Control, C, vkControl }, { 0x0419 /* Й */, C, 'Q' } }, QStringLiteral("ctrl+q") },
        { "an arrow has no name", { { Qt::Key_Control, C, vkControl }, { Qt::Key_Left, C, 0x25 } }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::optional<HotkeyBinding>> changes;
        QWidget host;
        auto* recorder = new HotkeyRecorderWidget(
            std::nullopt, [&](std::optional<HotkeyBinding> b) { changes.push_back(b); }, QStringLiteral("en"), &host);
        new QVBoxLayout(&host);
        host.layout()->addWidget(recorder);
        host.show();
        QTest::mouseClick(recorder->chip(), Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        for (const WindowsPress& press : row.presses) {
            QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, 0, press.virtualKey, 0);
            QApplication::sendEvent(recorder->chip(), &event);
        }
        if (row.recorded) {
            ASSERT_EQ(changes.size(), 1u);
            ASSERT_TRUE(changes[0]);
            EXPECT_EQ(changes[0]->serialize(), *row.recorded);
        } else {
            EXPECT_TRUE(changes.empty());
        }
        EXPECT_EQ(recorder->isRecording(), !row.recorded);
    }
}

} // namespace
