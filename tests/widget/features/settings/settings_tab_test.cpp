/*
 * Tests the settings tab built over a FeatureFixture registry. makeTab() lays the tab out in a 520
 * by 900 host and flushes pending events; the tests then move its sliders, click swatches, reset
 * and clear buttons, and read the notifiers' state back. SetUp installs a fake hotkey service, and
 * TearDown removes it only after the host, and with it the tab, is gone. recordChanges() logs
 * which style notifiers emit stateChanged and in what order, to check how one control fans out.
 * ShortcutClearTest can hold the database worker and drives the real pointer to replay a double
 * click on a shortcut's clear button.
 */
#include "features/settings/presentation/settings_tab.h"

#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/section_collapse_notifier.h"
#include "fake_hotkey_service.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/settings/presentation/widgets/color_palette.h"
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"
#include "features/settings/presentation/widgets/style_section.h"
#include "features/timer/presentation/timer_notifier.h"
#include "shared/services/hotkey_bindings_notifier.h"
#include "shared/services/open_url.h"
#include "shared/services/url_launcher.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/theme_slider.h"

#include "../../../unit/features/feature_test_support.h"
#include "../pointer_driver.h"
#include "paint_regions.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zq::test::waitUntil;
using zq::ui::SettingsTab;
using zq::ui::StyleSection;
using namespace std::chrono_literals;

// roundedOpacity takes the slider's thousandths to the nearest twentieth, rounding ties up: 725 is
// 14.5 twentieths, so 15, giving 0.75; 724 is 14.48, so 14, giving 0.7; 975 is 19.5, so 20, giving
// 1.0.
TEST(SettingsOpacity, RoundsToTwentiethsAtTheTies)
{
    // In thousandths, as the slider counts: 0.725 * 20 is 14.499… in binary, yet a tie.
    struct Row {
        int thousandths;
        double v;
    } rows[] = {
        { 730, 0.75 },
        { 120, 0.1 },
        { 725, 0.75 },
        { 724, 0.7 },
        { 175, 0.2 },
        { 125, 0.15 },
        { 124, 0.1 },
        { 575, 0.6 },
        { 1000, 1.0 },
        { 100, 0.1 },
        { 974, 0.95 },
        { 975, 1.0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.thousandths);
        EXPECT_DOUBLE_EQ(SettingsTab::roundedOpacity(r.thousandths), r.v);
    }
}

class SettingsTabTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        lang = registry.get<zq::AppLanguageNotifier>().state();
        hotkeys = static_cast<zq::platform::FakeHotkeyService*>(
            zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::FakeHotkeyService>()));
        host = std::make_unique<QWidget>();
        host->resize(520, 900);
        new QVBoxLayout(host.get());
    }
    // The host, and with it the tab and its recorders, is destroyed first, so they go while the
    // fake hotkey service is still installed.
    void TearDown() override
    {
        host.reset();
        drainDatabase();
        zq::platform::setPlatformHotkeyService(nullptr);
    }
    SettingsTab& makeTab()
    {
        // The tab is a child of the host and goes with it in TearDown; `tab` is a raw pointer only
        // for reading.
        tab = new SettingsTab(registry, host.get());
        host->layout()->addWidget(tab);
        host->show();
        // Lets queued events run before the test reads sizes or state.
        QCoreApplication::processEvents();
        return *tab;
    }
    zq::MessageNotifier& message() { return registry.get<zq::MessageNotifier>(); }
    zq::TimerNotifier& timer() { return registry.get<zq::TimerNotifier>(); }
    zq::ChronoNotifier& chrono() { return registry.get<zq::ChronoNotifier>(); }
    zq::BaseOverlayNotifier& base() { return registry.get<zq::BaseOverlayNotifier>(); }
    StyleSection* section(const char* key) { return tab->styleSection(QLatin1String(key)); }

    /// The notifiers whose state changed, in order.
    QStringList recordChanges()
    {
        QObject::connect(&message(), &zq::MessageNotifier::stateChanged, host.get(), [this] { changed << "message"; });
        QObject::connect(&timer(), &zq::TimerNotifier::stateChanged, host.get(), [this] { changed << "timer"; });
        QObject::connect(&chrono(), &zq::ChronoNotifier::stateChanged, host.get(), [this] { changed << "chrono"; });
        QObject::connect(&base(), &zq::BaseOverlayNotifier::stateChanged, host.get(), [this] { changed << "base"; });
        return changed;
    }

    QString lang;
    zq::platform::FakeHotkeyService* hotkeys = nullptr;
    std::unique_ptr<QWidget> host;
    SettingsTab* tab = nullptr;
    QStringList changed;
};

// A swatch is marked when the stored colour matches its text in any letter case, and none is
// marked, -1, when no swatch matches; a click stores the swatch's text exactly as listed.
TEST_F(SettingsTabTest, SwatchesAreMarkedIgnoringCase)
{
    makeTab();
    tab->grab().save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("settings_tab.png")));
    zq::ui::ColorPalette* palette = section("settings_message")->palette();
    struct Row {
        const char* name;
        QString color;
        int marked;
    } rows[] = {
        { "the first swatch in lower case", QStringLiteral("#e8e4dd"), 0 },
        { "the last swatch", QStringLiteral("#6A9878"), 7 },
        { "a colour of none", QStringLiteral("#F59E0B"), -1 },
    };
    // The base overlay's default colour matches no swatch, so its palette marks none.
    EXPECT_EQ(section("settings_base")->palette()->markedIndex(), -1) << "the base overlay's default colour";
    EXPECT_EQ(section("settings_base")->card()->titleLabel()->text(), QStringLiteral("Base"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        message().updateColor(r.color);
        EXPECT_EQ(palette->markedIndex(), r.marked);
    }
    palette->swatches()[3]->click();
    EXPECT_EQ(message().state().color, QStringLiteral("#C47070")) << "the swatch's text as listed";
    EXPECT_EQ(palette->markedIndex(), 3);
    EXPECT_EQ(palette->swatches()[3]->accessibleName(), QStringLiteral("#C47070"));
}

// The slider thumb is clamped to the slider's range, while the label shows the stored size rounded
// to whole pixels: 10 shows as 10px though the thumb sits at minFontSize, and 44.6 shows as 45px.
TEST_F(SettingsTabTest, FontSizeShowsTheStoredValueAndSendsWholeNumbers)
{
    makeTab();
    message().updateFontSize(10);
    QSlider* slider = section("settings_message")->fontSlider();
    EXPECT_EQ(slider->value(), StyleSection::minFontSize) << "the thumb is clamped";
    EXPECT_EQ(section("settings_message")->fontLabel()->text(), QStringLiteral("10px"));
    message().updateFontSize(44.6);
    EXPECT_EQ(section("settings_message")->fontLabel()->text(), QStringLiteral("45px"));

    slider->setValue(72);
    EXPECT_EQ(message().state().fontSize, 72.0);
    EXPECT_EQ(section("settings_message")->fontLabel()->text(), QStringLiteral("72px"));
}

// While a thumb is dragged, a halo of the accent is drawn around it; the check grabs the host and
// compares pixels around the thumb centre against a colour worked out from the ground.
TEST_F(SettingsTabTest, ADraggedThumbShowsItsHalo)
{
    makeTab();
    const QColor accent = zq::ui::ZelqorinTheme::currentColors().accent;
    const struct {
        const char* name;
        QSlider* slider;
    } rows[] = {
        { "font size", section("settings_message")->fontSlider() },
        { "opacity", tab->opacitySlider() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* slider = dynamic_cast<zq::ui::ThemeSlider*>(row.slider);
        ASSERT_NE(slider, nullptr);
        const QPoint start = slider->thumbCenter().toPoint();
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, start + QPoint(12, 0));
        ASSERT_TRUE(slider->isSliderDown());
        QCoreApplication::processEvents();
        const QPoint centre = slider->mapTo(host.get(), slider->thumbCenter().toPoint());
        // Converted to RGB32 so that pixel() returns opaque colours that compare directly with
        // qRgb values.
        const auto shot = [&] { return host->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QImage image = shot();
        // The card's ground just past the halo; inside it, the accent at 12 % over that ground.
        const QRgb ground = image.pixel(centre + QPoint(0, -(zq::ui::ThemeSlider::haloRadius + 3)));
        // The halo is 88 % ground and 12 % accent per channel: a ground channel of 40 under an
        // accent channel of 200 gives 35.2 + 24 = 59.2, rounded to 59.
        const auto blend = [](int under, int over) { return qRound(under * 0.88 + over * 0.12); };
        const QRgb halo = qRgb(blend(qRed(ground), accent.red()), blend(qGreen(ground), accent.green()),
            blend(qBlue(ground), accent.blue()));
        // If the accent blended to within the tolerance of the ground, the checks below could not
        // tell the halo from the ground.
        ASSERT_FALSE(zq::test::nearRgb(halo, ground, 3));
        // Off the track and the thumb (radius 6.5), inside radius 14, all around; just past 14, the ground.
        for (const QPoint& at : { QPoint(0, -10), QPoint(0, 10), QPoint(-8, -8), QPoint(8, -8), QPoint(-8, 8),
                 QPoint(8, 8), QPoint(0, -12) }) {
            EXPECT_TRUE(zq::test::nearRgb(image.pixel(centre + at), halo, 3))
                << at.x() << "," << at.y() << ": " << zq::test::hexRgb(image.pixel(centre + at)) << " against "
                << zq::test::hexRgb(halo);
        }
        // Points at distance 16, or about 17 on the diagonal, lie past the halo and must show the
        // ground.
        for (const QPoint& at : { QPoint(0, -16), QPoint(0, 16), QPoint(-12, -12), QPoint(12, 12) })
            EXPECT_TRUE(zq::test::nearRgb(image.pixel(centre + at), ground, 3))
                << at.x() << "," << at.y() << ": " << zq::test::hexRgb(image.pixel(centre + at));
        // Letting go repaints all the halo covered, not only the thumb.
        zq::test::PaintRegions painted;
        // PaintRegions gathers the areas repainted on the slider; after release they must cover
        // the whole halo box, clipped to the slider, or a trace of the halo would stay on screen.
        slider->installEventFilter(&painted);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(12, 0));
        const int r = zq::ui::ThemeSlider::haloRadius;
        // The halo box is the 2r by 2r square around where the thumb sits after the release.
        const QRect haloBox(slider->thumbCenter().toPoint() - QPoint(r, r), QSize(2 * r, 2 * r));
        EXPECT_TRUE(waitUntil([&] { return (QRegion(haloBox & slider->rect()) - painted.seen).isEmpty(); }));
        slider->removeEventFilter(&painted);
        image = shot();
        EXPECT_TRUE(zq::test::nearRgb(image.pixel(centre + QPoint(0, -10)), ground, 3)) << "gone once let go";
    }
}

// The clock section reads the countdown's style, so its label shows the countdown's 44px though
// the stopwatch was set to 60; a change from it goes to the countdown first and then to the
// stopwatch.
TEST_F(SettingsTabTest, TheClockSectionSendsToTheCountdownThenTheStopwatch)
{
    makeTab();
    chrono().updateFontSize(60);
    chrono().updateColor(QStringLiteral("#6888A0"));
    EXPECT_EQ(section("settings_timer")->fontLabel()->text(), QStringLiteral("44px")) << "the countdown's style";
    recordChanges();
    section("settings_timer")->fontSlider()->setValue(50);
    EXPECT_EQ(changed, (QStringList { "timer", "chrono" }));
    EXPECT_EQ(timer().state().fontSize, 50.0);
    EXPECT_EQ(chrono().state().fontSize, 50.0);

    changed.clear();
    section("settings_timer")->palette()->swatches()[1]->click();
    EXPECT_EQ(changed, (QStringList { "timer", "chrono" }));
    EXPECT_EQ(chrono().state().color, QStringLiteral("#B8965A"));
    // The message section's size is not touched.
    EXPECT_EQ(message().state().fontSize, 44.0) << "the message section is left alone";
}

// Reset sets the section's size back to its default (44 for message), and a folded section stays
// folded, in the widget and in the stored collapse state. Reset of the clock section sets both the
// countdown and the stopwatch back.
TEST_F(SettingsTabTest, ResetOfAFoldedSectionResetsWithoutUnfolding)
{
    makeTab();
    message().updateFontSize(90);
    timer().updateFontSize(80);
    auto& collapse = registry.get<zq::SectionCollapseNotifier>();
    collapse.toggle(QStringLiteral("settings_message"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(section("settings_message")->card()->isCollapsed());
    EXPECT_FALSE(section("settings_timer")->card()->isCollapsed()) << "a missing key shows unfolded";

    zq::ui::MiniIconButton* reset = section("settings_message")->resetButton();
    EXPECT_EQ(reset->button()->accessibleName(), zq::tr(QStringLiteral("reset_style"), lang));
    reset->button()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(message().state().fontSize, 44.0);
    EXPECT_TRUE(section("settings_message")->card()->isCollapsed());
    EXPECT_TRUE(collapse.state().value(QStringLiteral("settings_message")));
    EXPECT_EQ(timer().state().fontSize, 80.0) << "the other sections are left alone";
    // The base section's default is only known not to be 30 here, so the check is that reset moved
    // it away.
    section("settings_base")->fontSlider()->setValue(30);
    EXPECT_EQ(base().state().fontSize, 30.0);
    section("settings_base")->resetButton()->button()->click();
    EXPECT_NE(base().state().fontSize, 30.0);

    chrono().updateFontSize(70);
    section("settings_timer")->resetButton()->button()->click();
    EXPECT_EQ(timer().state().fontSize, 44.0);
    EXPECT_EQ(chrono().state().fontSize, 44.0);
}

// The opacity slider sends its rounded value to message, timer, stopwatch and base, in that order.
// A stored 0.05 below the slider's range puts the thumb at its minimum while the label still reads
// 5%; 630 thousandths rounds to 0.65, shown as 65%.
TEST_F(SettingsTabTest, OpacityGoesRoundedToMessageTimerAndStopwatchInOrder)
{
    makeTab();
    message().updateOpacity(0.05);
    EXPECT_EQ(tab->opacitySlider()->value(), tab->opacitySlider()->minimum());
    EXPECT_EQ(tab->opacityLabel()->text(), QStringLiteral("5%"));

    recordChanges();
    tab->opacitySlider()->setValue(630);
    EXPECT_EQ(changed, (QStringList { "message", "timer", "chrono", "base" })) << "never the diagram";
    for (double opacity :
        { message().state().opacity, timer().state().opacity, chrono().state().opacity, base().state().opacity })
        EXPECT_DOUBLE_EQ(opacity, 0.65);
    EXPECT_EQ(tab->opacityLabel()->text(), QStringLiteral("65%"));
    tab->opacitySlider()->setValue(730);
    EXPECT_DOUBLE_EQ(chrono().state().opacity, 0.75);
    EXPECT_EQ(tab->opacityLabel()->text(), QStringLiteral("75%"));
    tab->opacitySlider()->setValue(120);
    EXPECT_DOUBLE_EQ(timer().state().opacity, 0.1);
    EXPECT_EQ(tab->opacityLabel()->text(), QStringLiteral("10%"));
}

// Countdown ticks redraw the tab, yet the stored styles must not change: no save is added and the
// stopwatch keeps its size of 60.
TEST_F(SettingsTabTest, ARunningCountdownSendsNoStyle)
{
    makeTab();
    chrono().updateFontSize(60);
    // Lets any store from the font change land before the save count is taken.
    clock->advance(1s);
    const int saves = styles->saves.size();
    timer().setDuration(30);
    timer().start();
    for (int i = 0; i < 5; ++i)
        clock->advance(1s);
    ASSERT_EQ(timer().state().remainingSeconds, 25);
    EXPECT_EQ(chrono().state().fontSize, 60.0);
    EXPECT_EQ(styles->saves.size(), saves) << "ticks redraw the tab without a style change";
}

// Each shortcut row shows its binding. While recording, the chip must be wide enough for the
// recording text plus 16 pixels. Clearing one row removes only that action's binding: from the
// notifier, from the fake service and from the stored setting.
TEST_F(SettingsTabTest, ShortcutRowsShowTheBindingsAndClearOnlyTheirAction)
{
    makeTab();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    zq::ui::HotkeyRecorderWidget* hideAll = tab->recorder(QStringLiteral("hideAll"));
    zq::ui::HotkeyRecorderWidget* timerToggle = tab->recorder(QStringLiteral("timerToggle"));
    ASSERT_TRUE(hideAll && timerToggle);
    EXPECT_GE(hideAll->width(), 168);
    // Recording, the chip holds its whole text: the row is as wide as the language needs.
    QTest::mouseClick(hideAll->chip(), Qt::LeftButton);
    ASSERT_TRUE(hideAll->isRecording());
    EXPECT_TRUE(waitUntil([&] {
        return hideAll->chip()->width()
            >= hideAll->chip()->fontMetrics().horizontalAdvance(zq::tr(QStringLiteral("shortcut_recording"), lang))
            + 16;
    })) << lang.toStdString()
        << ": " << hideAll->chip()->width();
    hideAll->parentWidget()->grab().save(
        QDir(zq::test::artifactDir()).filePath(QStringLiteral("settings_shortcut_recording.png")));
    QTest::keyClick(hideAll->chip(), Qt::Key_Escape);
    ASSERT_FALSE(hideAll->isRecording());
    EXPECT_EQ(hideAll->chip()->text(), QStringLiteral("Ctrl + Shift + Q"));
    EXPECT_EQ(hideAll->chip()->accessibleName(), zq::tr(QStringLiteral("hide_all"), lang));

    timerToggle->clearButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return !bindings.state().value(QStringLiteral("timerToggle")).has_value(); }));
    EXPECT_EQ(
        bindings.state().value(QStringLiteral("hideAll")), zq::HotkeyBinding(true, true, false, QStringLiteral("q")));
    EXPECT_EQ(timerToggle->chip()->text(), zq::tr(QStringLiteral("shortcut_none"), lang));
    EXPECT_EQ(hotkeys->bindings().count("timerToggle"), 0u);
    EXPECT_EQ(hotkeys->bindings().count("hideAll"), 1u);
    ASSERT_TRUE(waitUntil([&] { return !storedSetting(QStringLiteral("hotkey_timerToggle")); }));
}

/// What a double click's second press on a shortcut's clear button meets: the chip, widened at once into
/// the place of the button, would start recording.
enum class SecondPress { whileTheStoreRuns, withinTheInterval, afterAStir };

// One case of the double-click test; PrintTo below makes gtest print the row by its name.
struct ShortcutClearRow {
    const char* name;
    SecondPress press;
};

void PrintTo(const ShortcutClearRow& row, std::ostream* os) { *os << row.name; }

class ShortcutClearTest : public SettingsTabTest, public ::testing::WithParamInterface<ShortcutClearRow> {
protected:
    void TearDown() override
    {
        // Any hold is released before the base TearDown drains the database and removes the
        // service.
        releaseDatabase();
        SettingsTabTest::TearDown();
    }
    /// Makes the database worker wait until the gate is released: a store queued meanwhile keeps running.
    void holdDatabase() { m_hold.emplace(database()); }
    void releaseDatabase() { m_hold.reset(); }

private:
    // Empty when the database worker is not held.
    std::optional<zq::test::DatabaseHold> m_hold;
};

// After a click on the clear button, the chip widens into the button's place under the pointer,
// which has not moved. A second press in each of the three cases must not start recording, yet a
// later press must, and Escape then leaves the binding cleared.
TEST_P(ShortcutClearTest, TheChipThatWidenedUnderAStillPointerStartsNoRecording)
{
    makeTab();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    zq::ui::HotkeyRecorderWidget* recorder = tab->recorder(QStringLiteral("timerToggle"));
    ASSERT_TRUE(recorder && recorder->clearButton()->isVisible());
    zq::test::PointerDriver pointer(host.get());
    pointer.moveOnto(recorder->clearButton()->button());
    // Only the first case holds the database, so the clear's store keeps the delete guard running
    // through the second press.
    const bool holding = GetParam().press == SecondPress::whileTheStoreRuns;
    if (holding)
        holdDatabase();
    pointer.click();
    ASSERT_FALSE(bindings.state().value(QStringLiteral("timerToggle")).has_value());
    // In the other cases the store must be finished, so the press is refused for its timing or
    // place alone.
    if (!holding) {
        ASSERT_TRUE(waitUntil([&] { return !tab->deleteGuard().isRunning(); }));
    }
    ASSERT_TRUE(waitUntil([&] { return pointer.under() == recorder->chip(); })) << "the chip did not widen";
    // The interval from the style hints, measured on the fixture's clock, which the test advances
    // by hand.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    switch (GetParam().press) {
    // While the store runs, a press is refused even after the pointer left beyond the double-click
    // distance and came back.
    case SecondPress::whileTheStoreRuns:
        EXPECT_TRUE(tab->deleteGuard().isRunning());
        pointer.moveAwayAndBack();
        pointer.click();
        EXPECT_FALSE(recorder->isRecording()) << "the chip took a press while the clear was stored";
        releaseDatabase();
        ASSERT_TRUE(waitUntil([&] { return !tab->deleteGuard().isRunning(); }));
        break;
    // Presses at once and 1 ms before the interval ends are both refused; the last 1 ms then
    // brings the clock to the full interval.
    case SecondPress::withinTheInterval:
        pointer.click();
        clock->advance(interval - 1ms);
        pointer.click();
        EXPECT_FALSE(recorder->isRecording()) << "a press within the double-click interval started recording";
        clock->advance(1ms);
        break;
    // A one-pixel stir keeps the pointer still, so the press is refused; a move beyond the
    // double-click distance and back must leave the chip under the pointer for the final press.
    case SecondPress::afterAStir:
        pointer.nudge();
        pointer.click();
        EXPECT_FALSE(recorder->isRecording()) << "a stir within the double-click distance let a press through";
        pointer.moveAwayAndBack();
        ASSERT_EQ(pointer.under(), recorder->chip());
        break;
    }
    // Once the case has passed, a press on the chip must start recording.
    pointer.click();
    EXPECT_TRUE(recorder->isRecording()) << "the chip refused a press it should take";
    QTest::keyClick(recorder->chip(), Qt::Key_Escape);
    EXPECT_FALSE(bindings.state().value(QStringLiteral("timerToggle")).has_value());
}

// Each test instance is named after its row.
INSTANTIATE_TEST_SUITE_P(EachPress, ShortcutClearTest,
    ::testing::Values(ShortcutClearRow { "WhileTheStoreRuns", SecondPress::whileTheStoreRuns },
        ShortcutClearRow { "WithinTheInterval", SecondPress::withinTheInterval },
        ShortcutClearRow { "AfterAStir", SecondPress::afterAStir }),
    [](const ::testing::TestParamInfo<ShortcutClearRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsTabTest, TheAboutLineOpensTheMakersSite)
{
    // A launcher that records each URL it is given and reports success, leaving the error text
    // unset.
    class Recorder final : public zq::UrlLauncher {
    public:
        explicit Recorder(QStringList* opened)
            : m_opened(opened)
        {
        }
        bool launch(const QString& url, QString&) override
        {
            m_opened->append(url);
            return true;
        }

    private:
        QStringList* m_opened;
    };
    QStringList opened;
    // The previous launcher is set back right after the click, before the checks, so later tests
    // get it back.
    auto previous = zq::setUrlLauncher(std::make_unique<Recorder>(&opened));
    makeTab();
    EXPECT_EQ(tab->aboutLink()->text(), SettingsTab::makerHost());
    tab->aboutLink()->click();
    zq::setUrlLauncher(std::move(previous));
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://") + SettingsTab::makerHost() });
}

} // namespace
