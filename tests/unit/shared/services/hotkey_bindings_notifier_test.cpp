/*
 * Tests HotkeyBindingsNotifier. It starts with Ctrl+Shift+Q for hideAll and Ctrl+Shift+X for
 * timerToggle, reads the stored text settings in loadFromDb, and hands the resolved combos to the
 * process-wide hotkey service. updateBinding writes or deletes the setting. Each test gets a
 * temporary folder, a registry whose AppDatabase lives in that folder, and a FakeHotkeyService in
 * the platform slot, so the tests can read updateCount and bindings from the fake the notifier
 * armed. Failures come from a plain file placed where the database's data folder must go. Load
 * errors then reach the caller, while store and service errors only log.
 */
#include "shared/services/hotkey_bindings_notifier.h"

#include "core/providers/provider_registry.h"
#include "fake_hotkey_service.h"

#include "../../core/database/db_test_support.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using zq::HotkeyBinding;
using zq::HotkeyBindingsNotifier;
using zq::db::AppDatabase;
using zq::platform::HotkeyCombo;
using zq::test::await;
using zq::test::result;

namespace {

using Combos = std::map<std::string, HotkeyCombo>;

// The arguments run Ctrl, Shift, Alt, key, as the table below shows: "ctrl+alt+h" loads as (true,
// false, true, "h"). These two bindings are the notifier's starting values.
const HotkeyBinding ctrlShiftQ(true, true, false, QStringLiteral("q"));
const HotkeyBinding ctrlShiftX(true, true, false, QStringLiteral("x"));
// HotkeyCombo keeps the same Ctrl, Shift, Alt, key order; these are the forms the service receives
// for the two defaults.
const HotkeyCombo comboQ { true, true, false, "q" };
const HotkeyCombo comboX { true, true, false, "x" };

// Only feeds failure messages, so a mismatch shows the binding as text instead of an opaque
// optional.
std::string describeBinding(const std::optional<HotkeyBinding>& binding)
{
    return binding ? binding->toString().toStdString() : "none";
}

/// A temporary database in a registry and a fake shortcut service in the process slot.
class HotkeyBindingsTest : public ::testing::Test {
protected:
    // The AppDatabase factory copies the path, so each database the registry builds opens inside
    // this test's own folder. The slot call returns the installed service, which is kept as the
    // fake type so tests can inspect it.
    HotkeyBindingsTest()
    {
        const QString path = folder.path();
        registry.override<AppDatabase>([path](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(path); });
        service = static_cast<zq::platform::FakeHotkeyService*>(
            zq::platform::setPlatformHotkeyService(std::make_unique<zq::platform::FakeHotkeyService>()));
    }
    // The destructor body runs before any member is destroyed, so the registry and its database
    // shut down while the temporary folder still exists. Emptying the slot afterwards keeps this
    // test's fake from reaching the next test.
    ~HotkeyBindingsTest() override
    {
        registry.dispose();
        zq::platform::setPlatformHotkeyService(nullptr);
    }

    AppDatabase& db() { return registry.get<AppDatabase>(); }
    // Reads the raw stored text under the notifier's key for the action; nullopt means no row
    // exists.
    std::optional<QString> setting(const QString& action)
    {
        return result(db().run([key = HotkeyBindingsNotifier::settingKey(action)](
                                   AppDatabase& d) { return d.settingsDao.getValue(key); }));
    }
    // Writes raw text under the same key the notifier reads, so a test can seed stored forms
    // before a load.
    void store(const QString& action, const QString& value)
    {
        result(db().run([key = HotkeyBindingsNotifier::settingKey(action), value](
                            AppDatabase& d) { d.settingsDao.setValue(key, value); }));
    }

    zq::test::TempSupportFolder folder;
    zq::ProviderRegistry registry;
    zq::platform::FakeHotkeyService* service = nullptr;
};

const QString hideAll = QStringLiteral("hideAll");
const QString timerToggle = QStringLiteral("timerToggle");

TEST_F(HotkeyBindingsTest, StartsWithTheDefaults)
{
    auto& notifier = registry.get<HotkeyBindingsNotifier>();
    // Both actions are present before any load; the notifier never starts with an empty state.
    EXPECT_EQ(notifier.state().size(), 2);
    EXPECT_EQ(notifier.state().value(hideAll), ctrlShiftQ);
    EXPECT_EQ(notifier.state().value(timerToggle), ctrlShiftX);
    // The key is "hotkey_" followed by the action name; the raw deletes in the load test rely on
    // this form.
    EXPECT_EQ(HotkeyBindingsNotifier::settingKey(timerToggle), QStringLiteral("hotkey_timerToggle"));
}

TEST_F(HotkeyBindingsTest, LoadReadsTheStoredFormsAndArmsTheService)
{
    // The stored fields set to nullopt mean no row is written. An expected binding of nullopt
    // means the action has no shortcut. armed is the exact map the service must get, and actions
    // without a shortcut are left out of it.
    struct Row {
        const char* name;
        std::optional<QString> storedHideAll;
        std::optional<QString> storedTimerToggle;
        std::optional<HotkeyBinding> hideAll;
        std::optional<HotkeyBinding> timerToggle;
        Combos armed;
    };
    // Stored text is trimmed and case-folded, and modifier order is free: " Shift+Ctrl+F5 " loads
    // as Ctrl+Shift+f5. Empty text falls back to the default. A text with no key, or with blanks
    // only, gives no shortcut instead.
    const Row rows[] = {
        { "nothing stored gives both defaults", std::nullopt, std::nullopt, ctrlShiftQ, ctrlShiftX,
            { { "hideAll", comboQ }, { "timerToggle", comboX } } },
        { "one stored, one default", QStringLiteral("ctrl+alt+h"), std::nullopt,
            HotkeyBinding(true, false, true, QStringLiteral("h")), ctrlShiftX,
            { { "hideAll", { true, false, true, "h" } }, { "timerToggle", comboX } } },
        { "empty text counts as not stored", QString(""), QStringLiteral(" Shift+Ctrl+F5 "), ctrlShiftQ,
            HotkeyBinding(true, true, false, QStringLiteral("f5")),
            { { "hideAll", comboQ }, { "timerToggle", { true, true, false, "f5" } } } },
        { "a text without key leaves the action without shortcut", QStringLiteral("ctrl+"), QStringLiteral("alt+0"),
            std::nullopt, HotkeyBinding(false, false, true, QStringLiteral("0")),
            { { "timerToggle", { false, false, true, "0" } } } },
        { "blanks only leave the action without shortcut", QStringLiteral("ctrl+shift+q"), QStringLiteral("   "),
            ctrlShiftQ, std::nullopt, { { "hideAll", comboQ } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one database, so both keys are deleted first and each row starts with
        // nothing stored.
        result(db().run([](AppDatabase& d) {
            d.settingsDao.deleteKey(QStringLiteral("hotkey_hideAll"));
            d.settingsDao.deleteKey(QStringLiteral("hotkey_timerToggle"));
        }));
        if (row.storedHideAll)
            store(hideAll, *row.storedHideAll);
        if (row.storedTimerToggle)
            store(timerToggle, *row.storedTimerToggle);

        zq::test::LogCapture log;
        // Each row builds a fresh notifier instead of reusing the registry's, so every load starts
        // from the defaults.
        HotkeyBindingsNotifier notifier(registry);
        // The count is taken after construction, so the +1 below counts only the push made by
        // loadFromDb.
        const int updatesBefore = service->updateCount();
        await(notifier.loadFromDb(db()));

        EXPECT_EQ(notifier.state().size(), 2);
        EXPECT_EQ(notifier.state().value(hideAll), row.hideAll) << describeBinding(notifier.state().value(hideAll));
        EXPECT_EQ(notifier.state().value(timerToggle), row.timerToggle)
            << describeBinding(notifier.state().value(timerToggle));
        EXPECT_EQ(service->updateCount(), updatesBefore + 1);
        EXPECT_EQ(service->bindings(), row.armed);
        // Loading never rewrites what is stored, and logs nothing.
        EXPECT_EQ(setting(hideAll), row.storedHideAll);
        EXPECT_EQ(setting(timerToggle), row.storedTimerToggle);
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(HotkeyBindingsTest, ANewBindingIsArmedAtOnceStoredAndReadBack)
{
    auto& notifier = registry.get<HotkeyBindingsNotifier>();
    QSignalSpy spy(&notifier, &HotkeyBindingsNotifier::stateChanged);
    const HotkeyBinding recorded(true, false, true, QStringLiteral("pagedown"));

    // The task is held unawaited, so the checks below see what changed before the database write
    // ran.
    auto task = notifier.updateBinding(hideAll, recorded);
    // State and service change inside the call, before the write has run.
    EXPECT_EQ(notifier.state().value(hideAll), recorded);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(
        service->bindings(), (Combos { { "hideAll", { true, false, true, "pagedown" } }, { "timerToggle", comboX } }));
    await(std::move(task));
    EXPECT_EQ(setting(hideAll), QStringLiteral("ctrl+alt+pagedown"));
    // Only the changed action gets a row; timerToggle keeps its default without ever being
    // written.
    EXPECT_EQ(setting(timerToggle), std::nullopt);

    // A second notifier loading from the same database shows what the next start will read.
    HotkeyBindingsNotifier restarted(registry);
    await(restarted.loadFromDb(db()));
    EXPECT_EQ(restarted.state().value(hideAll), recorded);
    EXPECT_EQ(restarted.state().value(timerToggle), ctrlShiftX);
}

TEST_F(HotkeyBindingsTest, ClearingDeletesTheSettingSoTheDefaultReturnsAtTheNextStart)
{
    store(timerToggle, QStringLiteral("ctrl+alt+t"));
    auto& notifier = registry.get<HotkeyBindingsNotifier>();
    await(notifier.loadFromDb(db()));
    ASSERT_EQ(notifier.state().value(timerToggle), HotkeyBinding(true, false, true, QStringLiteral("t")));

    // Clearing keeps the action in state with no binding. It drops the action from the service map
    // and deletes the row, so the next load falls back to Ctrl+Shift+X.
    await(notifier.updateBinding(timerToggle, std::nullopt));
    EXPECT_TRUE(notifier.state().contains(timerToggle));
    EXPECT_EQ(notifier.state().value(timerToggle), std::nullopt);
    EXPECT_EQ(service->bindings(), (Combos { { "hideAll", comboQ } }));
    EXPECT_EQ(setting(timerToggle), std::nullopt);

    HotkeyBindingsNotifier restarted(registry);
    await(restarted.loadFromDb(db()));
    EXPECT_EQ(restarted.state().value(timerToggle), ctrlShiftX);
}

TEST_F(HotkeyBindingsTest, ALoadFailureReachesTheCallerAndKeepsTheDefaults)
{
    // A plain file named data in the folder stops the data directory from being made, so every
    // database run fails.
    QFile blocker(folder.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // the data folder cannot be made
    blocker.close();
    auto& notifier = registry.get<HotkeyBindingsNotifier>();
    // The load error comes out of await. The state keeps its defaults and the service is never
    // updated, so updateCount stays at 0.
    EXPECT_ANY_THROW(await(notifier.loadFromDb(db())));
    EXPECT_EQ(notifier.state().value(hideAll), ctrlShiftQ);
    EXPECT_EQ(service->updateCount(), 0);
}

TEST_F(HotkeyBindingsTest, AStoreFailureIsLoggedAndTheNewBindingStays)
{
    QFile blocker(folder.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    zq::test::LogCapture log;
    auto& notifier = registry.get<HotkeyBindingsNotifier>();
    const HotkeyBinding recorded(false, true, false, QStringLiteral("f9"));

    // Store errors are swallowed: no exception, and exactly one line under the "[Hotkeys]" prefix.
    // The new binding stays in state and in the service.
    EXPECT_NO_THROW(await(notifier.updateBinding(hideAll, recorded)));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("[Hotkeys] Failed to persist binding: ")))
        << log.lines().at(0).toStdString();
    EXPECT_EQ(notifier.state().value(hideAll), recorded);
    EXPECT_EQ(service->bindings().at("hideAll"), (HotkeyCombo { false, true, false, "f9" }));
}

TEST_F(HotkeyBindingsTest, WithoutAServiceTheBindingIsLoggedAndStillStored)
{
    // The slot is emptied and the pointer cleared, so the fixture's teardown only empties it
    // again.
    zq::platform::setPlatformHotkeyService(nullptr);
    service = nullptr;
    zq::test::LogCapture log;
    auto& notifier = registry.get<HotkeyBindingsNotifier>();

    await(notifier.updateBinding(hideAll, ctrlShiftX));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("[HotkeyBindings] Failed to apply bindings: ")))
        << log.lines().at(0).toStdString();
    EXPECT_EQ(notifier.state().value(hideAll), ctrlShiftX);
    // The stored form is lowercase names joined by plus signs with Ctrl first; the write runs even
    // though arming the service failed.
    EXPECT_EQ(setting(hideAll), QStringLiteral("ctrl+shift+x"));
}

} // namespace
