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

} // namespace
