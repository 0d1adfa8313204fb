// A new user's main window in this process, driven from the outside like a user would: XTest types into
// the Display tab's message field and clicks its buttons, the real host starts the overlay processes of the
// built program, and the default hide-all shortcut hides both overlays and brings them back. Screenshots of
// the two overlays and of the whole screen, dark and light, are left in the artifact folder printed by the test.
// Two clicks a fixed time apart on a preset's remove button, as a user makes them whatever the program does
// meanwhile, remove one preset.
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/models/hotkey_binding.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/time_format.h"
#include "features/message/presentation/message_notifier.h"
#include "features/timer/presentation/timer_notifier.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/window_service.h"

#include "fake_input.h"
#include "main_window_on_new_home.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStyleHints>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

QString artifactFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelqorin-test-artifacts/display_tab_system_test"));
}

/// The horizontal bands of rows holding light (text) pixels, away from the window's rounded edges.
int lightTextRows(const QImage& shot)
{
    int rows = 0;
    bool inRow = false;
    for (int y = 8; y < shot.height() - 8; ++y) {
        int light = 0;
        for (int x = 16; x < shot.width() - 16; ++x)
            light += qGray(shot.pixel(x, y)) > 110;
        const bool text = light >= 2;
        rows += text && !inRow;
        inRow = text;
    }
    return rows;
}

class DisplayTab : public zq::test::MainWindowOnNewHome {
protected:
    void SetUp() override
    {
        MainWindowOnNewHome::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Typed text and the shown overlays are checked against steady pixels.
        m_flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        m_steadyCaret = true;
    }

    void TearDown() override
    {
        MainWindowOnNewHome::TearDown();
        if (m_steadyCaret)
            QApplication::setCursorFlashTime(m_flashTime);
    }

    bool clickUntil(const char* name, const std::function<bool()>& done,
        std::chrono::milliseconds retryAfter = std::chrono::seconds(1))
    {
        return zq::test::clickUntil(
            input, [&] { return child(name); }, done, retryAfter);
    }

    /// A widget of the open preset editor (or the dialog itself), found among the top-level widgets.
    static QWidget* dialogChild(const char* name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (top->objectName() == QLatin1String(name))
                return top;
            if (QWidget* found = top->findChild<QWidget*>(QLatin1String(name)); found && found->isVisible())
                return found;
        }
        return nullptr;
    }
    bool clickDialogUntil(const char* name, const std::function<bool()>& done)
    {
        return zq::test::waitUntil(
            [&] {
                if (done())
                    return true;
                if (QWidget* widget = dialogChild(name); widget && widget->isEnabled())
                    input.click(widget);
                return zq::test::waitUntil(done, std::chrono::seconds(1));
            },
            std::chrono::seconds(20));
    }
    QWidget* presetChip(int seconds) const
    {
        for (QWidget* chip : program->window().findChildren<QWidget*>(QStringLiteral("presetChip")))
            if (chip->property("seconds").toInt() == seconds)
                return chip;
        return nullptr;
    }

    bool pressUntil(const std::vector<unsigned long>& keys, const std::function<bool()>& reached)
    {
        return zq::test::pressUntil(input, keys, reached);
    }

private:
    bool m_steadyCaret = false;
    int m_flashTime = 0;
};

TEST_F(DisplayTab, TypedMessageAndCountdownShowInTheirOverlaysAndTheShortcutHidesAndRestoresBoth)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    if (!child("messageField"))
        GTEST_SKIP() << "this build's main page has no Display tab yet";
    zq::ui::AppStartupWidget* startup = program->rootView()->startupWidget();

    auto& message = registry.get<zq::MessageNotifier>();
    auto& timer = registry.get<zq::TimerNotifier>();
    // Two short lines: joined they would still fit on one line, so two rows on screen mean the break held.
    const QString text = QStringLiteral("Тур 5\nStart 19:00");

    // The message: focus the field, type (Return starts the second line), show.
    QWidget* field = child("messageField");
    ASSERT_TRUE(input.focus(field)) << "the message field never got the keyboard focus";
    ASSERT_TRUE(input.type(text));
    ASSERT_TRUE(zq::test::waitUntil([&] { return message.state().text == text; }, 10s))
        << "the notifier has " << message.state().text.toStdString();
    ASSERT_TRUE(clickUntil(
        "messageShowButton", [&] { return message.isOverlayVisible(); }, 25s));
    ASSERT_TRUE(zq::test::waitUntil([&] { return overlayViewable(QStringLiteral("message"), true); }, 20s));

    // The countdown: a 5-second preset typed into the preset editor, chosen, started and shown.
    ASSERT_TRUE(clickUntil("presetEditButton", [&] { return dialogChild("presetSecondsField") != nullptr; }));
    QWidget* seconds = dialogChild("presetSecondsField");
    ASSERT_TRUE(input.focus(seconds)) << "the seconds field never got the keyboard focus";
    ASSERT_TRUE(input.type(QStringLiteral("5")));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            auto* field = qobject_cast<QLineEdit*>(dialogChild("presetSecondsField"));
            return field && field->text() == QStringLiteral("5");
        },
        10s));
    ASSERT_TRUE(clickDialogUntil("addPresetButton", [&] { return timer.state().presets.contains(5); }));
    ASSERT_TRUE(clickDialogUntil("presetEditorCloseButton", [&] { return !dialogChild("presetEditorDialog"); }));
    ASSERT_TRUE(zq::test::waitUntil([&] { return presetChip(5) != nullptr; }, 10s));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            if (timer.state().durationSeconds == 5)
                return true;
            if (QWidget* chip = presetChip(5); chip && chip->isVisible())
                input.click(chip);
            return zq::test::waitUntil([&] { return timer.state().durationSeconds == 5; }, 1s);
        },
        20s));
    if (auto* digits = child<QLabel>("timeDigits")) {
        EXPECT_EQ(digits->text(), zq::formatMmSs(5));
    }
    ASSERT_TRUE(clickUntil("timerStartButton", [&] { return timer.state().status == zq::TimerStatus::running; }));
    ASSERT_TRUE(clickUntil(
        "timerShowButton", [&] { return timer.isOverlayVisible(); }, 25s));
    ASSERT_TRUE(zq::test::waitUntil([&] { return overlayViewable(QStringLiteral("timer"), true); }, 20s));

    // Both overlays painted something (an empty message or no digits would leave a plain background).
    for (const QString& kind : { QStringLiteral("message"), QStringLiteral("timer") }) {
        SCOPED_TRACE(kind.toStdString());
        const unsigned long window = pixels.display().findByTitle(zq::AppConstants::overlayTitle(kind));
        QImage shot;
        EXPECT_TRUE(zq::test::waitUntil(
            [&] {
                shot = pixels.grab(window);
                return !zq::test::WindowPixels::isUniform(shot);
            },
            10s));
        if (kind == QStringLiteral("message")) {
            EXPECT_TRUE(zq::test::waitUntil(
                [&] {
                    shot = pixels.grab(window);
                    return lightTextRows(shot) == 2;
                },
                10s))
                << "the message overlay shows " << lightTextRows(shot) << " text rows, not one per typed line";
        }
        zq::test::WindowPixels::save(shot, QDir(artifactFolder()).filePath(kind + QStringLiteral(".png")));
    }
    const QImage screen = pixels.grab(DefaultRootWindow(pixels.display().display()));
    EXPECT_TRUE(zq::test::WindowPixels::save(screen, QDir(artifactFolder()).filePath(QStringLiteral("screen.png"))));
    std::cout << "screenshots in " << artifactFolder().toStdString() << std::endl;

    // The default hide-all shortcut hides both overlays, the next press brings both back.
    const std::vector<unsigned long> keys = defaultHideAllKeys();
    ASSERT_FALSE(keys.empty()) << "the default hide-all shortcut has no keys XTest can press";
    EXPECT_TRUE(pressUntil(keys, [&] {
        return !message.isOverlayVisible() && !timer.isOverlayVisible() && !startup->isHideAllRunning()
            && overlayViewable(QStringLiteral("message"), false) && overlayViewable(QStringLiteral("timer"), false);
    })) << "the shortcut did not hide both overlays";
    EXPECT_TRUE(pressUntil(keys, [&] {
        return message.isOverlayVisible() && timer.isOverlayVisible() && !startup->isHideAllRunning()
            && overlayViewable(QStringLiteral("message"), true) && overlayViewable(QStringLiteral("timer"), true);
    })) << "the next press did not bring both back";
    EXPECT_EQ(message.state().text, text) << "hiding lost the message";

    // The light theme, switched from the tab strip, for the light screenshot.
    auto& dark = registry.get<zq::IsDarkModeNotifier>();
    ASSERT_TRUE(dark.state());
    ASSERT_TRUE(clickUntil("themeSwitch", [&] { return !dark.state(); }));
    QWidget* window = &program->window();
    const QPoint probe = window->mapToGlobal(QPoint(window->width() / 2, 2));
    QImage light;
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            light = pixels.grab(DefaultRootWindow(pixels.display().display()));
            return !light.isNull() && qGray(light.pixel(probe)) > 128;
        },
        10s))
        << "the title bar did not turn light";
    // The switch may animate; the picture is taken once the main window has settled.
    pixels.waitForStill(static_cast<unsigned long>(window->winId()), 300ms, 10s);
    light = pixels.grab(DefaultRootWindow(pixels.display().display()));
    zq::test::WindowPixels::save(light, QDir(artifactFolder()).filePath(QStringLiteral("screen_light.png")));
    EXPECT_EQ(message.state().text, text) << "the theme switch lost the message";
}

TEST_F(DisplayTab, TwoClicksAFixedGapApartOnAPresetsRemoveButtonRemoveOnePreset)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto& timer = registry.get<zq::TimerNotifier>();
    ASSERT_TRUE(zq::test::waitUntil([&] { return timer.state().presets.size() >= 3; }, 10s));
    const QList<int> presets = timer.state().presets;
    ASSERT_TRUE(clickUntil("presetEditButton", [&] { return dialogChild("presetRemoveButton") != nullptr; }));

    const auto hover = [&](QWidget* widget) { return zq::test::hoverOnto(input, widget); };
    // The last row: the last of the dialog's shown rows in the tree, as they are made in order. The list
    // keeps its lower edge in place: once the last row is gone, the one above it stands under the pointer.
    const auto lastRow = [&]() -> QWidget* {
        QWidget* dialog = dialogChild("presetEditorDialog");
        QWidget* last = nullptr;
        for (QWidget* row : dialog ? dialog->findChildren<QWidget*>(QStringLiteral("presetRow")) : QList<QWidget*>())
            if (row->isVisible())
                last = row;
        return last;
    };
    const auto lastRowChild = [&](const char* name) -> QWidget* {
        QWidget* row = lastRow();
        return row ? row->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    };
    // The presets back with the pointer on the last row's text, then the pointer on its remove button.
    const auto arrange = [&]() -> std::optional<QPoint> {
        if (!hover(lastRowChild("presetRowText")))
            return std::nullopt;
        for (const int seconds : presets)
            timer.addPreset(seconds);
        if (!zq::test::waitUntil(
                [&] {
                    QWidget* row = lastRow();
                    return timer.state().presets == presets && row && row->property("seconds") == presets.back();
                },
                10s))
            return std::nullopt;
        QWidget* remove = lastRowChild("presetRemoveButton");
        if (!hover(remove))
            return std::nullopt;
        return remove->mapToGlobal(remove->rect().center());
    };

    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    for (const int gap : { 150, 300, 350, interval }) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(QStringLiteral("%1 ms apart, try %2").arg(gap).arg(attempt + 1).toStdString());
            const auto at = arrange();
            ASSERT_TRUE(at) << "no remove button under the pointer";
            const auto made = zq::test::doubleClickWithGap(input, *at, std::chrono::milliseconds(gap));
            ASSERT_TRUE(made) << "the two clicks did not both reach the window";
            EXPECT_EQ(timer.state().presets, presets.first(presets.size() - 1))
                << "the presses were made " << made->count() << " ms apart";
        }
    }

    // Off the button and back: a click on the remove button that moved under the pointer removes its
    // preset, however soon.
    const auto at = arrange();
    ASSERT_TRUE(at);
    input.clickAt(*at);
    // The new rows show on the next turn of the event loop.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            QWidget* row = lastRow();
            return timer.state().presets == presets.first(presets.size() - 1) && row
                && row->property("seconds") == presets.at(presets.size() - 2);
        },
        10s));
    ASSERT_TRUE(hover(lastRowChild("presetRowText")));
    ASSERT_TRUE(hover(lastRowChild("presetRemoveButton")));
    input.click(lastRowChild("presetRemoveButton"));
    EXPECT_TRUE(zq::test::waitUntil([&] { return timer.state().presets == presets.first(presets.size() - 2); }, 10s));
}

} // namespace
