/*
 * Tests for OverlayControl, which shows and hides one named overlay window through the fixture's
 * port and keeps a caller-owned visible flag in step through hooks. makeControl wires the flag
 * getter and setter, a payload builder, and optionally a hasContent hook that reads the selected
 * field. The tests cover resync and toggles with and without content, and one toggle at a time
 * while a port call waits. They also cover calls held for a reconnecting window, failures that
 * pass on, and a window that never comes back.
 */
#include "features/common/overlay_control.h"

#include "../feature_test_support.h"

#include <QObject>

using zq::OverlayControl;
using zq::test::await;

namespace {

/// An OverlayControl over a visible flag and a selection the test sets.
class OverlayControlTest : public zq::test::FeatureFixture {
protected:
    OverlayControl makeControl(bool withContentHook)
    {
        // The hooks in order read the flag, write the flag, and build the payload sent to the
        // overlay. Without hasContent the control treats the overlay as always having content.
        OverlayControl::Hooks hooks { [this] { return visible; }, [this](bool v) { visible = v; },
            [] {
                return nlohmann::ordered_json { { "fen", "8/8/8/8/8/8/8/8" } };
            } };
        if (withContentHook)
            hooks.hasContent = [this] { return selected; };
        return OverlayControl(registry, &owner, QStringLiteral("diagram"), QStringLiteral("[Test]"), hooks);
    }

    QObject owner;
    bool visible = false;
    bool selected = false;
};

TEST_F(OverlayControlTest, WithoutContentAHiddenOverlayNeitherShowsNorSends)
{
    struct Row {
        const char* name;
        bool hook;
        bool selected;
        bool shows;
    };
    const Row rows[] = {
        { "no hook: always content", false, false, true },
        { "hook, nothing selected", true, false, false },
        { "hook, a selection", true, true, true },
    };
    // Each row clears the port records and the flag and builds its own control, so rows share no
    // state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port->calls.clear();
        port->sent.clear();
        visible = false;
        selected = row.selected;
        OverlayControl control = makeControl(row.hook);

        // resync sends a payload only when there is content, and the toggle then shows the overlay
        // and sends a second one. With nothing selected, neither a show call nor a payload goes
        // out.
        control.resync();
        EXPECT_EQ(sent("diagram").size(), row.shows ? 1 : 0);

        await(control.toggle());
        EXPECT_EQ(visible, row.shows);
        EXPECT_EQ(port->calls, row.shows ? QStringList { QStringLiteral("show diagram") } : QStringList {});
        EXPECT_EQ(sent("diagram").size(), row.shows ? 2 : 0);
        EXPECT_FALSE(control.isToggling());
    }
}

TEST_F(OverlayControlTest, AShownOverlayHidesWithoutContent)
{
    OverlayControl control = makeControl(true);
    selected = true;
    await(control.toggle());
    ASSERT_TRUE(visible);

    // With the selection gone, resync sends nothing, yet the toggle still hides the shown overlay.
    selected = false;
    port->calls.clear();
    port->sent.clear();
    control.resync();
    await(control.toggle());

    EXPECT_FALSE(visible);
    EXPECT_EQ(port->calls, QStringList { QStringLiteral("hide diagram") });
    EXPECT_TRUE(port->sent.isEmpty());
}

// One toggle at a time: a toggle while its call waits is ignored and the call's answer decides the flag. Only a
// call held for a window that is connecting again lets later toggles in: the flag then tells the wish at once,
// and once the held call is answered the control sends what the last wish needs, if anything.
TEST_F(OverlayControlTest, AToggleWhileACallWaitsIsIgnoredUnlessTheCallIsHeld)
{
    struct Row {
        const char* name;
        bool startShown;
        bool away;
        int toggles;
        bool answer;
        QStringList calls;
        bool flagWhileWaiting;
        bool end;
        int payloads;
    };
    const Row rows[] = {
        { "show, toggled again while it waits", false, false, 2, true, { "show diagram" }, false, true, 1 },
        { "show, toggled twice more", false, false, 3, true, { "show diagram" }, false, true, 1 },
        { "hide, toggled again while it waits", true, false, 2, true, { "hide diagram" }, true, false, 0 },
        { "a refused show, toggled again", false, false, 2, false, { "show diagram" }, false, false, 0 },
        { "held hide, then show", true, true, 2, true, { "hide diagram", "show diagram" }, true, true, 1 },
        { "held hide, show, hide", true, true, 3, true, { "hide diagram" }, false, false, 0 },
        { "held show, then hide", false, true, 2, true, { "show diagram", "hide diagram" }, false, false, 0 },
        { "held show, hide, show", false, true, 3, true, { "show diagram" }, true, true, 1 },
        { "a refused held hide", true, true, 1, false, { "hide diagram" }, false, true, 0 },
        { "a refused held hide, then show", true, true, 2, false, { "hide diagram" }, true, true, 0 },
        { "a refused held show, then hide", false, true, 2, false, { "show diagram" }, false, false, 0 },
    };
    // hold() keeps the port from answering, and the reconnecting set makes the waiting call a held
    // one. When the call is not held, later toggles return at once and leave the flag unchanged.
    // When it is held, each later toggle flips the flag to the new wish. On release the control
    // makes one more call only if the wish differs from the held call's result. Held hide then
    // show ends with "hide" then "show" and one payload; hide, show, hide needs no second call.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        visible = false;
        // The answers are set to accept for the initial show, then to the row's answer for the
        // call under test.
        port->showAnswer = port->hideAnswer = true;
        port->reconnecting.clear();
        OverlayControl control = makeControl(false);
        if (row.startShown)
            await(control.toggle());
        port->calls.clear();
        port->sent.clear();
        port->showAnswer = port->hideAnswer = row.answer;
        if (row.away)
            port->reconnecting.insert(QStringLiteral("diagram"));
        port->hold();

        auto first = control.toggle();
        for (int i = 1; i < row.toggles; ++i)
            await(control.toggle()); // returns at once: the first toggle's call is waiting
        EXPECT_EQ(visible, row.flagWhileWaiting);
        // Only the first toggle reaches the port.
        EXPECT_EQ(port->waiting(), 1);
        EXPECT_EQ(control.isCallHeld(), row.away);

        port->release();
        await(std::move(first));
        EXPECT_EQ(port->calls, row.calls);
        EXPECT_EQ(visible, row.end);
        EXPECT_EQ(sent("diagram").size(), row.payloads);
        EXPECT_FALSE(control.isToggling());
        EXPECT_FALSE(control.isCallHeld());
    }
}

// An error passes on; a flag that told a held call's wish is set back to the overlay as it is.
TEST_F(OverlayControlTest, AFailedCallPassesOnAndLeavesTheFlagAsTheOverlayIs)
{
    // Runs once with a plainly waiting call and once with a held one.
    for (const bool away : { false, true }) {
        SCOPED_TRACE(away ? "held" : "not held");
        visible = false;
        port->failure.reset();
        port->reconnecting.clear();
        OverlayControl control = makeControl(false);
        await(control.toggle());
        ASSERT_TRUE(visible);

        if (away)
            port->reconnecting.insert(QStringLiteral("diagram"));
        port->failure = QStringLiteral("window gone");
        port->hold();
        auto hide = control.toggle();
        await(control.toggle());
        await(control.toggle());
        // When the call is not held, the two extra toggles are ignored and the flag stays shown.
        // When it is held, the flag tells the last wish, which is hidden after three toggles.
        EXPECT_EQ(visible, !away);
        port->release();
        // The port's failure comes out of the first toggle's task, and the flag is set back to
        // shown because the hide never happened.
        EXPECT_THROW(await(std::move(hide)), std::runtime_error);
        EXPECT_TRUE(visible) << "the overlay is still shown";
        EXPECT_FALSE(control.isToggling());

        port->failure.reset();
        port->calls.clear();
        // The control is not stuck after a failure: the next toggle hides as usual.
        await(control.toggle());
        EXPECT_FALSE(visible);
        EXPECT_EQ(port->calls, QStringList { QStringLiteral("hide diagram") });
    }
}

// The window did not come back within the grace period: it is reported hidden, and its held call fails.
TEST_F(OverlayControlTest, AHeldCallOfAWindowThatIsGoneLeavesTheOverlayHidden)
{
    OverlayControl control = makeControl(false);
    await(control.toggle());
    ASSERT_TRUE(visible);

    port->reconnecting.insert(QStringLiteral("diagram"));
    port->hold();
    auto hide = control.toggle();
    await(control.toggle());
    EXPECT_TRUE(visible) << "shown again, as the last toggle asks";

    // markHidden reports the window gone while its call is held. The release then fails the call,
    // and the flag ends hidden even though the last toggle wished it shown.
    control.markHidden();
    port->reconnecting.clear();
    port->failure = QStringLiteral("window 1 is gone");
    port->release();
    EXPECT_THROW(await(std::move(hide)), std::runtime_error);
    EXPECT_FALSE(visible);
    EXPECT_FALSE(control.isToggling());
}

} // namespace
