// A new user's main window in this process, driven from the outside like a user would, with the overlays in
// processes of the built program: a pinned message survives a restart as a chip of the favourites bar whose
// clicks show and hide the message overlay; a hide-all shortcut recorded in the Settings tab replaces the
// default one and is stored, and held through its recording acts only when pressed again; the about line
// hands the maker's address to the desktop's opener. Two clicks a fixed time apart, as a user makes them
// whatever the program does meanwhile, unpin one chip and clear one shortcut.
#include "app/app_startup_widget.h"
#include "app/main_screen/main_tab_bar.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/models/hotkey_binding.h"
#include "core/providers/provider_registry.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/favorites/presentation/widgets/favorite_chip.h"
#include "features/favorites/presentation/widgets/favorites_bar.h"
#include "features/message/presentation/message_notifier.h"
#include "features/settings/presentation/settings_tab.h"
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"
#include "features/settings/presentation/widgets/style_section.h"
#include "shared/services/hotkey_bindings_notifier.h"
#include "shared/services/platform/platform_hotkey_service.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_hotkey_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"

#include <SQLiteCpp/Database.h>

#include "fake_input.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <iostream>
#include <memory>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

// The Settings page's place in the tab strip.
constexpr int settingsTabIndex = 3;

class FavoritesAndSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!zq::test::drawsThroughXcb())
            GTEST_SKIP() << zq::test::needsXcbDisplay;
        if (phase().isEmpty())
            return; // the case runs in processes of its own
        ASSERT_TRUE(input.isOpen()) << "XTest not available";
        ASSERT_TRUE(pixels.isOpen());
        m_flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        zq::platform::platformOverlayService = std::make_unique<zq::platform::X11OverlayService>();
        zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::X11HotkeyService>());
        const QString folder = supportFolder();
        registry.override<zq::db::AppDatabase>(
            [folder](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(folder); });
        m_started = true;
    }

    /// The phase this process runs; empty in the process that runs the phases.
    static QString phase() { return qEnvironmentVariable(phaseVariable); }

    /// In the first process: runs this case once per phase, each in a new process of this test program
    /// sharing one home folder, and answers true (the caller then returns). A start of the program needs a
    /// process of its own, as for a user: the window service is one per process and keeps its first host.
    /// In a phase's process: false. `environment` is added to each phase's.
    bool runPhases(const QStringList& phases, const QList<std::pair<QString, QString>>& environment = {})
    {
        if (!phase().isEmpty())
            return false;
        EXPECT_TRUE(home.isValid());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter
            = QStringLiteral("--gtest_filter=%1.%2")
                  .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
        for (const QString& name : phases) {
            SCOPED_TRACE(name.toStdString());
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(phaseVariable), name);
            env.insert(QString::fromLatin1(homeVariable), home.path());
            for (const auto& [name, value] : environment)
                env.insert(name, value);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(), { filter });
            EXPECT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
            QByteArray output;
            const bool ended = zq::test::waitUntil(
                [&] {
                    output += child.readAll();
                    return child.state() == QProcess::NotRunning;
                },
                240s);
            if (!ended) {
                child.kill();
                child.waitForFinished(5000);
            }
            output += child.readAll();
            std::cout << output.toStdString() << std::flush;
            EXPECT_TRUE(ended) << "the phase did not end";
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << "the phase failed (its output is above)";
            EXPECT_FALSE(output.contains("[  SKIPPED ]")) << "the phase was skipped";
            if (::testing::Test::HasFailure())
                break;
        }
        return true;
    }

    void TearDown() override
    {
        if (!m_started)
            return;
        input.releaseAll();
        stop();
        zq::platform::setPlatformHotkeyService(nullptr);
        zq::platform::platformOverlayService.reset();
        QApplication::setCursorFlashTime(m_flashTime);
    }

    static constexpr const char* phaseVariable = "ZQ_TEST_PHASE";
    static constexpr const char* homeVariable = "ZQ_TEST_PHASE_HOME";
    static QString supportFolder()
    {
        return QDir(qEnvironmentVariable(homeVariable)).filePath(QStringLiteral("support"));
    }
    static QString databaseFile() { return QDir(supportFolder()).filePath(QStringLiteral("data/zelqorin.db")); }

    /// Starts the main window and waits for its main page.
    void start()
    {
        program = std::make_unique<zq::MainWindowProgram>(registry);
        program->start(zq::test::executablePath());
        zq::ui::AppStartupWidget* startup = program->rootView()->startupWidget();
        ASSERT_TRUE(zq::test::waitUntil([&] { return startup->page() == zq::ui::AppStartupWidget::Page::Main; }, 20s));
        ASSERT_TRUE(zq::test::waitUntil([&] { return program->window().isVisible(); }, 10s));
    }

    /// Ends the program as its process would: the main window and its overlays go, then every provider.
    void stop()
    {
        program.reset();
        registry.dispose();
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        return program->window().findChild<T*>(QLatin1String(name));
    }

    bool clickUntil(const char* name, const std::function<bool()>& done,
        std::chrono::milliseconds retryAfter = std::chrono::seconds(1))
    {
        return zq::test::clickUntil(
            input, [&] { return child(name); }, done, retryAfter);
    }

    /// Brings the widget of the scrolled Settings page into view, so that a click at its centre reaches it.
    void scrollTo(QWidget* widget)
    {
        if (auto* scroll = child<QScrollArea>("settingsScroll"))
            scroll->ensureWidgetVisible(widget);
    }

    /// Clicks the tab until its page shows.
    bool openTab(int index)
    {
        auto* tabs = program->window().findChild<zq::ui::MainTabBar*>();
        if (!tabs)
            return false;
        return zq::test::waitUntil(
            [&] {
                if (tabs->currentIndex() == index)
                    return true;
                input.clickAt(tabs->mapToGlobal(tabs->tabRect(index).center()));
                return zq::test::waitUntil([&] { return tabs->currentIndex() == index; }, 1s);
            },
            20s);
    }

    /// Types the message into the Display tab's field.
    bool typeMessage(const QString& text)
    {
        if (!input.focus(child("messageField")) || !input.type(text))
            return false;
        return zq::test::waitUntil([&] { return registry.get<zq::MessageNotifier>().state().text == text; }, 10s);
    }

    bool messageOverlayViewable(bool viewable)
    {
        const auto info = pixels.display().find(zq::AppConstants::overlayTitle(QStringLiteral("message")));
        return info ? info->viewable == viewable : !viewable;
    }

    /// Types the message and shows its overlay: on when its notifier says so and its window is mapped.
    bool showMessageOverlay(const QString& text)
    {
        auto& message = registry.get<zq::MessageNotifier>();
        return typeMessage(text)
            && clickUntil(
                "messageShowButton", [&] { return message.isOverlayVisible(); }, 25s)
            && zq::test::waitUntil([&] { return messageOverlayViewable(true); }, 20s);
    }

    /// Holds the keys while this process's event loop (and with it the shortcut service's polling) runs for
    /// `duration`, then releases them.
    void hold(const std::vector<unsigned long>& keys, std::chrono::milliseconds duration)
    {
        QElapsedTimer held;
        held.start();
        zq::test::pressUntil(input, keys, [&] { return held.elapsed() >= duration.count(); });
    }

    /// Opens the Settings tab: the recorder of the action's shortcut, or null.
    zq::ui::HotkeyRecorderWidget* recorderOnSettings(const QString& action)
    {
        if (!openTab(settingsTabIndex))
            return nullptr;
        return child<zq::ui::HotkeyRecorderWidget>(action.toLatin1().constData());
    }

    /// Clicks the recorder's chip until it records.
    bool startRecording(zq::ui::HotkeyRecorderWidget* recorder)
    {
        scrollTo(recorder);
        return zq::test::waitUntil(
            [&] {
                if (!recorder->isRecording())
                    input.click(recorder->chip());
                return zq::test::waitUntil([&] { return recorder->isRecording(); }, 1s);
            },
            20s);
    }

    /// Moves the pointer onto the widget's centre and waits until the widget sees it there.
    bool hover(QWidget* widget) { return zq::test::hoverOnto(input, widget); }

    /// The gaps between a user's two clicks that the guarded controls are tried at (ms): the second press
    /// while the first one's work runs, just after, and up to the platform's double-click interval.
    static std::vector<int> doubleClickGaps()
    {
        return { 150, 300, 350, QGuiApplication::styleHints()->mouseDoubleClickInterval() };
    }
    static constexpr int triesPerGap = 3;

    /// One text setting as the database file holds it; empty when missing.
    QString storedSetting(const QString& key) const
    {
        SQLite::Database db(databaseFile().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT value FROM app_settings WHERE key = ?");
        query.bind(1, key.toStdString());
        return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
    }

    zq::test::FakeInput input;
    zq::test::WindowPixels pixels;
    QTemporaryDir home;
    zq::ProviderRegistry registry;
    std::unique_ptr<zq::MainWindowProgram> program;

private:
    bool m_started = false;
    int m_flashTime = 0;
};

TEST_F(FavoritesAndSettings, APinnedMessageOutlivesARestartAndItsChipShowsAndHidesTheOverlay)
{
    if (runPhases({ QStringLiteral("pin"), QStringLiteral("restarted") }))
        return;
    const QString text = QStringLiteral("Тур 7 · Café à 19:00");
    start();
    auto* favorites = &registry.get<zq::FavoritesNotifier>();
    if (phase() == QStringLiteral("pin")) {
        ASSERT_TRUE(typeMessage(text));
        ASSERT_TRUE(clickUntil(
            "messagePinButton", [&] { return favorites->isPinned(zq::FavoriteKind::message, text); }, 5s));
        return;
    }
    auto& message = registry.get<zq::MessageNotifier>();
    ASSERT_TRUE(zq::test::waitUntil([&] { return favorites->state().size() == 1; }, 10s))
        << "the pinned message did not come back from the database";
    ASSERT_TRUE(zq::test::waitUntil([&] { return child("favoriteChip") && child("favoriteChip")->isVisible(); }, 10s));
    EXPECT_FALSE(message.isOverlayVisible());

    ASSERT_TRUE(clickUntil(
        "favoriteChip", [&] { return message.isOverlayVisible(); }, 5s));
    EXPECT_EQ(message.state().text, text);
    ASSERT_TRUE(zq::test::waitUntil([&] { return messageOverlayViewable(true); }, 20s)) << "no overlay window mapped";
    const unsigned long window
        = pixels.display().findByTitle(zq::AppConstants::overlayTitle(QStringLiteral("message")));
    QImage shot;
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            shot = pixels.grab(window);
            return !zq::test::WindowPixels::isUniform(shot);
        },
        10s))
        << "the overlay drew no text";

    ASSERT_TRUE(clickUntil(
        "favoriteChip", [&] { return !message.isOverlayVisible(); }, 5s));
    EXPECT_TRUE(zq::test::waitUntil([&] { return messageOverlayViewable(false); }, 20s)) << "the overlay stayed mapped";
    EXPECT_TRUE(favorites->isPinned(zq::FavoriteKind::message, text)) << "showing and hiding unpinned it";
}

TEST_F(FavoritesAndSettings, ARecordedHideAllShortcutReplacesTheDefaultAndIsStored)
{
    if (runPhases({ QStringLiteral("record") }))
        return;
    const zq::HotkeyBinding recorded(true, true, false, QStringLiteral("k"));
    const QString action = zq::HotkeyBinding::hideAllAction();
    zq::HotkeyBinding old;
    for (const auto& [id, binding] : zq::HotkeyBinding::defaults())
        if (id == action)
            old = binding;
    ASSERT_EQ(old.serialize(), QStringLiteral("ctrl+shift+q"));

    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto& message = registry.get<zq::MessageNotifier>();
    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(startRecording(recorder)) << "a click on the chip did not start recording";
    EXPECT_TRUE(zq::test::pressUntil(input, zq::test::keysymsOf(recorded), [&] {
        return bindings.state().value(action) == std::optional(recorded);
    })) << "the pressed combination was not recorded";
    EXPECT_FALSE(recorder->isRecording());

    // Back on the Display tab, a message in its overlay.
    ASSERT_TRUE(openTab(0));
    ASSERT_TRUE(showMessageOverlay(QStringLiteral("Pause")));

    // The old combination, held long enough for many polls, must leave the overlay alone: had it toggled,
    // the next press of the new one would bring the overlay back instead of hiding it.
    hold(zq::test::keysymsOf(old), 600ms);
    EXPECT_TRUE(message.isOverlayVisible()) << "the old default still hides";
    EXPECT_TRUE(zq::test::pressUntil(input, zq::test::keysymsOf(recorded), [&] {
        return !message.isOverlayVisible() && messageOverlayViewable(false);
    })) << "the recorded shortcut did not hide the overlay";

    stop();
    EXPECT_EQ(storedSetting(QStringLiteral("hotkey_hideAll")), recorded.serialize());
}

// Past the letters the recorder names the physical key, from the X server's keycodes: Shift+1 is "1", though
// the key it gives is "!", which has no name of its own.
TEST_F(FavoritesAndSettings, ARecordedDigitIsThePhysicalKeyWhateverShiftMakesOfIt)
{
    if (runPhases({ QStringLiteral("record digit") }))
        return;
    const zq::HotkeyBinding recorded(true, true, false, QStringLiteral("1"));
    const QString action = zq::HotkeyBinding::hideAllAction();

    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(startRecording(recorder)) << "a click on the chip did not start recording";
    EXPECT_TRUE(zq::test::pressUntil(input, zq::test::keysymsOf(recorded), [&] {
        return bindings.state().value(action) == std::optional(recorded);
    })) << "ctrl+shift+1 was not recorded as such";
    EXPECT_FALSE(recorder->isRecording());
}

// With Shift held, the X server's usual layout names the left Alt key Meta_L: the recorder reads the
// modifiers from the key's own event, so Shift, Alt, X pressed in that order keep the Alt.
TEST_F(FavoritesAndSettings, ShiftThenAltThenAKeyRecordsBothModifiers)
{
    if (runPhases({ QStringLiteral("record shift alt") }))
        return;
    const QString action = zq::HotkeyBinding::hideAllAction();
    const struct {
        const char* name;
        std::vector<unsigned long> keys; // pressed in this order
        zq::HotkeyBinding recorded;
        QString shown;
    } rows[] = {
        { "shift, alt, x", { XK_Shift_L, XK_Alt_L, XK_x }, zq::HotkeyBinding(false, true, true, QStringLiteral("x")),
            QStringLiteral("Shift + Alt + X") },
        { "ctrl, shift, alt, delete", { XK_Control_L, XK_Shift_L, XK_Alt_L, XK_Delete },
            zq::HotkeyBinding(true, true, true, QStringLiteral("delete")),
            QStringLiteral("Ctrl + Shift + Alt + Delete") },
    };

    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(startRecording(recorder)) << "a click on the chip did not start recording";
        EXPECT_TRUE(zq::test::pressUntil(input, row.keys, [&] { return !recorder->isRecording(); }))
            << "the pressed combination ended no recording";
        EXPECT_EQ(bindings.state().value(action), std::optional(row.recorded));
        EXPECT_EQ(recorder->chip()->text(), row.shown);
    }
}

// A press on a section header takes no keyboard focus; it still ends recording, so the shortcuts work again.
TEST_F(FavoritesAndSettings, APressOnASectionHeaderEndsRecordingAndTheShortcutsWorkAgain)
{
    if (runPhases({ QStringLiteral("press elsewhere") }))
        return;
    const QString action = zq::HotkeyBinding::hideAllAction();

    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto& message = registry.get<zq::MessageNotifier>();
    ASSERT_TRUE(showMessageOverlay(QStringLiteral("Pause")));

    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    const std::optional<zq::HotkeyBinding> binding = bindings.state().value(action);
    ASSERT_TRUE(binding);
    ASSERT_EQ(binding->serialize(), QStringLiteral("ctrl+shift+q"));
    auto* tab = child<zq::ui::SettingsTab>("settingsTab");
    ASSERT_TRUE(tab);
    zq::ui::StyleSection* section = tab->styleSection(QStringLiteral("settings_message"));
    ASSERT_TRUE(section);
    const auto card = [&] { return section->card(); };
    const bool folded = card()->isCollapsed();

    ASSERT_TRUE(startRecording(recorder)) << "a click on the chip did not start recording";
    EXPECT_TRUE(zq::test::clickUntil(
        input, [&] { return card()->header(); }, [&] { return !recorder->isRecording(); }))
        << "a press on a section header left the chip recording";
    EXPECT_EQ(recorder->chip()->text(), binding->displayLabel());
    EXPECT_TRUE(zq::test::waitUntil([&] { return card()->isCollapsed() != folded; }, 10s))
        << "the press did not reach the header";
    EXPECT_TRUE(zq::test::pressUntil(input, zq::test::keysymsOf(*binding), [&] {
        return !message.isOverlayVisible() && messageOverlayViewable(false);
    })) << "the hide-all shortcut did not work after recording ended";
    EXPECT_EQ(bindings.state().value(action), binding) << "the binding changed";
}

// The recorder stops the shortcut service while it records and starts it again with the new combination
// still held: that press began before the service looked and must leave the overlay alone; a new one hides
// it. On the poll, which reads the keys as they are at its start.
TEST_F(FavoritesAndSettings, AShortcutHeldWhileItIsRecordedFiresOnlyWhenPressedAgain)
{
    const QString forcePoll = QString::fromLatin1(zq::platform::X11HotkeyService::forcePollVariable);
    if (runPhases({ QStringLiteral("record held") }, { { forcePoll, QStringLiteral("1") } }))
        return;
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(zq::platform::X11HotkeyService::forcePollVariable));
    const zq::HotkeyBinding recorded(true, true, false, QStringLiteral("k"));
    const QString action = zq::HotkeyBinding::hideAllAction();

    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto& message = registry.get<zq::MessageNotifier>();
    ASSERT_TRUE(showMessageOverlay(QStringLiteral("Pause")));

    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(startRecording(recorder)) << "a click on the chip did not start recording";
    QElapsedTimer held;
    ASSERT_TRUE(input.press(zq::test::keysymsOf(recorded)));
    held.start();
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return held.elapsed() >= 500 && bindings.state().value(action) == std::optional(recorded); }, 15s))
        << "the pressed combination was not recorded";
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(message.isOverlayVisible()) << "the recorded combination fired while still held";
    input.releaseAll();
    const qint64 releasedAt = held.elapsed();
    zq::test::waitUntil([&] { return held.elapsed() >= releasedAt + 250; }, 5s);
    EXPECT_TRUE(message.isOverlayVisible()) << "the recorded combination fired while still held";
    EXPECT_TRUE(messageOverlayViewable(true));

    EXPECT_TRUE(zq::test::pressUntil(input, zq::test::keysymsOf(recorded), [&] {
        return !message.isOverlayVisible() && messageOverlayViewable(false);
    })) << "a new press of the recorded shortcut did not hide the overlay";
}

TEST_F(FavoritesAndSettings, TheAboutLineOpensTheMakersAddressAsOneArgument)
{
    if (runPhases({ QStringLiteral("open") }))
        return;
    // An opener first on the path that writes how many arguments it got and each of them, then moves the
    // file into place, so the test never reads half of it.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("arguments"));
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + qgetenv("PATH"));

    start();
    ASSERT_TRUE(openTab(settingsTabIndex));
    QWidget* about = child("aboutLink");
    ASSERT_TRUE(about);
    scrollTo(about);
    // A slow opener must not earn a second click, which would start it twice.
    ASSERT_TRUE(clickUntil(
        "aboutLink", [&] { return QFile::exists(record); }, 10s))
        << "the opener never ran";
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
        QStringLiteral("1\nhttps://") + QStringLiteral(ZQ_MAKER_HOST) + QLatin1Char('\n'));
}

TEST_F(FavoritesAndSettings, TwoClicksAFixedGapApartOnAChipsCloseMarkUnpinOneChip)
{
    if (runPhases({ QStringLiteral("double click") }))
        return;
    start();
    auto& favorites = registry.get<zq::FavoritesNotifier>();
    auto& message = registry.get<zq::MessageNotifier>();
    auto* bar = child<zq::ui::FavoritesBar>("favoritesBar");
    ASSERT_TRUE(bar);
    // A short first label and longer ones after it: the next chip slides in under the pointer where the
    // first one's close mark was, and a press on it would show its message.
    const QStringList texts { QStringLiteral("Тур 1"), QStringLiteral("Тур 2 · 19:00 · финал"),
        QStringLiteral("Тур 3 · 19:00 · финал"), QStringLiteral("Тур 4 · 19:00 · финал") };
    // Pins the four anew with the pointer off the bar, then rests it on the first chip's close mark.
    const auto arrange = [&] {
        if (!hover(child("messageField")))
            return false;
        for (const auto& item : zq::FavoriteList(favorites.state()))
            zq::test::await(favorites.unpin(item), 15s);
        for (const QString& text : texts)
            zq::test::await(favorites.togglePin(zq::FavoriteKind::message, text, text), 15s);
        return zq::test::waitUntil([&] { return bar->chips().size() == texts.size() && bar->isVisible(); }, 15s);
    };
    const auto onFirstCloseMark = [&]() -> std::optional<QPoint> {
        std::optional<QPoint> at;
        // Looked up each time round: the chips are made anew on every change of the list.
        zq::test::waitUntil(
            [&] {
                zq::ui::FavoriteChip* first = bar->chips().value(0);
                if (!first || !first->isVisible())
                    return false;
                if (!first->underMouse()) {
                    input.moveTo(first->mapToGlobal(first->rect().center()));
                    return false;
                }
                // The mark grows in once the chip sees the pointer; its place is known when it has.
                QToolButton* mark = first->closeMark();
                if (!mark->isVisible() || first->closeMarkAnimation()->state() == QAbstractAnimation::Running)
                    return false;
                const QPoint centre = mark->mapToGlobal(mark->rect().center());
                if (!mark->underMouse()) {
                    input.moveTo(centre);
                    return false;
                }
                at = centre;
                return true;
            },
            20s);
        return at;
    };

    for (const int gap : doubleClickGaps()) {
        for (int attempt = 0; attempt < triesPerGap; ++attempt) {
            SCOPED_TRACE(QStringLiteral("%1 ms apart, try %2").arg(gap).arg(attempt + 1).toStdString());
            ASSERT_TRUE(arrange());
            const auto at = onFirstCloseMark();
            ASSERT_TRUE(at) << "the first chip showed no close mark under the pointer";
            const auto made = zq::test::doubleClickWithGap(input, *at, std::chrono::milliseconds(gap));
            ASSERT_TRUE(made) << "the two clicks did not both reach the window";
            ASSERT_TRUE(zq::test::waitUntil([&] { return !bar->deleteGuard().isRunning(); }, 15s));
            EXPECT_FALSE(favorites.isPinned(zq::FavoriteKind::message, texts[0]));
            EXPECT_EQ(favorites.state().size(), texts.size() - 1)
                << "the presses were made " << made->count() << " ms apart";
            ASSERT_FALSE(message.isOverlayVisible()) << "the second press showed the chip that took the place";
        }
    }

    // Off the bar and back: a click on the next chip's close mark unpins it, however soon.
    ASSERT_TRUE(arrange());
    auto at = onFirstCloseMark();
    ASSERT_TRUE(at);
    input.clickAt(*at);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return favorites.state().size() == texts.size() - 1 && !bar->deleteGuard().isRunning(); }, 15s));
    ASSERT_TRUE(hover(child("messageField")));
    at = onFirstCloseMark();
    ASSERT_TRUE(at);
    input.clickAt(*at);
    EXPECT_TRUE(zq::test::waitUntil([&] { return favorites.state().size() == texts.size() - 2; }, 15s));
    EXPECT_FALSE(favorites.isPinned(zq::FavoriteKind::message, texts[1]));
}

TEST_F(FavoritesAndSettings, TwoClicksAFixedGapApartOnAShortcutsClearButtonClearItAndRecordNothing)
{
    if (runPhases({ QStringLiteral("double click") }))
        return;
    const QString action = zq::HotkeyBinding::hideAllAction();
    std::optional<zq::HotkeyBinding> old;
    for (const auto& [id, binding] : zq::HotkeyBinding::defaults())
        if (id == action)
            old = binding;
    ASSERT_TRUE(old);
    start();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    auto* recorder = recorderOnSettings(action);
    ASSERT_TRUE(recorder);
    auto* tab = child<zq::ui::SettingsTab>("settingsTab");
    ASSERT_TRUE(tab);
    // The row's label, left of the recorder: away from both guarded controls.
    const auto away = [&] {
        input.moveTo(recorder->mapToGlobal(QPoint(-60, recorder->height() / 2)));
        return zq::test::waitUntil([&] { return !recorder->underMouse(); }, 10s);
    };
    // The binding back with the pointer off the row, then the pointer on its clear button.
    const auto arrange = [&]() -> std::optional<QPoint> {
        if (!away())
            return std::nullopt;
        zq::test::await(bindings.updateBinding(action, old), 15s);
        QWidget* clear = recorder->clearButton()->button();
        scrollTo(recorder);
        if (!zq::test::waitUntil([&] { return clear->isVisible() && !recorder->isRecording(); }, 10s) || !hover(clear))
            return std::nullopt;
        return clear->mapToGlobal(clear->rect().center());
    };

    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    int late = 0;
    for (const int gap : doubleClickGaps()) {
        for (int attempt = 0; attempt < triesPerGap; ++attempt) {
            SCOPED_TRACE(QStringLiteral("%1 ms apart, try %2").arg(gap).arg(attempt + 1).toStdString());
            const auto at = arrange();
            ASSERT_TRUE(at) << "no clear button under the pointer";
            const auto made = zq::test::doubleClickWithGap(input, *at, std::chrono::milliseconds(gap));
            ASSERT_TRUE(made) << "the two clicks did not both reach the window";
            ASSERT_TRUE(zq::test::waitUntil(
                [&] { return !bindings.state().value(action).has_value() && !tab->deleteGuard().isRunning(); }, 15s))
                << "the first click did not clear the shortcut";
            if (*made > interval && late < 6) {
                // A server too busy to keep the gap made two clicks, not a double click: the second may rightly
                // record. A press beside the chip ends that; then try again.
                std::cout << "note: the presses were made " << made->count() << " ms apart" << std::endl;
                if (recorder->isRecording()) {
                    input.clickAt(recorder->mapToGlobal(QPoint(-60, recorder->height() / 2)));
                    ASSERT_TRUE(zq::test::waitUntil([&] { return !recorder->isRecording(); }, 10s));
                }
                ++late;
                --attempt;
                continue;
            }
            ASSERT_FALSE(recorder->isRecording())
                << "the second press, made " << made->count() << " ms after the first, started recording on the "
                << "chip that widened under the pointer";
        }
    }

    // Off the row and back: a click on the widened chip records, however soon.
    const auto at = arrange();
    ASSERT_TRUE(at);
    input.clickAt(*at);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return !bindings.state().value(action).has_value() && !tab->deleteGuard().isRunning(); }, 15s));
    ASSERT_TRUE(away());
    ASSERT_TRUE(hover(recorder->chip()));
    input.click(recorder->chip());
    EXPECT_TRUE(zq::test::waitUntil([&] { return recorder->isRecording(); }, 10s));
}

} // namespace
