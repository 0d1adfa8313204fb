/*
 * Tests the app's state notifiers, each of which exposes state(), a setter or hydrate, and a
 * stateChanged signal that QSignalSpy counts. The dark mode and hidden overlays checks require a
 * signal only when the value really changes. The language checks cover how a build language
 * overrides a stored code. The section collapse tests use an AppDatabase rooted in a temporary
 * folder. In them, toggle changes the state inside the call and the encoded map reaches the store
 * later, so the tests poll with waitUntil. hydrate only loads state and stores nothing.
 */
#include "core/providers/app_language_notifier.h"
#include "core/providers/hidden_overlays_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"

#include "../database/db_test_support.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using zq::db::AppDatabase;
using zq::test::result;

namespace {

using Collapsed = zq::SectionCollapseNotifier::State;

// The spy is attached before any setter, so every emission is counted. The notifier starts true,
// so setting true must not emit. The single emission from setting false carries the new value as
// its first argument.
TEST(IsDarkModeNotifier, StartsDarkAndSignalsOnlyRealChanges)
{
    zq::ProviderRegistry registry;
    auto& notifier = registry.get<zq::IsDarkModeNotifier>();
    QSignalSpy spy(&notifier, &zq::IsDarkModeNotifier::stateChanged);
    EXPECT_TRUE(notifier.state());
    notifier.setState(true);
    EXPECT_EQ(spy.count(), 0);
    notifier.setState(false);
    EXPECT_FALSE(notifier.state());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST(AppLanguageNotifier, ThisBuildIgnoresTheStoredLanguage)
{
    // Pins the language this binary is built with; if that constant changes, this assertion fails
    // before the state comparisons below can mislead.
    ASSERT_EQ(zq::AppConstants::buildLanguage(), QStringLiteral("ru"));
    zq::ProviderRegistry registry;
    auto& notifier = registry.get<zq::AppLanguageNotifier>();
    EXPECT_EQ(notifier.state(), QStringLiteral("ru"));
    notifier.hydrate(QStringLiteral("en"));
    EXPECT_EQ(notifier.state(), QStringLiteral("ru"));
}

// The notifier is built directly with a given build language instead of through the registry. For
// example, an empty build language starts at "fr" and takes a stored "en" with one signal, while
// "de" starts as "de" and keeps it. The rows accept a stored code only as an exact, same-case
// match of a known code, so "EN", "nl" and "" leave "fr" unchanged.
TEST(AppLanguageNotifier, InitialStateAndHydrateFollowTheBuildLanguage)
{
    struct Row {
        const char* name;
        const char* buildLanguage;
        const char* initial;
        const char* stored;
        const char* expected;
        // Emissions caused by hydrate alone, because the spy is attached after construction.
        int signals;
    };
    const Row rows[] = {
        { "fixed build language wins", "de", "de", "en", "de", 0 },
        { "no build language takes a stored code", "", "fr", "en", "en", 1 },
        { "unknown build language takes a stored code", "xx", "fr", "pt", "pt", 1 },
        { "stored code equal to the state", "", "fr", "fr", "fr", 0 },
        { "stored code in another case is ignored", "", "fr", "EN", "fr", 0 },
        { "stored code outside the seven is ignored", "", "fr", "nl", "fr", 0 },
        { "empty stored code is ignored", "xx", "fr", "", "fr", 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zq::AppLanguageNotifier notifier { QString::fromLatin1(row.buildLanguage) };
        QSignalSpy spy(&notifier, &zq::AppLanguageNotifier::stateChanged);
        EXPECT_EQ(notifier.state(), QString::fromLatin1(row.initial));
        notifier.hydrate(QString::fromLatin1(row.stored));
        EXPECT_EQ(notifier.state(), QString::fromLatin1(row.expected));
        EXPECT_EQ(spy.count(), row.signals);
    }
}

// The first setState adds "message" and the second adds "timer", giving two emissions. `auto`
// makes `next` a copy, so inserting into it changes nothing until it is passed back. Clearing a
// non-empty set emits once; clearing the empty set again leaves the count at 3.
TEST(HiddenOverlaysNotifier, StartsEmptyIsReplacedWholeAndCleared)
{
    zq::ProviderRegistry registry;
    auto& notifier = registry.get<zq::HiddenOverlaysNotifier>();
    QSignalSpy spy(&notifier, &zq::HiddenOverlaysNotifier::stateChanged);
    EXPECT_TRUE(notifier.isEmpty());

    notifier.setState(QSet<QString> { QStringLiteral("message") });
    auto next = notifier.state();
    next.insert(QStringLiteral("timer"));
    notifier.setState(next);
    EXPECT_FALSE(notifier.isEmpty());
    EXPECT_EQ(notifier.state(), (QSet<QString> { QStringLiteral("message"), QStringLiteral("timer") }));
    EXPECT_EQ(spy.count(), 2);

    notifier.clear();
    EXPECT_TRUE(notifier.isEmpty());
    EXPECT_EQ(spy.count(), 3);
    notifier.clear();
    EXPECT_EQ(spy.count(), 3);
}

/// A registry whose database lives in a temporary support folder.
class SectionCollapseTest : public ::testing::Test {
protected:
    // Every registry.get<AppDatabase>() in this fixture builds its database through this factory,
    // rooted at the temporary folder. It is installed in the constructor, before any test body
    // asks the registry for anything. The path is captured by value.
    SectionCollapseTest()
    {
        const QString path = folder.path();
        registry.override<AppDatabase>([path](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(path); });
    }

    // Reads the raw "sectionCollapsed" setting through run() and result(); nullopt means no value
    // has been written under that key.
    std::optional<QString> stored()
    {
        return result(registry.get<AppDatabase>().run(
            [](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("sectionCollapsed")); }));
    }

    // Members are destroyed in reverse order, so the folder outlives the registry and the database
    // built on its path.
    zq::test::TempSupportFolder folder;
    zq::ProviderRegistry registry;
};

// Toggling an absent key sets it true. Toggling it again stores false and keeps the key instead of
// removing it. After the three toggles the encoding holds message:true and settings_timer:false,
// with "message" first even though it was toggled later.
TEST_F(SectionCollapseTest, ToggleFlipsAKeyAndATwiceToggledKeyIsStoredFalse)
{
    auto& notifier = registry.get<zq::SectionCollapseNotifier>();
    QSignalSpy spy(&notifier, &zq::SectionCollapseNotifier::stateChanged);

    notifier.toggle(QStringLiteral("settings_timer"));
    // The state changes inside the call, before the write has run.
    EXPECT_EQ(notifier.state().value(QStringLiteral("settings_timer")), true);
    EXPECT_EQ(spy.count(), 1);
    notifier.toggle(QStringLiteral("message"));
    notifier.toggle(QStringLiteral("settings_timer"));

    EXPECT_EQ(zq::SectionCollapseNotifier::encode(notifier.state()),
        QStringLiteral(R"({"message":true,"settings_timer":false})"));
    EXPECT_EQ(spy.count(), 3);
    // The write lands asynchronously, so the store is polled for the final encoding. On a timeout,
    // the streamed text shows the last value that was stored.
    EXPECT_TRUE(zq::test::waitUntil([&] {
        return stored() == QStringLiteral(R"({"message":true,"settings_timer":false})");
    })) << stored().value_or(QStringLiteral("<none>")).toStdString();
}

// An empty map leaves the state alone and emits nothing. A non-empty map replaces the state as
// given, false entries included, with one emission. Each row builds a fresh notifier on the
// fixture's registry, so no row inherits another's state.
TEST_F(SectionCollapseTest, HydrateTakesANonEmptyMapAsItIs)
{
    struct Row {
        const char* name;
        Collapsed stored;
        const char* expected;
        int signals;
    };
    const Row rows[] = {
        { "empty map keeps the empty state", {}, "{}", 0 },
        { "one collapsed section", { { QStringLiteral("base"), true } }, R"({"base":true})", 1 },
        { "false entries are kept", { { QStringLiteral("base"), false }, { QStringLiteral("time"), true } },
            R"({"base":false,"time":true})", 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zq::SectionCollapseNotifier notifier(registry);
        QSignalSpy spy(&notifier, &zq::SectionCollapseNotifier::stateChanged);
        notifier.hydrate(row.stored);
        EXPECT_EQ(zq::SectionCollapseNotifier::encode(notifier.state()), QString::fromUtf8(row.expected));
        EXPECT_EQ(spy.count(), row.signals);
    }
    // Hydrating stores nothing.
    EXPECT_EQ(stored(), std::nullopt);

    // A later empty hydrate must not wipe an earlier non-empty one, so "base" stays true.
    zq::SectionCollapseNotifier notifier(registry);
    notifier.hydrate({ { QStringLiteral("base"), true } });
    notifier.hydrate({});
    EXPECT_EQ(notifier.state().value(QStringLiteral("base")), true);
}

// Five rounds of eight toggles give 40 writes, and `expected` records the encoding after each
// toggle. The log must equal that list exactly, so no write may be dropped, merged or reordered.
TEST_F(SectionCollapseTest, WritesReachTheStoreInToggleOrder)
{
    // A connection-local trigger records every value written under the key, in the order applied.
    result(registry.get<AppDatabase>().run([](AppDatabase& d) {
        // The temp table and triggers belong to this connection, so they only see writes made
        // through it. They are created inside run() for that reason.
        auto& c = d.connection();
        c.execute(QStringLiteral("CREATE TEMP TABLE write_log (seq INTEGER PRIMARY KEY AUTOINCREMENT, value TEXT)"));
        // Covering both events logs the write whether the setting row is being inserted or
        // updated.
        for (const char* event : { "INSERT", "UPDATE" }) {
            // %1 takes the event name, giving the triggers log_INSERT and log_UPDATE.
            c.execute(QStringLiteral("CREATE TEMP TRIGGER log_%1 AFTER %1 ON main.app_settings "
                                     "WHEN NEW.key = 'sectionCollapsed' BEGIN "
                                     "INSERT INTO write_log (value) VALUES (NEW.value); END")
                          .arg(QLatin1String(event)));
        }
    }));

    auto& notifier = registry.get<zq::SectionCollapseNotifier>();
    const QStringList keys { QStringLiteral("message"), QStringLiteral("time"), QStringLiteral("message"),
        QStringLiteral("base"), QStringLiteral("diagram"), QStringLiteral("time"), QStringLiteral("settings_base"),
        QStringLiteral("message") };
    QStringList expected;
    for (int round = 0; round < 5; ++round) {
        for (const auto& key : keys) {
            notifier.toggle(key);
            expected << zq::SectionCollapseNotifier::encode(notifier.state());
        }
    }

    const auto logged = [&] {
        return result(registry.get<AppDatabase>().run([](AppDatabase& d) {
            QStringList values;
            // The AUTOINCREMENT seq column orders the rows by the time each write was applied.
            for (const auto& row : d.connection().query(QStringLiteral("SELECT value FROM write_log ORDER BY seq")))
                values << std::get<QString>(*row.find(u"value"));
            return values;
        }));
    };
    // The test waits for at least 40 entries and then compares. Any extra entry would still fail
    // the equality below.
    ASSERT_TRUE(zq::test::waitUntil([&] { return logged().size() >= expected.size(); }));
    EXPECT_EQ(logged(), expected);
    EXPECT_EQ(stored(), expected.last());
}

// A plain file named "data" sits in the folder where the database needs its data folder, so the
// write fails. Exactly one line with the "[SectionCollapse] Persist error: " prefix is expected,
// and the in-memory toggle is not undone.
TEST_F(SectionCollapseTest, AFailedWriteIsLoggedAndTheToggleStays)
{
    QFile blocker(folder.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the data folder must go
    blocker.close();

    zq::test::LogCapture log;
    auto& notifier = registry.get<zq::SectionCollapseNotifier>();
    notifier.toggle(QStringLiteral("diagram"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("[SectionCollapse] Persist error: ")))
        << log.lines().at(0).toStdString();
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_EQ(notifier.state().value(QStringLiteral("diagram")), true);
}

} // namespace
