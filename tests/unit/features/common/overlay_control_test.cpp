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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        port->calls.clear();
        port->sent.clear();
        visible = false;
        selected = row.selected;
        OverlayControl control = makeControl(row.hook);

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

    selected = false;
    port->calls.clear();
    port->sent.clear();
    control.resync();
    await(control.toggle());

    EXPECT_FALSE(visible);
    EXPECT_EQ(port->calls, QStringList { QStringLiteral("hide diagram") });
    EXPECT_TRUE(port->sent.isEmpty());
}

// One call at a time: toggles while it waits change only the flag (what the eye button and hide-all read), and
// when the call is answered the control sends what the last of them asks for, if anything.
TEST_F(OverlayControlTest, TheLastToggleWhileACallWaitsIsTheOneTheOverlayEndsIn)
{
    struct Row {
        const char* name;
        bool startShown;
        int toggles;
        bool answer;
        QStringList calls;
        bool flagWhileWaiting;
        bool end;
        int payloads;
    };
    const Row rows[] = {
        { "hide, then show while it waits", true, 2, true, { "hide diagram", "show diagram" }, true, true, 1 },
        { "hide, show, hide", true, 3, true, { "hide diagram" }, false, false, 0 },
        { "show, then hide while it waits", false, 2, true, { "show diagram", "hide diagram" }, false, false, 1 },
        { "show, hide, show", false, 3, true, { "show diagram" }, true, true, 1 },
        { "a refused hide", true, 1, false, { "hide diagram" }, false, true, 0 },
        { "a refused hide, then show while it waits", true, 2, false, { "hide diagram" }, true, true, 0 },
        { "a refused show, then hide while it waits", false, 2, false, { "show diagram" }, false, false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        visible = false;
        port->showAnswer = port->hideAnswer = true;
        OverlayControl control = makeControl(false);
        if (row.startShown)
            await(control.toggle());
        port->calls.clear();
        port->sent.clear();
        port->showAnswer = port->hideAnswer = row.answer;
        port->hold();

        auto first = control.toggle();
        for (int i = 1; i < row.toggles; ++i)
            await(control.toggle()); // returns at once: the first toggle's call is waiting
        EXPECT_EQ(visible, row.flagWhileWaiting);
        EXPECT_EQ(port->waiting(), 1);

        port->release();
        await(std::move(first));
        EXPECT_EQ(port->calls, row.calls);
        EXPECT_EQ(visible, row.end);
        EXPECT_EQ(sent("diagram").size(), row.payloads);
        EXPECT_FALSE(control.isToggling());
    }
}

TEST_F(OverlayControlTest, AFailedCallPassesOnAndTheFlagTellsTheOverlayAsItIs)
{
    OverlayControl control = makeControl(false);
    await(control.toggle());
    ASSERT_TRUE(visible);

    port->failure = QStringLiteral("window gone");
    port->hold();
    auto hide = control.toggle();
    await(control.toggle());
    await(control.toggle());
    EXPECT_FALSE(visible);
    port->release();
    EXPECT_THROW(await(std::move(hide)), std::runtime_error);
    EXPECT_TRUE(visible) << "the overlay is still shown";
    EXPECT_FALSE(control.isToggling());

    port->failure.reset();
    port->calls.clear();
    await(control.toggle());
    EXPECT_FALSE(visible);
    EXPECT_EQ(port->calls, QStringList { QStringLiteral("hide diagram") });
}

} // namespace
