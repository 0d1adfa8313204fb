/*
 * Checks that the feature directory, built over the fixture's registry, routes each overlay kind,
 * the timer shortcut, time-mode hydration and diagram seeding to the notifiers that registry
 * holds. Each test acts through the directory and then reads the notifier it should have reached,
 * so a wrong route shows up as a state that did not change. Messages sent to an overlay are
 * counted through the fixture's sent(). Settings written to the database can only be checked after
 * drainDatabase().
 */
#include "app/feature_directory.h"

#include "features/chrono/presentation/chrono_notifier.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/timer/presentation/time_mode_notifier.h"
#include "features/timer/presentation/timer_notifier.h"

#include "core/database/connection.h"

#include "../features/feature_test_support.h"

using namespace std::chrono_literals;

namespace {

// Adds to the shared feature fixture a directory built over the fixture's registry, created fresh
// for each test.
class FeatureWiringTest : public zq::test::FeatureFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs before create, so the directory is built against a registry the
        // fixture has already prepared.
        FeatureFixture::SetUp();
        directory = zq::FeatureDirectory::create(registry);
    }
    std::unique_ptr<zq::FeatureDirectory> directory;
};

TEST_F(FeatureWiringTest, TheThreeOverlayKindsBelongToTheirNotifiers)
{
    // Each kind string must map to the very notifier object held in the registry, compared by
    // address rather than by type.
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("message")), &registry.get<zq::MessageNotifier>());
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("timer")), &registry.get<zq::TimerNotifier>());
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("chrono")), &registry.get<zq::ChronoNotifier>());

    auto* timer = directory->overlayFeature(QStringLiteral("timer"));
    zq::test::await(timer->toggleOverlay());
    EXPECT_TRUE(timer->isOverlayVisible());
    timer->resyncOverlay();
    // One message comes from the toggle and one from the resync, so resyncOverlay sends again even
    // though visibility did not change.
    EXPECT_EQ(sent("timer").size(), 2);
    // Hiding is checked on the notifier's own state; no message count is asserted after it.
    timer->markOverlayHidden();
    EXPECT_FALSE(registry.get<zq::TimerNotifier>().state().isOverlayVisible);
}

TEST_F(FeatureWiringTest, TheTimerToggleShortcutStartsAndPausesTheCountdownInEitherMode)
{
    // timerToggle is a callable member, and the assertion stops the test if the directory left it
    // empty.
    ASSERT_TRUE(directory->timerToggle);
    // The mode is switched to chrono first, to show that the shortcut still drives the countdown
    // notifier and leaves the chrono idle.
    registry.get<zq::TimeModeNotifier>().hydrateMode(zq::TimeMode::chrono);
    auto& timer = registry.get<zq::TimerNotifier>();
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::running);
    // The two seconds advanced on the fixture's clock come off the countdown while it runs, and
    // pausing freezes remainingSeconds at 298.
    clock->advance(2s);
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::paused);
    EXPECT_EQ(timer.state().remainingSeconds, 298);
    // A third press takes the paused countdown back to running.
    directory->timerToggle();
    EXPECT_EQ(timer.state().status, zq::TimerStatus::running);
    EXPECT_EQ(registry.get<zq::ChronoNotifier>().state().status, zq::ChronoStatus::idle);
}

TEST_F(FeatureWiringTest, OnlyAStoredChronoChangesTheTimeMode)
{
    ASSERT_TRUE(directory->hydrateTimeMode);
    // Each of these leaves the default timer mode. The match is exact and case sensitive, so
    // "Chrono", an empty string and another feature's name all count as unknown.
    for (const char* stored : { "timer", "Chrono", "", "diagrams" }) {
        SCOPED_TRACE(stored);
        directory->hydrateTimeMode(QString::fromLatin1(stored));
        EXPECT_EQ(registry.get<zq::TimeModeNotifier>().state(), zq::TimeMode::timer);
    }
    directory->hydrateTimeMode(QStringLiteral("chrono"));
    EXPECT_EQ(registry.get<zq::TimeModeNotifier>().state(), zq::TimeMode::chrono);
    // Hydrating sets the mode without writing it back, so once the database queue drains no
    // setting exists under the mode's key.
    drainDatabase();
    EXPECT_EQ(storedSetting(zq::TimeModeNotifier::settingKey()), std::nullopt);
}

TEST_F(FeatureWiringTest, SeedingThenReloadsTheDiagramLibraryWhoseOverlayIsTheDiagramKind)
{
    ASSERT_TRUE(directory->seedReferenceDiagrams);
    zq::test::await(directory->seedReferenceDiagrams(QStringLiteral("en")));

    auto& diagrams = registry.get<zq::DiagramNotifier>();
    EXPECT_EQ(directory->overlayFeature(QStringLiteral("diagram")), &diagrams);
    // The library reloads after the seeding future resolves, so the test polls until the ten
    // seeded diagrams appear instead of reading them at once.
    ASSERT_TRUE(zq::test::waitUntil([&] { return diagrams.state().diagrams.size() == 10; }));
    ASSERT_EQ(diagrams.state().categories.size(), 5u);
    EXPECT_EQ(diagrams.state().categories.front().name, QStringLiteral("Checkmate patterns"));
    // After the reload, the first category is the selected one.
    EXPECT_EQ(diagrams.state().selectedCategoryId, diagrams.state().categories.front().id);

    // Hide-all toggles a shown overlay away and back through the directory.
    auto* feature = directory->overlayFeature(QStringLiteral("diagram"));
    diagrams.selectDiagram(diagrams.state().diagrams.front());
    // Each of the three toggles sends one message to the diagram overlay, which gives the count of
    // 3 below.
    for (bool visible : { true, false, true }) {
        zq::test::await(feature->toggleOverlay());
        EXPECT_EQ(feature->isOverlayVisible(), visible);
    }
    EXPECT_EQ(sent("diagram").size(), 3);
}

TEST_F(FeatureWiringTest, AFailedSeedingPassesOnAndSkipsTheReload)
{
    // Dropping the diagrams table before seeding makes the seeding fail.
    zq::test::result(
        database().run([](zq::db::AppDatabase& d) { d.connection().execute(QStringLiteral("DROP TABLE diagrams")); }));

    // The failure reaches the caller as an exception thrown when the seeding result is awaited.
    EXPECT_THROW(zq::test::await(directory->seedReferenceDiagrams(QStringLiteral("fr"))), std::exception);

    // The registry holds no DiagramNotifier afterwards, so no reload registered one.
    EXPECT_FALSE(registry.has<zq::DiagramNotifier>());
    // No categories are stored either.
    auto categories = database().run([](zq::db::AppDatabase& d) { return d.diagramDao.getAllCategories(); });
    EXPECT_TRUE(zq::test::result(categories).empty());
}

} // namespace
