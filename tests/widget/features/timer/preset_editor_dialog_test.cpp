/*
 * Tests PresetEditorDialog by editing presets, the extend step and the sound switch through its
 * widgets, then reading the results back from the timer's state and the stored settings. The
 * dialog() helper builds and opens one dialog per test from the fixture's registry, after
 * settle(), and passes a callback that counts each sound the dialog asks for into dialogSounds.
 * Table-driven tests reset the dialog, the TimerNotifier and the stored presets before each row,
 * so every row starts from the four default presets 60, 180, 300 and 600. Widgets are found by
 * object name, so these names are part of what the dialog must keep.
 */
#include "features/timer/presentation/widgets/preset_editor_dialog.h"

#include "features/timer/presentation/widgets/time_panel.h"
#include "features/timer/presentation/widgets/toggle_switch.h"
#include "shared/theme/zelqorin_theme.h"

#include "../pointer_driver.h"
#include "outlined_icon.h"
#include "timer_widget_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>

namespace {

using namespace std::chrono_literals;
using zq::test::waitUntil;
using zq::ui::PresetEditorDialog;

class PresetEditorDialogTest : public zq::test::TimerWidgetFixture {
protected:
    // The dialog is built on first use only, so a test can change the timer's state first and the
    // dialog shows it from the start; processEvents lets the open take effect before any widget is
    // queried.
    PresetEditorDialog& dialog()
    {
        if (!m_dialog) {
            settle();
            m_dialog = std::make_unique<PresetEditorDialog>(registry, [this] { ++dialogSounds; });
            m_dialog->open();
            QCoreApplication::processEvents();
        }
        return *m_dialog;
    }
    // A missing child records a failure but returns nullptr and lets the test go on; only callers
    // that ASSERT_NE stop there.
    template <typename T> T* child(const char* name)
    {
        auto* w = dialog().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* field(const char* name) { return child<QLineEdit>(name); }
    // Reads the list from the timer's state rather than from the dialog's rows, so a check sees
    // what an add or remove actually stored.
    QList<int> presets() { return timer().state().presets; }

    // Resetting this pointer destroys the dialog, so the next dialog() call builds a fresh one
    // against whatever state is current.
    std::unique_ptr<PresetEditorDialog> m_dialog;
    int dialogSounds = 0;
};

TEST_F(PresetEditorDialogTest, TheAddRowAddsOnlyTotalsWithinTheLimit)
{
    // Twenty digits do not fit an int, so these rows check that such input is rejected instead of
    // wrapping or being read as 0.
    const QString overlong = QStringLiteral("99999999999999999999");
    struct Row {
        const char* name;
        QString minutes;
        QString seconds;
        QList<int> presets;
        // Whether the click cleared both fields: rejected input stays for editing, while a preset
        // already listed is cleared even though the list does not change.
        bool fieldsEmptied;
    };
    const QList<int> initial { 60, 180, 300, 600 };
    // Totals are minutes * 60 + seconds and are kept sorted: 1 and 90 give 150, placed between 60
    // and 180; 99 and 59 give 5999, the largest accepted; 100 alone gives 6000 and is refused; 5
    // gives 300, already listed.
    const Row rows[] = {
        { "seconds above 59 carry over", "1", "90", { 60, 150, 180, 300, 600 }, true },
        { "the largest total", "99", "59", { 60, 180, 300, 600, 5999 }, true },
        { "6000 is above the limit", "100", "", initial, false },
        { "overlong minutes are above the limit, not 0", overlong, "30", initial, false },
        { "overlong seconds are above the limit, not 0", "", overlong, initial, false },
        { "a preset already listed", "5", "", initial, true },
        { "empty fields", "", "", initial, false },
        { "zero", "0", "0", initial, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The old dialog goes first, then the notifier and the stored presets, so the dialog that
        // field() builds next reads the fresh default list.
        m_dialog.reset();
        registry.reset<zq::TimerNotifier>();
        deleteSetting(QStringLiteral("timerPresets"));
        QLineEdit* minutes = field("presetMinutesField");
        QLineEdit* seconds = field("presetSecondsField");
        ASSERT_EQ(presets(), initial);
        minutes->setText(row.minutes);
        seconds->setText(row.seconds);
        child<QToolButton>("addPresetButton")->click();
        EXPECT_EQ(presets(), row.presets);
        EXPECT_EQ(minutes->text(), row.fieldsEmptied ? QString() : row.minutes);
        EXPECT_EQ(seconds->text(), row.fieldsEmptied ? QString() : row.seconds);
    }
}

TEST_F(PresetEditorDialogTest, SixPresetsDisableTheAddRow)
{
    // The four defaults plus 90 and 120 make the six the editor allows.
    timer().addPreset(90);
    timer().addPreset(120);
    ASSERT_EQ(presets().size(), 6);
    QToolButton* add = child<QToolButton>("addPresetButton");
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->toolTip(), QStringLiteral("Maximum 6 presets"));
    // Typing a valid 7 and pressing for real shows that a disabled add button ignores the click,
    // not just that the field was empty.
    QTest::keyClicks(field("presetMinutesField"), QStringLiteral("7"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(presets().size(), 6);

    // Removing one enables it again, live.
    // A real press: the row that holds the button goes away while the press is delivered.
    QTest::mouseClick(dialog().findChildren<QToolButton*>(QStringLiteral("presetRemoveButton")).at(0), Qt::LeftButton);
    // The removed row is deleted later; flushing deferred deletes makes the rebuilt list the only
    // one left before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Index 0 held 60, so the sorted list keeps 90 and 120 ahead of the old defaults.
    EXPECT_EQ(presets(), (QList<int> { 90, 120, 180, 300, 600 }));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add preset"));
}

TEST_F(PresetEditorDialogTest, ARemoveButtonThatSlidUnderAStillPointerWaitsForTheIntervalOrAMove)
{
    // A removal rebuilds the list at once and the dialog keeps its height: the row above the removed one
    // moves down into its place, its remove button under the pointer.
    enum class Through { interval, move };
    const struct {
        const char* name;
        Through through;
    } rows[] = {
        { "the double-click interval passed", Through::interval },
        { "the pointer moved away and back", Through::move },
    };
    // The interval comes from the platform's style hints, so the test waits exactly as long as the
    // dialog is expected to.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialog.reset();
        registry.reset<zq::TimerNotifier>();
        deleteSetting(QStringLiteral("timerPresets"));
        PresetEditorDialog& shown = dialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // Rows are rebuilt on every removal and old pointers go stale, so each lookup finds the
        // button again through the row's "seconds" property.
        const auto removeOf = [&shown](int seconds) -> QWidget* {
            for (QWidget* listed : shown.findChildren<QWidget*>(QStringLiteral("presetRow"))) {
                if (listed->property("seconds").toInt() == seconds)
                    return listed->findChild<QToolButton*>(QStringLiteral("presetRemoveButton"));
            }
            return nullptr;
        };
        ASSERT_EQ(presets(), (QList<int> { 60, 180, 300, 600 }));
        zq::test::PointerDriver pointer(&shown);
        pointer.moveOnto(removeOf(180));
        pointer.click();
        ASSERT_EQ(presets(), (QList<int> { 60, 300, 600 }));
        // waitUntil polls until the rebuilt list has put the 60 row's button under the still
        // pointer.
        ASSERT_TRUE(waitUntil([&] { return removeOf(60) && pointer.under() == removeOf(60); }))
            << "the row above did not move under the pointer";
        pointer.click();
        EXPECT_EQ(presets(), (QList<int> { 60, 300, 600 })) << "the double click's second press removed the next";
        if (row.through == Through::interval) {
            // One millisecond short of the interval a press is still swallowed; the last
            // millisecond at the end of this branch lifts the guard. The fixture's clock, not wall
            // time, is what the dialog is expected to measure.
            clock->advance(interval - 1ms);
            pointer.click();
            EXPECT_EQ(presets().size(), 3) << "a press within the double-click interval removed the next";
            clock->advance(1ms);
        } else {
            // A nudge stays within the double-click distance and does not lift the guard; only
            // moving away and back does.
            pointer.nudge();
            pointer.click();
            EXPECT_EQ(presets().size(), 3) << "a stir within the double-click distance let a press through";
            pointer.moveAwayAndBack();
            ASSERT_EQ(pointer.under(), removeOf(60));
        }
        // With the guard lifted this press goes through and removes 60, leaving 300 and 600.
        pointer.click();
        EXPECT_EQ(presets(), (QList<int> { 300, 600 }));
    }
}

TEST_F(PresetEditorDialogTest, RemovingTheLastPresetShowsTheEmptyTextAndThePanelShowsNoChips)
{
    // The panel is built on the same registry, so it and the dialog show one list of presets.
    zq::ui::TimePanel panel(registry);
    dialog();
    // Removing index 0 three times from 60, 180, 300, 600 leaves 600 alone.
    timer().removePreset(0);
    timer().removePreset(0);
    timer().removePreset(0);
    EXPECT_EQ(dialog().findChildren<QWidget*>(QStringLiteral("presetRow")).size(), 1);
    EXPECT_EQ(panel.findChildren<QToolButton*>(QStringLiteral("presetChip")).size(), 1);
    // With one row left, child() finds its only remove button.
    child<QToolButton>("presetRemoveButton")->click();
    EXPECT_TRUE(presets().isEmpty());
    auto* empty = child<QLabel>("noPresetsLabel");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No presets"));
    EXPECT_TRUE(panel.findChildren<QToolButton*>(QStringLiteral("presetChip")).isEmpty());
}

// Whole minutes are written in words with their plural, in both languages; any other total is
// written as minutes and seconds, and 30 keeps its zero minutes.
TEST_F(PresetEditorDialogTest, PresetsAreListedAsDurations)
{
    struct Row {
        int seconds;
        const char* en;
        const char* ru;
    };
    const Row rows[] = {
        { 30, "0 min 30s", "0 мин 30с" },
        { 60, "1 minute", "1 минута" },
        { 120, "2 minutes", "2 минуты" },
        { 150, "2 min 30s", "2 мин 30с" },
        { 600, "10 minutes", "10 минут" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(PresetEditorDialog::formatDuration(row.seconds, QStringLiteral("en")), QString::fromUtf8(row.en));
        EXPECT_EQ(PresetEditorDialog::formatDuration(row.seconds, QStringLiteral("ru")), QString::fromUtf8(row.ru));
    }
    // 30 sorts ahead of 60, so the dialog's first row text belongs to it.
    timer().addPreset(30);
    const auto texts = dialog().findChildren<QLabel*>(QStringLiteral("presetRowText"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.at(0)->text(), QStringLiteral("0 min 30s"));
}

TEST_F(PresetEditorDialogTest, ThePresetAndSoundIconsAreOutlined)
{
    const zq::ui::ThemeColors c = zq::ui::ZelqorinTheme::currentColors();
    auto* row = child<QLabel>("presetRowIcon");
    ASSERT_NE(row, nullptr);
    zq::test::expectOutlinedIcon(row->pixmap().toImage(), zq::ui::MaterialIcons::timer, 20, c.secondaryText, "preset");
    // The icon label is looked up again after each change, since the dialog may replace it when
    // the sound setting refreshes.
    for (const bool on : { false, true }) {
        timer().updateSoundEnabled(on);
        QCoreApplication::processEvents();
        auto* sound = child<QLabel>("soundIcon");
        ASSERT_NE(sound, nullptr);
        zq::test::expectOutlinedIcon(sound->pixmap().toImage(),
            on ? zq::ui::MaterialIcons::volumeUp : zq::ui::MaterialIcons::volumeOff, 20, c.accent,
            on ? "sound on" : "sound off");
    }
}

TEST_F(PresetEditorDialogTest, EachDeleteButtonNamesItsPreset)
{
    // Adding 90 gives one row whose name mixes minutes and seconds.
    timer().addPreset(90);
    const auto rows = dialog().findChildren<QWidget*>(QStringLiteral("presetRow"));
    ASSERT_EQ(rows.size(), presets().size());
    QStringList names;
    for (QWidget* row : rows) {
        auto* remove = row->findChild<QToolButton*>(QStringLiteral("presetRemoveButton"));
        ASSERT_NE(remove, nullptr);
        const int seconds = row->property("seconds").toInt();
        EXPECT_EQ(remove->accessibleName(),
            QStringLiteral("Delete ") + PresetEditorDialog::formatDuration(seconds, QStringLiteral("en")));
        names.append(remove->accessibleName());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Delete 1 min 30s"))) << names.join(QStringLiteral(", ")).toStdString();
    // removeDuplicates shortens the list only if two buttons share a name.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), rows.size()) << "no two alike";
}

TEST_F(PresetEditorDialogTest, FieldsKeepOnlyDigits)
{
    QLineEdit* minutes = field("presetMinutesField");
    // keyClicks types key by key, so letters, the dash and the space are each filtered as they
    // arrive.
    QTest::keyClicks(minutes, QStringLiteral("1a-2 "));
    EXPECT_EQ(minutes->text(), QStringLiteral("12"));
    // insert() skips typing; the filter still drops the letters and the non-ASCII digit, so only 3
    // is added.
    minutes->insert(QStringLiteral("x3\u0663y"));
    EXPECT_EQ(minutes->text(), QStringLiteral("123"));
}

TEST_F(PresetEditorDialogTest, TheExtendRowSetsTheStepAndShowsIt)
{
    QLineEdit* minutes = field("extendMinutesField");
    QLineEdit* seconds = field("extendSecondsField");
    // 1 minute and 30 seconds make a step of 90, shown as +1:30; the minutes field is cleared on
    // success.
    minutes->setText(QStringLiteral("1"));
    seconds->setText(QStringLiteral("30"));
    child<QToolButton>("applyExtendButton")->click();
    EXPECT_EQ(timer().state().extendSeconds, 90);
    EXPECT_TRUE(minutes->text().isEmpty());
    EXPECT_EQ(child<QLabel>("extendValueLabel")->text(), QStringLiteral("+1:30"));
    // 100 minutes is refused: the step stays 90 and the field keeps its text.
    minutes->setText(QStringLiteral("100"));
    child<QToolButton>("applyExtendButton")->click();
    EXPECT_EQ(timer().state().extendSeconds, 90);
    EXPECT_EQ(minutes->text(), QStringLiteral("100"));
}

TEST_F(PresetEditorDialogTest, TheSoundPlaysOnlyWhenTheUserTurnsTheSwitchOn)
{
    // Stored before dialog() builds the dialog, so the switch starts checked.
    storeSetting(QStringLiteral("timerSoundEnabled"), QStringLiteral("true"));
    auto* sound = child<zq::ui::ToggleSwitch>("soundSwitch");
    // Showing the stored "on" plays nothing.
    EXPECT_TRUE(sound->isChecked());
    EXPECT_EQ(dialogSounds, 0);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool checked;
        int sounds;
        const char* stored;
    };
    // Steps run in order, each from the state the one before left; only the user turning it on
    // plays a sound, so the count stays 1 through both refreshes.
    const Step steps[] = {
        { "user turns it off", [&] { QTest::mouseClick(sound, Qt::LeftButton); }, false, 0, "false" },
        { "user turns it on", [&] { QTest::mouseClick(sound, Qt::LeftButton); }, true, 1, "true" },
        { "a refresh from elsewhere", [&] { timer().updateSoundEnabled(false); }, false, 1, "false" },
        { "a refresh back on", [&] { timer().updateSoundEnabled(true); }, true, 1, "true" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The stored setting is written through the database, which is drained before it is read.
        drainDatabase();
        EXPECT_EQ(sound->isChecked(), step.checked);
        EXPECT_EQ(timer().state().soundEnabled, step.checked);
        EXPECT_EQ(dialogSounds, step.sounds);
        EXPECT_EQ(storedSetting(QStringLiteral("timerSoundEnabled")), QString::fromLatin1(step.stored));
    }
    // Turning the sound on plays through the dialog's callback, never the notifier's
    // end-of-countdown sound.
    EXPECT_EQ(notifierEndSounds, 0);
}

TEST_F(PresetEditorDialogTest, EnterNeverClosesTheDialog)
{
    // Neither default nor auto-default, so Return on the dialog has no button to click.
    QPushButton* close = child<QPushButton>("presetEditorCloseButton");
    EXPECT_FALSE(close->isDefault());
    EXPECT_FALSE(close->autoDefault());
    QLineEdit* minutes = field("presetMinutesField");
    minutes->setText(QStringLiteral("7"));
    // Return and Enter are sent to the field, the close button and the dialog itself in turn.
    for (QWidget* target :
        { static_cast<QWidget*>(minutes), static_cast<QWidget*>(close), static_cast<QWidget*>(&dialog()) }) {
        SCOPED_TRACE(target->objectName().toStdString());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        EXPECT_TRUE(dialog().isVisible());
    }
    // Enter submits nothing either.
    EXPECT_EQ(presets(), (QList<int> { 60, 180, 300, 600 }));
    EXPECT_EQ(minutes->text(), QStringLiteral("7"));

    // After closing, the close button is expected to be disabled as well as hidden.
    close->click();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(close->isEnabled());
}

TEST_F(PresetEditorDialogTest, ThePanelOpensTheEditorAsAModalDialog)
{
    settle();
    zq::ui::TimePanel panel(registry);
    panel.show();
    auto* edit = panel.findChild<QToolButton*>(QStringLiteral("presetEditButton"));
    ASSERT_NE(edit, nullptr);
    // The click opens the editor as a child of the panel, found by its object name.
    edit->click();
    auto* opened = panel.findChild<QDialog*>(QStringLiteral("presetEditorDialog"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isModal());
    EXPECT_TRUE(opened->isVisible());
    const QImage image = opened->grab().toImage();
    // The screenshot is saved for people to look at; nothing is asserted on it.
    image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("preset_editor_dialog_dark.png")));
    opened->close();
}

} // namespace
