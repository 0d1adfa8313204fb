/*
 * Tests short messages shown as labels named "snackMessage" on the top-level window of whatever
 * widget is passed. Their end is timed by a manual scheduler installed through a static setter,
 * and TearDown resets that setter to nullptr so the scheduler is not shared between tests. Each
 * window holds at most one message: a newer one replaces the shown one and cancels its pending
 * delay, and clear removes it along with its delay.
 */
#include "shared/widgets/snack_messages.h"

#include "manual_delay_scheduler.h"
#include "test_support.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zq::ui::SnackMessages;
using ManualScheduler = zq::test::ManualDelayScheduler;

class SnackMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any message is shown, since each message's end delay is scheduled on
        // whichever scheduler is installed at that time.
        SnackMessages::setScheduler(scheduler);
        window.resize(600, 400);
        auto* layout = new QVBoxLayout(&window);
        inner = new QWidget;
        layout->addWidget(inner);
        window.show();
    }
    void TearDown() override { SnackMessages::setScheduler(nullptr); }

    /// Messages still on the window (a replaced one may wait for its deferred deletion, hidden).
    int visibleMessages() const
    {
        int n = 0;
        // Counts only visible labels, since a replaced label can stay hidden among the children
        // until its deferred deletion.
        for (auto* label : window.findChildren<QLabel*>(QStringLiteral("snackMessage")))
            n += label->isVisible() ? 1 : 0;
        return n;
    }

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    QWidget window;
    QWidget* inner = nullptr;
};

TEST_F(SnackMessagesTest, ShowsOnTheTopLevelWindowAtTheBottomCentre)
{
    // Shown through the inner child; the label is expected to be parented to the top-level window.
    SnackMessages::show(inner, QStringLiteral("Phrase saved"));

    QLabel* shown = SnackMessages::current(inner);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), &window);
    EXPECT_EQ(shown->text(), QStringLiteral("Phrase saved"));
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    const QRect g = shown->geometry();
    EXPECT_LE(qAbs(g.center().x() - window.width() / 2), 1);
    EXPECT_GT(g.top(), window.height() / 2);
    EXPECT_LT(g.bottom(), window.height());
    // The label is at least as wide as its text, so a short text does not wrap.
    EXPECT_GE(g.width(), shown->fontMetrics().horizontalAdvance(shown->text())) << "a short text stays on one line";

    // After the resize, the label's centre follows to x = 400 and its bottom stays above 500.
    window.resize(800, 500);
    EXPECT_LE(qAbs(shown->geometry().center().x() - 400), 1) << "follows the window's size";
    EXPECT_LT(shown->geometry().bottom(), 500);
}

TEST_F(SnackMessagesTest, EndsAfterItsDuration)
{
    struct Row {
        const char* name;
        int duration; // < 0: the standard one
        int expectedMs;
    };
    const Row rows[] = {
        { "standard", -1, 4000 },
        { "two seconds", 2000, 2000 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A negative duration uses the two-argument call, which takes the standard 4000 ms.
        if (row.duration < 0)
            SnackMessages::show(&window, QStringLiteral("x"));
        else
            SnackMessages::show(&window, QStringLiteral("x"), row.duration);
        // The message is still there at expectedMs - 1 and is gone at exactly expectedMs.
        scheduler->advance(row.expectedMs - 1);
        EXPECT_NE(SnackMessages::current(&window), nullptr);
        scheduler->advance(1);
        EXPECT_EQ(SnackMessages::current(&window), nullptr);
        EXPECT_EQ(visibleMessages(), 0);
    }
}

TEST_F(SnackMessagesTest, ANewerMessageReplacesTheShownOneWithItsOwnDuration)
{
    SnackMessages::show(&window, QStringLiteral("first"), 2000);
    scheduler->advance(1500);
    // Shown through inner on the same window at 1500 ms, so it replaces "first" and leaves one
    // pending delay.
    SnackMessages::show(inner, QStringLiteral("second"), 2000);

    EXPECT_EQ(visibleMessages(), 1);
    ASSERT_NE(SnackMessages::current(&window), nullptr);
    EXPECT_EQ(SnackMessages::current(&window)->text(), QStringLiteral("second"));
    EXPECT_EQ(scheduler->pending(), 1u) << "the replaced message's delay is cancelled";

    // At 2500 ms the first message's 2000 ms end has passed, but "second" stays until 3500 ms.
    scheduler->advance(1000); // the first one's end has passed
    ASSERT_NE(SnackMessages::current(&window), nullptr);
    EXPECT_EQ(SnackMessages::current(&window)->text(), QStringLiteral("second"));
    scheduler->advance(1000);
    EXPECT_EQ(SnackMessages::current(&window), nullptr);
}

TEST_F(SnackMessagesTest, ClearRemovesTheShownMessage)
{
    SnackMessages::show(inner, QStringLiteral("x"));
    SnackMessages::clear(inner);
    EXPECT_EQ(SnackMessages::current(&window), nullptr);
    EXPECT_EQ(visibleMessages(), 0);
    EXPECT_EQ(scheduler->pending(), 0u);
    SnackMessages::clear(inner); // nothing shown: nothing happens
    // A null widget shows no message at all.
    SnackMessages::show(nullptr, QStringLiteral("x"));
    EXPECT_EQ(visibleMessages(), 0);
}

} // namespace
