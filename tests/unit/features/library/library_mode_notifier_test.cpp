/*
 * Tests the library mode notifier. A table of rows checks which mode changes emit stateChanged and
 * reach the stored setting, with and without hydrating first. A second test closes the database so
 * the write fails, then checks that the error is logged and the state keeps the new mode.
 * storedMode calls drainDatabase() before reading the setting, and every stored-value check goes
 * through it.
 */
#include "features/library/presentation/library_mode_notifier.h"

#include "../feature_test_support.h"

#include <QSignalSpy>

using zq::LibraryMode;
using zq::LibraryModeNotifier;

namespace {

class LibraryModeNotifierTest : public zq::test::FeatureFixture {
protected:
    LibraryModeNotifier& modes() { return registry.get<LibraryModeNotifier>(); }
    std::optional<QString> storedMode()
    {
        drainDatabase();
        return storedSetting(LibraryModeNotifier::settingKey());
    }
};

TEST_F(LibraryModeNotifierTest, OnlyAChangeOfModeIsStored)
{
    // Each row gives the mode picked and whether hydrateMode ran first. It also gives the setting
    // expected afterwards, where nullopt means nothing was written, and the number of stateChanged
    // signals expected.
    const struct {
        const char* name;
        bool hydrated;
        LibraryMode pick;
        std::optional<QString> stored;
        int signals;
    } rows[] = {
        { "phrases again", false, LibraryMode::phrases, std::nullopt, 0 },
        { "to diagrams", false, LibraryMode::diagrams, QStringLiteral("diagrams"), 1 },
        { "hydrated, diagrams again", true, LibraryMode::diagrams, std::nullopt, 0 },
        { "hydrated, back to phrases", true, LibraryMode::phrases, QStringLiteral("phrases"), 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Resetting the notifier and deleting its setting makes every row start from the default
        // phrases mode with nothing stored, so an earlier row cannot leak into a later one.
        registry.reset<LibraryModeNotifier>();
        deleteSetting(LibraryModeNotifier::settingKey());
        EXPECT_EQ(modes().state(), LibraryMode::phrases);
        if (row.hydrated)
            modes().hydrateMode();
        EXPECT_EQ(storedMode(), std::nullopt) << "hydrating writes nothing";
        // The spy is attached after any hydrateMode call, so it counts only the signals that
        // setMode emits.
        QSignalSpy changes(&modes(), &LibraryModeNotifier::stateChanged);
        modes().setMode(row.pick);
        // The view switches before the write has run.
        EXPECT_EQ(changes.count(), row.signals);
        EXPECT_EQ(modes().state(), row.pick);
        EXPECT_EQ(storedMode(), row.stored);
    }
}

TEST_F(LibraryModeNotifierTest, AFailedWriteIsLoggedAndTheModeStaysSwitched)
{
    zq::test::LogCapture log;
    // Closing the database makes the notifier's write fail. The test then polls the log, because
    // the error shows up only once the write has been tried.
    zq::test::result(database().close());
    modes().setMode(LibraryMode::diagrams);
    ASSERT_TRUE(
        zq::test::waitUntil([&] { return log.contains(QStringLiteral("[LibraryModeNotifier] Persist error: ")); }));
    EXPECT_EQ(modes().state(), LibraryMode::diagrams);
}

} // namespace
