/*
 * Tests TimePanel, the card that shows either the countdown or the stopwatch, against the timer
 * and stopwatch notifiers in the fixture's registry, with time moved only by the fixture's clock.
 * The panel() helper builds and shows one panel per test at 460 px wide, and the other helpers
 * find buttons, the reading and the preset chips by object name or count error-colored pixels in
 * the reading. Table-driven tests reset the panel and both notifiers, settle, and run each row's
 * setup before building the panel, so it starts from that state rather than updating into it.
 * TimePanelRussian sets the fixture's language before any panel exists.
 */
#include "features/timer/presentation/widgets/time_panel.h"

#include "core/providers/section_collapse_notifier.h"
#include "features/timer/presentation/widgets/time_progress_bar.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/header_mode_label.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"

#include "outlined_icon.h"
#include "timer_widget_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

using namespace std::chrono_literals;
using zq::ui::TimePanel;

class TimePanelTest : public zq::test::TimerWidgetFixture {
protected:
    // Built lazily so a test can change the clocks first; the height comes from the panel's size
    // hint at the fixed 460 px width.
    TimePanel& panel()
    {
        if (!m_panel) {
            settle();
            m_panel = std::make_unique<TimePanel>(registry);
            m_panel->resize(460, m_panel->sizeHint().height());
            m_panel->show();
        }
        return *m_panel;
    }
    // A missing button records a failure and returns nullptr; most callers use the result at once.
    QToolButton* button(const char* name)
    {
        auto* b = panel().findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    QLabel* digits() { return panel().findChild<QLabel*>(QStringLiteral("timeDigits")); }
    QList<QToolButton*> chips() { return panel().findChildren<QToolButton*>(QStringLiteral("presetChip")); }
    // Counts pixels of the reading within 12 of the theme's error color, as the fixture's
    // pixelsNear measures nearness; the red rows expect more than 20, the others none.
    int redPixelsInDigits()
    {
        QLabel* label = digits();
        return pixelsNear(label->grab().toImage(), zq::ui::ZelqorinTheme::currentColors().error, 12);
    }
    // toggleOverlay's result is awaited before the check; the ASSERT inside this void helper
    // returns from the helper only, not from the test.
    void showTimerOverlay()
    {
        zq::test::await(timer().toggleOverlay());
        ASSERT_TRUE(timer().state().isOverlayVisible);
    }

    std::unique_ptr<TimePanel> m_panel;
};

class TimePanelRussian : public TimePanelTest {
protected:
    // The constructor runs before the fixture's SetUp, so the language is in place before anything
    // reads it.
    TimePanelRussian() { language = QStringLiteral("ru"); }
};

TEST_F(TimePanelTest, EnableRulesFollowTheClockStates)
{
    using Setup = std::function<void()>;
    struct Row {
        const char* name;
        Setup setup;
        std::map<std::string, bool> enabled;
        QString reading;
        bool red;
    };
    // The default duration is 5:00; in the finished rows the down arrows follow the duration (60 s
    // allows a 10 s step but not a minute, 5 s allows neither), while in the paused row they
    // follow the 30 s left.
    const Row rows[] = {
        { "idle full countdown", [] {},
            { { "timerStartButton", true }, { "timerResetButton", false }, { "timerExtendButton", false },
                { "timerShowButton", true }, { "minutesDownArrow", true }, { "secondsDownArrow", true } },
            QStringLiteral("05:00"), false },
        { "duration 0, overlay hidden", [this] { timer().setDuration(0); },
            { { "timerStartButton", false }, { "timerShowButton", false }, { "timerResetButton", false },
                { "minutesDownArrow", false }, { "secondsDownArrow", false }, { "minutesUpArrow", true },
                { "secondsUpArrow", true } },
            QStringLiteral("00:00"), false },
        { "duration 0, overlay visible",
            [this] {
                showTimerOverlay();
                timer().setDuration(0);
            },
            { { "timerStartButton", false }, { "timerShowButton", true } }, QStringLiteral("00:00"), false },
        { "one arrow press keeps reset disabled", [this] { timer().adjustMinutes(1); },
            { { "timerResetButton", false }, { "timerStartButton", true } }, QStringLiteral("06:00"), false },
        { "finished",
            [this] {
                timer().setDuration(60);
                timer().start();
                clock->advance(60s);
                ASSERT_EQ(timer().state().status, zq::TimerStatus::finished);
            },
            { { "timerResetButton", true }, { "timerExtendButton", false }, { "minutesDownArrow", false },
                { "secondsDownArrow", true }, { "minutesUpArrow", true }, { "timerStartButton", true } },
            QStringLiteral("00:00"), true },
        { "finished under 10 s",
            [this] {
                timer().setDuration(5);
                timer().start();
                clock->advance(5s);
            },
            { { "secondsDownArrow", false }, { "minutesDownArrow", false } }, QStringLiteral("00:00"), true },
        { "running",
            [this] {
                timer().start();
                clock->advance(1s);
            },
            { { "timerExtendButton", true }, { "timerResetButton", true }, { "minutesUpArrow", false },
                { "minutesDownArrow", false }, { "secondsUpArrow", false }, { "secondsDownArrow", false } },
            QStringLiteral("04:59"), false },
        { "paused 0:30 of 5:00",
            [this] {
                timer().start();
                clock->advance(270s);
                timer().pause();
            },
            { { "minutesDownArrow", false }, { "secondsDownArrow", true }, { "minutesUpArrow", true },
                { "timerExtendButton", true }, { "timerResetButton", true } },
            QStringLiteral("00:30"), false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The panel is destroyed before the notifiers are reset, and settle() runs before setup,
        // so each row starts from a fresh timer and stopwatch.
        m_panel.reset();
        registry.reset<zq::TimerNotifier>();
        registry.reset<zq::ChronoNotifier>();
        settle();
        row.setup();
        // Built after setup, so the panel's first refresh must already show the row's state.
        panel();
        QCoreApplication::processEvents();
        // Only the buttons a row lists are checked; the others may be either way.
        for (const auto& [name, enabled] : row.enabled)
            EXPECT_EQ(button(name.c_str())->isEnabled(), enabled) << name;
        EXPECT_EQ(digits()->text(), row.reading);
        if (row.red)
            EXPECT_GT(redPixelsInDigits(), 20);
        else
            EXPECT_EQ(redPixelsInDigits(), 0);
        const auto* bar = panel().findChild<zq::ui::TimeProgressBar*>(QStringLiteral("timerProgressBar"));
        ASSERT_NE(bar, nullptr);
        const auto& s = timer().state();
        // The bar fills by remaining over duration, 0 when the duration is below 1; the running
        // row's 04:59 gives 299 / 300.
        EXPECT_DOUBLE_EQ(bar->fraction(), s.durationSeconds < 1 ? 0.0 : double(s.remainingSeconds) / s.durationSeconds);
        // The bar turns the error color exactly in the rows whose reading is red.
        EXPECT_EQ(bar->fillColor(),
            row.red ? zq::ui::ZelqorinTheme::currentColors().error : zq::ui::ZelqorinTheme::currentColors().accent);
    }
}

TEST_F(TimePanelTest, ControlsUpdateInPlaceAsTheCountdownRuns)
{
    QToolButton* start = button("timerStartButton");
    QLabel* reading = digits();
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start"));
    start->click();
    ASSERT_EQ(timer().state().status, zq::TimerStatus::running);
    clock->advance(2s);
    // The same widgets, now showing the running countdown.
    EXPECT_EQ(button("timerStartButton"), start);
    EXPECT_EQ(digits(), reading);
    EXPECT_EQ(reading->text(), QStringLiteral("04:58"));
    EXPECT_EQ(start->toolTip(), QStringLiteral("Pause"));
    // Preset chips are disabled while the countdown runs.
    for (QToolButton* chip : chips())
        EXPECT_FALSE(chip->isEnabled()) << chip->text().toStdString();
    start->click();
    EXPECT_EQ(timer().state().status, zq::TimerStatus::paused);
    // Extend adds one minute: the paused 04:58 becomes 05:58.
    EXPECT_EQ(button("timerExtendButton")->toolTip(), QStringLiteral("Extend (+1 min)"));
    button("timerExtendButton")->click();
    EXPECT_EQ(reading->text(), QStringLiteral("05:58"));
    button("timerResetButton")->click();
    EXPECT_EQ(timer().state().status, zq::TimerStatus::idle);
    EXPECT_FALSE(button("timerResetButton")->isEnabled());
}

// A tick changes the reading and the bar only: restyling (a full repolish) or repainting the buttons, chips
// and arrows every second is what made a running countdown cost.
TEST_F(TimePanelTest, ATickOfTheRunningCountdownLeavesTheButtonsAlone)
{
    // Counts style-change and paint events per object name; returning false lets every event
    // through, so counting does not change what the widgets do.
    class Counter : public QObject {
    public:
        std::map<QString, int> seen;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::StyleChange || event->type() == QEvent::Paint)
                ++seen[watched->objectName()
                    + (event->type() == QEvent::Paint ? QStringLiteral(" painted") : QStringLiteral(" restyled"))];
            return false;
        }
    } counter;
    // Sending posted events first delivers pending update requests, so the paints they cause
    // happen before counting.
    const auto paintPending = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    button("timerStartButton")->click();
    ASSERT_EQ(timer().state().status, zq::TimerStatus::running);
    clock->advance(1s);
    // The first tick's paints are flushed before the filters go in, so the restyling the start
    // click causes is not counted.
    paintPending();
    for (QToolButton* b : panel().findChildren<QToolButton*>())
        b->installEventFilter(&counter);
    // The reading is watched too: it must be seen repainting, or the count of the others proves nothing.
    digits()->installEventFilter(&counter);
    for (int tick = 0; tick < 3; ++tick) {
        clock->advance(1s);
        paintPending();
    }
    // Four seconds have passed since start, one before the filters and three after: 300 - 4 = 296,
    // shown as 04:56.
    EXPECT_EQ(digits()->text(), QStringLiteral("04:56"));
    EXPECT_GE(counter.seen[QStringLiteral("timeDigits painted")], 1);
    // The reading's own paints are removed; any other entry left with a nonzero count fails.
    counter.seen.erase(QStringLiteral("timeDigits painted"));
    for (const auto& [what, count] : counter.seen)
        if (count)
            ADD_FAILURE() << what.toStdString() << " " << count << " times in three ticks";
}

// A tick takes the short way, but the reading and the bar show what a full refresh would: the remaining time
// and its share of the duration.
TEST_F(TimePanelTest, ATickMovesTheReadingAndTheBarAsAFullRefreshWould)
{
    // With a duration of 7, tick n leaves 6 - n seconds and a bar at (6 - n) / 7, the same as a
    // full refresh would show.
    timer().setDuration(7);
    button("timerStartButton")->click();
    ASSERT_EQ(timer().state().status, zq::TimerStatus::running);
    const auto* bar = panel().findChild<zq::ui::TimeProgressBar*>(QStringLiteral("timerProgressBar"));
    ASSERT_NE(bar, nullptr);
    const QString readings[] = { QStringLiteral("00:06"), QStringLiteral("00:05"), QStringLiteral("00:04") };
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        clock->advance(1s);
        ASSERT_EQ(timer().state().remainingSeconds, 6 - tick);
        EXPECT_EQ(digits()->text(), readings[tick]);
        EXPECT_DOUBLE_EQ(bar->fraction(), (6.0 - tick) / 7.0);
        EXPECT_EQ(bar->fillColor(), zq::ui::ZelqorinTheme::currentColors().accent);
    }
}

TEST_F(TimePanelTest, ChipsShowThePresetsSelectTheDurationAndSetIt)
{
    QStringList labels;
    for (QToolButton* chip : chips())
        labels << chip->text();
    // The default presets appear as minute labels; each chip carries its total in a "seconds"
    // property.
    EXPECT_EQ(labels, (QStringList { "1 min", "3 min", "5 min", "10 min" }));
    QToolButton* threeMinutes = chips().at(1);
    EXPECT_EQ(threeMinutes->property("seconds").toInt(), 180);
    threeMinutes->click();
    EXPECT_EQ(timer().state().durationSeconds, 180);
    EXPECT_EQ(digits()->text(), QStringLiteral("03:00"));
    // The selected chip is the one whose fill holds the accent.
    const QImage selected = threeMinutes->grab().toImage();
    const QImage other = chips().at(0)->grab().toImage();
    // A pixel three rows down at the middle of each chip is expected to differ between the
    // selected chip's fill and an unselected one.
    EXPECT_NE(selected.pixelColor(selected.width() / 2, 3), other.pixelColor(other.width() / 2, 3));

    // 30 sorts first and is labelled in seconds.
    timer().addPreset(30);
    ASSERT_EQ(chips().size(), 5);
    EXPECT_EQ(chips().at(0)->text(), QStringLiteral("30s"));
    // Seconds up adds 10 to the selected 180, giving 190; minutes down then takes 60, giving 130.
    button("secondsUpArrow")->click();
    EXPECT_EQ(timer().state().durationSeconds, 190);
    button("minutesDownArrow")->click();
    EXPECT_EQ(timer().state().durationSeconds, 130);
}

TEST_F(TimePanelTest, TheModeWordsSwitchTheClockAndTheStopwatchShowsItsLimitInRed)
{
    auto* chronoWord = panel().findChild<zq::ui::HeaderModeLabel*>(QStringLiteral("chronoModeLabel"));
    ASSERT_NE(chronoWord, nullptr);
    QTest::mouseClick(chronoWord, Qt::LeftButton);
    ASSERT_EQ(mode().state(), zq::TimeMode::chrono);
    EXPECT_TRUE(chronoWord->isActive());
    EXPECT_FALSE(panel().findChild<zq::ui::HeaderModeLabel*>(QStringLiteral("timerModeLabel"))->isActive());
    EXPECT_TRUE(button("chronoStartButton")->isVisible());
    EXPECT_FALSE(button("timerStartButton")->isVisible());
    EXPECT_FALSE(button("minutesUpArrow")->isVisible());
    EXPECT_FALSE(button("chronoResetButton")->isEnabled());
    EXPECT_TRUE(button("chronoShowButton")->isEnabled());
    EXPECT_EQ(digits()->text(), QStringLiteral("00:00"));
    // The card did not fold: the click was on the mode word.
    EXPECT_FALSE(panel().findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard"))->isCollapsed());

    button("chronoStartButton")->click();
    // 5999 s is the stopwatch's limit, shown as 99:59 in red; one more second pauses it there
    // instead of going on.
    clock->advance(5999s);
    EXPECT_EQ(digits()->text(), QStringLiteral("99:59"));
    EXPECT_GT(redPixelsInDigits(), 20);
    EXPECT_TRUE(button("chronoResetButton")->isEnabled());
    clock->advance(1s);
    EXPECT_EQ(chrono().state().status, zq::ChronoStatus::paused);
    EXPECT_EQ(button("chronoStartButton")->toolTip(), QStringLiteral("Start"));
}

TEST_F(TimePanelTest, TheModeWordsTakeTheFocusAndSwitchWithSpaceOrEnter)
{
    auto* timerWord = panel().findChild<zq::ui::HeaderModeLabel*>(QStringLiteral("timerModeLabel"));
    auto* chronoWord = panel().findChild<zq::ui::HeaderModeLabel*>(QStringLiteral("chronoModeLabel"));
    ASSERT_TRUE(timerWord && chronoWord);
    // focusPolicy is a bit set; only the tab-focus bit is required.
    EXPECT_TRUE(timerWord->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(chronoWord->focusPolicy() & Qt::TabFocus);
    const struct {
        const char* name;
        Qt::Key key;
    } rows[] = { { "space", Qt::Key_Space }, { "return", Qt::Key_Return }, { "keypad enter", Qt::Key_Enter } };
    // Each key switches to the stopwatch and back, so a key that did nothing would fail one of the
    // two checks.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QTest::keyClick(chronoWord, r.key);
        EXPECT_EQ(mode().state(), zq::TimeMode::chrono);
        QTest::keyClick(timerWord, r.key);
        EXPECT_EQ(mode().state(), zq::TimeMode::timer);
    }
    QTest::keyClick(chronoWord, Qt::Key_A);
    EXPECT_EQ(mode().state(), zq::TimeMode::timer) << "other keys do nothing";

    // Assistive tools see checkable buttons whose Press switches the mode.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(chronoWord);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Stopwatch"));
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(mode().state(), zq::TimeMode::chrono);
    EXPECT_TRUE(a->state().checked);
}

TEST_F(TimePanelTest, TheShowButtonTogglesTheOverlayAndItsTooltip)
{
    QToolButton* show = button("timerShowButton");
    EXPECT_EQ(show->toolTip(), QStringLiteral("Show overlay"));
    show->click();
    ASSERT_TRUE(zq::test::waitUntil([&] { return timer().state().isOverlayVisible; }, 5s));
    EXPECT_EQ(show->toolTip(), QStringLiteral("Hide overlay"));
    // The fixture's port records the request the panel sends to show the timer overlay.
    EXPECT_EQ(port->calls, (QStringList { "show timer" }));
}

TEST_F(TimePanelTest, AHeaderClickFoldsTheSectionAndTheClocksGoOn)
{
    timer().start();
    auto* card = panel().findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard"));
    // The header is clicked at a point 10 px from its top, centered across its width.
    QTest::mouseClick(card->header(), Qt::LeftButton, {}, QPoint(card->header()->width() / 2, 10));
    // The folded state is stored under the section key "time" in the collapse notifier.
    EXPECT_TRUE(registry.get<zq::SectionCollapseNotifier>().state().value(QStringLiteral("time")));
    EXPECT_TRUE(card->isCollapsed());
    clock->advance(3s);
    // Three seconds of the 300 pass while the card is folded, leaving 297.
    EXPECT_EQ(timer().state().remainingSeconds, 297);
}

TEST_F(TimePanelTest, OnlyTheClockThePanelShowsTicks)
{
    // Both clocks are started before the panel exists, but only the countdown, which the panel
    // shows, advances under the 2 s.
    timer().start();
    chrono().start();
    panel();
    clock->advance(2s);
    EXPECT_EQ(timer().state().remainingSeconds, 298);
    EXPECT_EQ(chrono().state().elapsedSeconds, 0) << "the stopwatch is not on the panel";

    QTest::mouseClick(panel().findChild<zq::ui::HeaderModeLabel*>(QStringLiteral("chronoModeLabel")), Qt::LeftButton);
    // Switching to the stopwatch brings its elapsed time up to the clock: the 2 s it missed appear
    // at once, while the countdown, no longer shown, stays at 298.
    EXPECT_EQ(chrono().state().elapsedSeconds, 2);
    clock->advance(3s);
    EXPECT_EQ(timer().state().remainingSeconds, 298);
    EXPECT_EQ(chrono().state().elapsedSeconds, 5);

    // While the panel is hidden the stopwatch does not advance; showing it again catches up the
    // one second missed.
    panel().hide();
    clock->advance(1s);
    EXPECT_EQ(chrono().state().elapsedSeconds, 5);
    panel().show();
    EXPECT_EQ(chrono().state().elapsedSeconds, 6);
}

TEST_F(TimePanelTest, ThePresetButtonShowsTheOutlinedGear)
{
    // The wrapper is found through the tool button it holds, since the gear is looked up by the
    // button's object name.
    zq::ui::MiniIconButton* edit = nullptr;
    for (auto* b : panel().findChildren<zq::ui::MiniIconButton*>())
        if (b->button() == button("presetEditButton"))
            edit = b;
    ASSERT_NE(edit, nullptr);
    zq::test::expectOutlinedIcon(edit->button()->icon().pixmap(QSize(16, 16)).toImage(),
        zq::ui::MaterialIcons::settings, 16, edit->iconColor(), "gear");
}

TEST_F(TimePanelTest, SixPresetsKeepTheirChipsWholeLeftOfTheGearAtTheDefaultWidth)
{
    // As in the display tab: the panel spans a scroll area's width, which never scrolls sideways, in the
    // main window's default 440 px. Six is the most the editor allows.
    settle();
    // The scroll area never scrolls sideways, so the panel must fit the 440 px width rather than
    // grow past it.
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget hands the panel to the area, which deletes it with itself.
    auto* shown = new TimePanel(registry);
    area.setWidget(shown);
    area.resize(440, 300);
    area.show();
    const struct {
        const char* name;
        QList<int> presets;
    } rows[] = {
        { "ordinary", { 60, 180, 300, 600, 900, 1200 } },
        { "the widest labels", { 94 * 60, 95 * 60, 96 * 60, 97 * 60, 98 * 60, 99 * 60 } },
    };
    const auto shownChips = [&] { return shown->findChildren<QToolButton*>(QStringLiteral("presetChip")); };
    auto* gear = shown->findChild<QToolButton*>(QStringLiteral("presetEditButton"));
    ASSERT_NE(gear, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Presets are cleared by removing index 0 until the list is empty, so each row starts from
        // none.
        while (!timer().state().presets.isEmpty())
            timer().removePreset(0);
        // With four there is room to spare: each chip at its own width.
        std::map<int, int> roomy;
        for (int i = 0; i < 4; ++i)
            timer().addPreset(row.presets[i]);
        QCoreApplication::processEvents();
        ASSERT_EQ(shownChips().size(), 4);
        for (QToolButton* chip : shownChips())
            roomy[chip->property("seconds").toInt()] = chip->width();
        timer().addPreset(row.presets[4]);
        timer().addPreset(row.presets[5]);
        QCoreApplication::processEvents();
        ASSERT_EQ(shownChips().size(), 6);
        ASSERT_EQ(shown->width(), 440);
        // The gear's left edge in the panel's coordinates; every chip's right edge must be at or
        // left of it.
        const int gearLeft = gear->mapTo(shown, QPoint(0, 0)).x();
        for (QToolButton* chip : shownChips()) {
            const int seconds = chip->property("seconds").toInt();
            SCOPED_TRACE(chip->text().toStdString());
            // A chip narrower than its size hint would cut its label.
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << "the label is whole";
            if (roomy.count(seconds)) {
                // The four chips seen in the row of four must not shrink to make room for the
                // other two.
                EXPECT_EQ(chip->width(), roomy[seconds]) << "as wide as in a row of four";
            }
            EXPECT_LE(chip->mapTo(shown, QPoint(chip->width(), 0)).x(), gearLeft) << "left of the gear";
        }
    }
}

TEST_F(TimePanelRussian, TextsComeFromTheLanguage)
{
    EXPECT_EQ(panel().findChild<QLabel*>(QStringLiteral("timerModeLabel"))->text(), QStringLiteral("Таймер"));
    EXPECT_EQ(panel().findChild<QLabel*>(QStringLiteral("chronoModeLabel"))->text(), QStringLiteral("Секундомер"));
    EXPECT_EQ(button("timerStartButton")->toolTip(), QStringLiteral("Старт"));
    EXPECT_EQ(button("timerResetButton")->toolTip(), QStringLiteral("Сбросить таймер"));
    // The "+1 min" part of the extend tooltip is expected untranslated.
    EXPECT_EQ(button("timerExtendButton")->toolTip(), QStringLiteral("Продлить (+1 min)"));
    EXPECT_EQ(button("timerShowButton")->toolTip(), QStringLiteral("Показать оверлей"));
    EXPECT_EQ(button("chronoResetButton")->toolTip(), QStringLiteral("Сбросить секундомер"));
    EXPECT_EQ(panel().findChild<QWidget*>(QStringLiteral("presetEditButton"))->accessibleName(),
        QStringLiteral("Изменить предустановки"));
    // The arrows show icon glyphs; their names say what they change.
    EXPECT_EQ(button("minutesUpArrow")->accessibleName(), QStringLiteral("Мин +1"));
    // The down arrows' names use the Unicode minus sign, not a hyphen.
    EXPECT_EQ(button("minutesDownArrow")->accessibleName(), QStringLiteral("Мин \u22121"));
    EXPECT_EQ(button("secondsUpArrow")->accessibleName(), QStringLiteral("Сек +10"));
    EXPECT_EQ(button("secondsDownArrow")->accessibleName(), QStringLiteral("Сек \u221210"));
}

TEST_F(TimePanelTest, AThemeSwitchRestylesTheCardInPlaceAndBothThemesRender)
{
    struct Row {
        const char* name;
        bool dark;
    };
    const Row rows[] = { { "dark", true }, { "light", false } };
    QWidget* card = panel().findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Switching the theme must restyle the same card; the pointer check shows it was not
        // rebuilt.
        applyTheme(row.dark);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel().findChild<zq::ui::SectionCard*>(QStringLiteral("zqSectionCard")), card);
        const QImage image = panel().grab().toImage();
        image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("time_panel_%1.png").arg(row.name)));
        const zq::ui::ThemeColors c = zq::ui::ZelqorinTheme::colors(row.dark);
        const zq::ui::ThemeColors other = zq::ui::ZelqorinTheme::colors(!row.dark);
        // A pixel 6 px from the left and 30 px from the bottom must be the new theme's surface,
        // and no pixel may stay within 2 of the old theme's surface.
        EXPECT_EQ(image.pixelColor(6, image.height() - 30), c.surface);
        EXPECT_EQ(pixelsNear(image, other.surface, 2), 0);
    }
}

} // namespace
