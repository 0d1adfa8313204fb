/*
 * Checks the FeatureDirectory built over the wired registry: each overlay kind name maps to its
 * notifier, the timer shortcut drives the countdown even in chrono mode, and hydrating the time
 * mode changes it only for the exact stored value "chrono", without writing the setting.
 */
#include "app/feature_directory.h"

#include "features/chrono/presentation/chrono_notifier.h"
#include "features/chrono/presentation/time_mode_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

#include "feature_test_support.h"

using namespace std::chrono_literals;

namespace {

class FeatureWiringTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        FeatureFixture::SetUp();
        // Built after the base SetUp so the registry already holds the fakes and the feature
        // wiring.
        directory = zq::FeatureDirectory::create(registry);
    }
    std::unique_ptr<zq::FeatureDirectory> directory;
};

TEST_F(FeatureWiringTest, TheThreeOverlayKindsBelongToTheirNotifiers)
{
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("message")), &registry.get<zq::MessageNotifier>());
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("timer")), &registry.get<zq::TimerNotifier>());
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("chrono")), &registry.get<zq::ChronoNotifier>());

    auto* timer = directory->overlayFeature(QStringLiteral("timer"));
    zq::test::await(timer->toggleOverlay());
    EXPECT_TRUE(timer->isOverlayVisible());
    timer->resyncOverlay();
    // Two messages reach the timer window: one from the show, one from the resync.
    EXPECT_EQ(sent("timer").size(), 2);
    timer->markOverlayHidden();
    EXPECT_FALSE(registry.get<zq::TimerNotifier>().state().isOverlayVisible);
}

TEST_F(FeatureWiringTest, TheTimerToggleShortcutStartsAndPausesTheCountdownInEitherMode)
{
    ASSERT_TRUE(directory->timerToggle);
    registry.get<zq::TimeModeNotifier>().hydrateMode(zq::TimeMode::chrono);
    auto& timer = registry.get<zq::TimerNotifier>();
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::running);
    clock->advance(2s);
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::paused);
    // Two fake seconds ran while counting, so the countdown stands two seconds below its start.
    EXPECT_EQ(timer.state().remainingSeconds, 298);
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::running);
    EXPECT_EQ(registry.get<zq::ChronoNotifier>().state().status, zq::ChronoStatus::idle);
}

TEST_F(FeatureWiringTest, OnlyAStoredChronoChangesTheTimeMode)
{
    ASSERT_TRUE(directory->hydrateTimeMode);
    // The match is exact: other case, empty text and other names all leave the timer mode.
    for (const char* stored : { "timer", "Chrono", "", "diagrams" }) {
        SCOPED_TRACE(stored);
        directory->hydrateTimeMode(QString::fromLatin1(stored));
        EXPECT_EQ(registry.get<zq::TimeModeNotifier>().state(), zq::TimeMode::timer);
    }
    directory->hydrateTimeMode(QStringLiteral("chrono"));
    EXPECT_EQ(registry.get<zq::TimeModeNotifier>().state(), zq::TimeMode::chrono);
    drainDatabase();
    // Hydrating only sets the mode in memory and stores nothing.
    EXPECT_EQ(storedSetting(zq::TimeModeNotifier::settingKey()), std::nullopt);
}

} // namespace
