/*
 * Tests the hotkey recorder widget against a fake platform hotkey service. Each test builds a
 * recorder in a fixed host through make(), which appends every binding the recorder reports to
 * `changes`. The test then clicks the chip to start recording and feeds it key events, a lost
 * focus, a press elsewhere, a hide or a delete. The fixture installs the fake service in its
 * constructor and takes it out in its destructor, so register and unregister counts and polling
 * state can be read around each step. Table-driven tests build a new recorder for every row and
 * delete it at the row's end, so no row sees another's state.
 */
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"

#include "core/l10n/tr.h"
#include "fake_hotkey_service.h"
#include "shared/widgets/mini_icon_button.h"

#include "test_support.h"

#include "shared/theme/zelqorin_theme.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using zq::HotkeyBinding;
using zq::platform::FakeHotkeyService;
using zq::test::waitUntil;
using zq::ui::HotkeyRecorderWidget;

// One key event to replay on the chip: press or release, the Qt key, the modifiers as the event
// itself reports them, and whether it is an auto-repeat.
struct Key {
    bool press;
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool repeat = false;
};
// down and up give events that are not repeats; repeated sets the auto-repeat flag, which the rows
// use to check that an auto-repeat neither sets a modifier nor ends one.
Key down(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return { true, key, m }; }
Key up(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return { false, key, m }; }
Key repeated(bool press, int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return { press, key, m, true }; }

// Short names for the modifier sets written in the rows, so that C | S reads as Ctrl and Shift
// held.
constexpr auto C = Qt::ControlModifier;
constexpr auto S = Qt::ShiftModifier;
constexpr auto A = Qt::AltModifier;

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest()
    {
        // The service pointer comes back from setPlatformHotkeyService and is cast to the fake so
        // the tests can read its counters and polling state; the destructor installs null, so no
        // test leaves the fake in place.
        service = static_cast<FakeHotkeyService*>(
            zq::platform::setPlatformHotkeyService(std::make_unique<FakeHotkeyService>()));
        host.resize(240, 60);
        new QVBoxLayout(&host);
    }
    ~RecorderTest() override { zq::platform::setPlatformHotkeyService(nullptr); }

    // The recorder starts with `binding` in English, is a child of the host and is shown with it,
    // so clicks land and isVisible checks mean something; the caller deletes it, or the host does
    // at the fixture's end.
    HotkeyRecorderWidget* make(std::optional<HotkeyBinding> binding)
    {
        auto* recorder = new HotkeyRecorderWidget(
            binding, [this](std::optional<HotkeyBinding> b) { changes.push_back(b); }, QStringLiteral("en"), &host);
        host.layout()->addWidget(recorder);
        host.show();
        recorder->show();
        return recorder;
    }
    // The event goes straight to the chip with empty text, so the chip does not need keyboard
    // focus to receive it.
    void send(HotkeyRecorderWidget* recorder, const Key& k)
    {
        QTest::simulateEvent(recorder->chip(), k.press, k.key, k.modifiers, QString(), k.repeat);
    }

    QWidget host;
    FakeHotkeyService* service = nullptr;
    // Every binding the recorder reported, in order; an empty optional means the binding was
    // cleared.
    std::vector<std::optional<HotkeyBinding>> changes;
};

// Each row starts recording over the same old binding and replays its keys. A row with no recorded
// value and stillRecording false is an Escape, which must end recording without reporting and put
// back the old label.
TEST_F(RecorderTest, KeySequences)
{
    const HotkeyBinding old(true, true, false, QStringLiteral("x"));
    struct Row {
        const char* name;
        std::vector<Key> keys;
        std::optional<QString> recorded; // stored form; none: nothing recorded and still recording
        bool stillRecording;
    } rows[] = {
        { "ctrl, shift, q", { down(Qt::Key_Control), down(Qt::Key_Shift, C), down(Qt::Key_Q, C | S) },
            QStringLiteral("ctrl+shift+q"), false },
        { "q alone is ignored", { down(Qt::Key_Q) }, std::nullopt, true },
        { "a released modifier clears", { down(Qt::Key_Control), up(Qt::Key_Control, C), down(Qt::Key_Q) },
            std::nullopt, true },
        { "released shift, ctrl still held",
            { down(Qt::Key_Control), down(Qt::Key_Shift, C), up(Qt::Key_Shift, C | S), down(Qt::Key_Q, C) },
            QStringLiteral("ctrl+q"), false },
        { "a repeated release keeps the modifier",
            { down(Qt::Key_Shift), repeated(false, Qt::Key_Shift, S), down(Qt::Key_F5, S) }, QStringLiteral("shift+f5"),
            false },
        { "a repeated key press is ignored", { down(Qt::Key_Control), repeated(true, Qt::Key_Q, C) }, std::nullopt,
            true },
        { "a repeated modifier press sets nothing", { repeated(true, Qt::Key_Alt), down(Qt::Key_Q, A) }, std::nullopt,
            true },
        { "alt+f4 is refused silently", { down(Qt::Key_Alt), down(Qt::Key_F4, A) }, std::nullopt, true },
        { "ctrl+alt+delete is refused", { down(Qt::Key_Control), down(Qt::Key_Alt, C), down(Qt::Key_Delete, C | A) },
            std::nullopt, true },
        { "ctrl+space is refused", { down(Qt::Key_Control), down(Qt::Key_Space, C) }, std::nullopt, true },
        { "alt+tab is refused", { down(Qt::Key_Alt), down(Qt::Key_Tab, A) }, std::nullopt, true },
        { "ctrl+shift+space is accepted", { down(Qt::Key_Control), down(Qt::Key_Shift, C), down(Qt::Key_Space, C | S) },
            QStringLiteral("ctrl+shift+space"), false },
        { "ctrl+shift+alt+delete is accepted",
            { down(Qt::Key_Control), down(Qt::Key_Shift, C), down(Qt::Key_Alt, C | S),
                down(Qt::Key_Delete, C | S | A) },
            QStringLiteral("ctrl+shift+alt+delete"), false },
        { "ctrl+tab is taken from the focus chain", { down(Qt::Key_Control), down(Qt::Key_Tab, C) },
            QStringLiteral("ctrl+tab"), false },
        { "shift+tab arrives as backtab", { down(Qt::Key_Shift), down(Qt::Key_Backtab, S) },
            QStringLiteral("shift+tab"), false },
        { "a keypad digit is the digit", { down(Qt::Key_Control), down(Qt::Key_5, C | Qt::KeypadModifier) },
            QStringLiteral("ctrl+5"), false },
        { "arrows have no name", { down(Qt::Key_Control), down(Qt::Key_Left, C), down(Qt::Key_Up, C) }, std::nullopt,
            true },
        { "meta sets no flag", { down(Qt::Key_Meta), down(Qt::Key_Q, Qt::MetaModifier) }, std::nullopt, true },
        // X's usual layout names the left Alt key Meta_L while Shift is held; the key's event holds Alt.
        { "alt after shift arrives as meta_l", { down(Qt::Key_Shift), down(Qt::Key_Meta, S), down(Qt::Key_X, S | A) },
            QStringLiteral("shift+alt+x"), false },
        { "ctrl, shift, then alt as meta_l",
            { down(Qt::Key_Control), down(Qt::Key_Shift, C), down(Qt::Key_Meta, C | S),
                down(Qt::Key_Delete, C | S | A) },
            QStringLiteral("ctrl+shift+alt+delete"), false },
        { "a modifier held since before the click counts for nothing", { down(Qt::Key_Q, C | S) }, std::nullopt, true },
        { "escape with modifiers held keeps the old binding",
            { down(Qt::Key_Control), down(Qt::Key_Shift, C), down(Qt::Key_Escape, C | S) }, std::nullopt, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        changes.clear();
        HotkeyRecorderWidget* recorder = make(old);
        // Counts taken before the click, so each row measures only its own register and unregister
        // calls.
        const int registered = service->registerCount();
        const int unregistered = service->unregisterCount();
        // Starting to record must unregister exactly once, show the recording text and hide the
        // clear button.
        QTest::mouseClick(recorder->chip(), Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        EXPECT_EQ(service->unregisterCount(), unregistered + 1);
        EXPECT_EQ(recorder->chip()->text(), zq::tr(QStringLiteral("shortcut_recording"), QStringLiteral("en")));
        EXPECT_FALSE(recorder->clearButton()->isVisible());
        for (const Key& k : r.keys)
            send(recorder, k);
        EXPECT_EQ(recorder->isRecording(), r.stillRecording);
        // A recording that ends registers once more, whether it stored a new binding or was
        // cancelled by Escape; a row still recording registers nothing.
        EXPECT_EQ(service->registerCount(), registered + (r.stillRecording ? 0 : 1));
        if (r.recorded) {
            ASSERT_EQ(changes.size(), 1u);
            ASSERT_TRUE(changes[0]);
            EXPECT_EQ(changes[0]->serialize(), *r.recorded);
        } else {
            EXPECT_TRUE(changes.empty());
        }
        if (!r.stillRecording && !r.recorded) {
            EXPECT_EQ(recorder->chip()->text(), old.displayLabel());
        }
        // Deleting the recorder here means the next row's make() lays out a fresh one in the host.
        delete recorder;
    }
}

// Each row ends a recording in another way; every way must set the service polling again and
// report no binding.
TEST_F(RecorderTest, LosingFocusAPressElsewhereOrLeavingTheScreenWhileRecordingRestartsTheShortcuts)
{
    struct Row {
        const char* name;
        std::function<void(HotkeyRecorderWidget*)> end;
    } rows[] = {
        { "focus lost",
            [](HotkeyRecorderWidget* r) {
                // A focus-out sent straight to the chip, as when another widget takes the focus.
                QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                QApplication::sendEvent(r->chip(), &out);
            } },
        { "pressed elsewhere, on a widget that takes no focus",
            [](HotkeyRecorderWidget* r) {
                // A label takes no focus, so the chip never loses focus here: the press itself
                // must end recording.
                auto* other = new QLabel(QStringLiteral("header"), r->parentWidget());
                other->show();
                QTest::mouseClick(other, Qt::LeftButton);
                delete other;
            } },
        { "hidden", [](HotkeyRecorderWidget* r) { r->hide(); } },
        { "destroyed", [](HotkeyRecorderWidget* r) { delete r; } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        changes.clear();
        HotkeyRecorderWidget* recorder = make(HotkeyBinding(true, true, false, QStringLiteral("q")));
        QTest::mouseClick(recorder->chip(), Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording());
        // While recording, the service must not be polling.
        ASSERT_FALSE(service->isPolling());
        // A second press on the chip must not end recording.
        QTest::mouseClick(recorder->chip(), Qt::LeftButton);
        ASSERT_TRUE(recorder->isRecording()) << "a press on the chip itself ended recording";
        ASSERT_FALSE(service->isPolling());
        r.end(recorder);
        EXPECT_TRUE(service->isPolling());
        EXPECT_TRUE(changes.empty());
        // The destroyed row has already deleted the recorder, so neither its state nor a second
        // delete applies.
        if (std::string(r.name) != "destroyed") {
            EXPECT_FALSE(recorder->isRecording());
            delete recorder;
        }
    }
}

// The clear button reports an empty binding once and starts no recording; once the binding is set
// to none, the button hides and the chip shows the no-shortcut text.
TEST_F(RecorderTest, TheClearButtonSendsNoneAndShowsOnlyWithABinding)
{
    HotkeyRecorderWidget* recorder = make(HotkeyBinding(true, false, true, QStringLiteral("pagedown")));
    EXPECT_EQ(recorder->chip()->text(), QStringLiteral("Ctrl + Alt + Pagedown"));
    ASSERT_TRUE(recorder->clearButton()->isVisible());
    EXPECT_EQ(recorder->clearButton()->button()->accessibleName(),
        zq::tr(QStringLiteral("shortcut_clear"), QStringLiteral("en")));
    recorder->clearButton()->button()->click();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0]);
    EXPECT_FALSE(recorder->isRecording());
    recorder->setBinding(std::nullopt);
    EXPECT_FALSE(recorder->clearButton()->isVisible());
    EXPECT_EQ(recorder->chip()->text(), zq::tr(QStringLiteral("shortcut_none"), QStringLiteral("en")));
}

TEST_F(RecorderTest, TheChipMovesBetweenItsTwoLooksOver200Milliseconds)
{
    HotkeyRecorderWidget* recorder = make(HotkeyBinding(true, true, false, QStringLiteral("q")));
    // Samples the chip four pixels in from its left edge at half its height, inside the fill and
    // clear of the text.
    const auto fillAt = [&] {
        const QImage image = recorder->chip()->grab().toImage();
        return image.pixel(4, image.height() / 2);
    };
    const zq::ui::ThemeColors c = zq::ui::ZelqorinTheme::currentColors();
    // nearRgb allows each channel to differ by 3, which absorbs rounding in the drawn fill.
    EXPECT_TRUE(zq::test::nearRgb(fillAt(), c.inputFill.rgb(), 3)) << zq::test::hexRgb(fillAt());
    QVariantAnimation* look = recorder->lookAnimation();
    // Clicking the chip starts recording and Escape returns it to idle; both must animate and end
    // with lookProgress at the animation's end value.
    for (const bool recording : { true, false }) {
        SCOPED_TRACE(recording ? "to recording" : "back to idle");
        if (recording)
            QTest::mouseClick(recorder->chip(), Qt::LeftButton);
        else
            QTest::keyClick(recorder->chip(), Qt::Key_Escape);
        ASSERT_EQ(recorder->isRecording(), recording);
        EXPECT_EQ(look->duration(), 200);
        EXPECT_EQ(look->endValue().toReal(), recording ? 1.0 : 0.0);
        EXPECT_EQ(look->state(), QAbstractAnimation::Running) << "the look does not change at once";
        ASSERT_TRUE(waitUntil([&] { return look->state() == QAbstractAnimation::Stopped; }));
        EXPECT_EQ(recorder->lookProgress(), recording ? 1.0 : 0.0);
    }
    // The recording look: the accent at alpha 0.15 over the idle fill's place.
    QTest::mouseClick(recorder->chip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return look->state() == QAbstractAnimation::Stopped; }));
    const QRgb recordingFill = fillAt();
    // After the animation ends, the recording fill must differ from the idle fill; the chip is
    // also saved as an image in the artifact directory.
    EXPECT_FALSE(zq::test::nearRgb(recordingFill, c.inputFill.rgb(), 3)) << zq::test::hexRgb(recordingFill);
    recorder->chip()->grab().save(
        QDir(zq::test::artifactDir()).filePath(QStringLiteral("recorder_chip_recording.png")));
}

} // namespace
