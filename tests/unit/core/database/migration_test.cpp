#include "db_test_support.h"

#include "core/database/schema_migration.h"

#include <gtest/gtest.h>

#include <set>

using namespace zq::db;
using zq::test::result;

namespace {

// When each table and each later column came into the schema, as the upgrade steps imply.
int tableSince(const QString& table)
{
    // A prefix match, so players, player_aliases and player_translations all start at 4; the
    // tournament and diagram tables work the same way.
    if (table.startsWith(QLatin1String("player")))
        return 4;
    if (table.startsWith(QLatin1String("tournament")))
        return 7;
    if (table.startsWith(QLatin1String("diagram")))
        return 10;
    if (table == QLatin1String("favorites"))
        return 11;
    // Every other table, such as app_settings, style_configs, categories and phrases, exists from
    // version 1.
    return 1;
}

int columnSince(const QString& table, const QString& column)
{
    if (table == QLatin1String("style_configs") && column == QLatin1String("opacity"))
        return 2;
    if (table == QLatin1String("players") && column == QLatin1String("wikipedia_urls"))
        return 6;
    if (table == QLatin1String("players")
        && (column == QLatin1String("is_custom") || column == QLatin1String("gender")))
        return 9;
    if (table == QLatin1String("tournaments") && column == QLatin1String("is_custom"))
        return 9;
    // Every column not named above dates from version 1.
    return 1;
}

// The creation text a build at `version` used: today's texts minus the later columns.
QString createAt(const TableInfo& table, int version)
{
    QStringList defs;
    // Column definitions come from today's schema, so an old file gets today's column text minus
    // the later columns.
    for (const Column* c : table.columns())
        if (columnSince(table.sqlName(), c->name()) <= version)
            defs << c->definition();
    QString text = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(table.sqlName())
        + QStringLiteral(" (") + defs.join(QStringLiteral(", "));
    // Only tables without an "id" column need a table-level PRIMARY KEY, and it is written with
    // their first key column.
    if (table.columnNamed(QStringLiteral("id")) == nullptr)
        text += QStringLiteral(", PRIMARY KEY (") + table.primaryKey().front()->quoted() + QLatin1Char(')');
    // Each unique key is written with its first two columns only.
    for (const auto& key : table.uniqueKeys())
        text += QStringLiteral(", UNIQUE (\"") + key[0]->name() + QStringLiteral("\", \"") + key[1]->name()
            + QStringLiteral("\")");
    return text + QStringLiteral(");");
}

// A file as a build at `version` left it, with default rows of that time and some rows of the user.
void buildFixture(const zq::test::TempSupportFolder& folder, int version)
{
    // SQLite creates a missing file but not a missing folder, so the data folder is made first.
    QDir().mkpath(folder.path() + QStringLiteral("/data"));
    // This AppDatabase is used only for its table descriptions.
    AppDatabase layout(QStringLiteral("/nonexistent"));
    SQLite::Database db(folder.databaseFileStd(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Tables newer than the version are left out. For example, version 5 gets players and its
    // child tables but no tournaments.
    for (const TableInfo* t : layout.allSchemaEntities())
        if (tableSince(t->sqlName()) <= version)
            db.exec(createAt(*t, version).toStdString());
    // The opacity column exists only from version 2, so before that both the column name and its
    // value are left out of the insert.
    const std::string opacity = version >= 2 ? ", \"opacity\"" : "";
    const std::string opacityValue = version >= 2 ? ", 0.5" : "";
    db.exec("INSERT INTO style_configs (target, font_family, font_size, color" + opacity
        + ") VALUES ('message', 'Arial', 30.0, '#FFFFFF'" + opacityValue + ")");
    // The timer row takes every column default.
    db.exec("INSERT INTO style_configs (target) VALUES ('timer')");
    if (version >= 3)
        db.exec("INSERT INTO style_configs (target, font_size) VALUES ('chrono', 12.0)");
    db.exec("INSERT INTO app_settings (key, value) VALUES ('isDarkMode', 'false'), ('timeMode', 'chrono')");
    if (version >= 4)
        db.exec("INSERT INTO app_settings (key, value) VALUES ('kbLanguage', 'de')");
    db.exec("INSERT INTO categories (name, sort_order, created_at) VALUES ('Cat', 0, 1600000000)");
    db.exec("INSERT INTO phrases (content, category_id, sort_order, created_at) VALUES ('hello', 1, 0, 1600000000)");
    if (version >= 4) {
        db.exec("INSERT INTO players (player_id, last_name, first_name, full_name) VALUES ('p1', 'Last', 'First', "
                "'First Last')");
        db.exec("INSERT INTO player_aliases (player_id, alias) VALUES ('p1', 'Alias')");
        db.exec("INSERT INTO player_translations (player_id, lang, bio) VALUES ('p1', 'en', 'Bio')");
    }
    if (version >= 7) {
        db.exec("INSERT INTO tournaments (tournament_id, name, type, year, location, winner_name) VALUES ('t1', 'WCC', "
                "'wcc', 2021, 'Dubai', 'Winner')");
        db.exec("INSERT INTO tournament_aliases (tournament_id, alias) VALUES ('t1', 'Dubai 2021')");
        db.exec("INSERT INTO tournament_translations (tournament_id, lang) VALUES ('t1', 'en')");
    }
    if (version >= 10) {
        db.exec("INSERT INTO diagram_categories (name) VALUES ('Endgames')");
        db.exec("INSERT INTO diagrams (category_id, title, fen) VALUES (1, 'Lucena', '8/8/8/8/8/8/8/8 w - - 0 1')");
    }
    // This is the number the opening code reads to decide which upgrade steps to run.
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

const std::map<std::string, std::string>& newFileSchema()
{
    // Built once per test process. A fresh file is created by opening AppDatabase, running one
    // read and closing, and its schema is kept for every comparison.
    static const auto schema = [] {
        zq::test::TempSupportFolder folder;
        AppDatabase db(folder.path());
        // The first run is where the file is opened and upgraded; the failing-step test gets the
        // step's error from run.
        result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("x")); }));
        result(db.close());
        return zq::test::storedSchema(folder.databaseFileStd());
    }();
    return schema;
}

class UpgradeFromVersion : public ::testing::TestWithParam<int> { };

TEST_P(UpgradeFromVersion, EndsAtCurrentSchemaAndKeepsRows)
{
    const int v = GetParam();
    zq::test::TempSupportFolder folder;
    buildFixture(folder, v);
    {
        // The scope closes this AppDatabase before the file is read below.
        AppDatabase db(folder.path());
        result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); }));
    }
    const std::string file = folder.databaseFileStd();
    EXPECT_EQ(zq::test::userVersion(file), AppDatabase::schemaVersion);
    EXPECT_EQ(zq::test::storedSchema(file), newFileSchema());

    SQLite::Database db(file, SQLite::OPEN_READONLY);
    auto text = [&](const std::string& sql) { return db.execAndGet(sql).getString(); };
    auto count = [&](const std::string& table) { return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt(); };
    auto values = [&](const std::string& sql) {
        std::set<std::string> out;
        for (SQLite::Statement query(db, sql); query.executeStep();)
            out.insert(query.getColumn(0).getString());
        return out;
    };
    EXPECT_EQ(text("SELECT value FROM app_settings WHERE key = 'isDarkMode'"), "false");
    EXPECT_EQ(text("SELECT value FROM app_settings WHERE key = 'timeMode'"), "chrono");
    // A file from before version 4 has no kbLanguage row and ends up with "fr"; one from 4 on
    // keeps "de".
    EXPECT_EQ(text("SELECT value FROM app_settings WHERE key = 'kbLanguage'"), v >= 4 ? "de" : "fr");
    // An upgraded file holds every row a new file is created with, beside the fixture's own.
    std::set<std::string> keys { "isDarkMode", "timeMode" };
    for (const zq::StoredSetting& setting : SchemaMigration::newFileSettings())
        keys.insert(setting.keyText().toStdString());
    EXPECT_EQ(values("SELECT key FROM app_settings"), keys);
    // The message row keeps its 0.5 opacity from version 2 on; a version-1 file gets 0.75 when the
    // column is added.
    EXPECT_EQ(
        text("SELECT font_family || ' ' || font_size || ' ' || opacity FROM style_configs WHERE target = 'message'"),
        v >= 2 ? "Arial 30.0 0.5" : "Arial 30.0 0.75");
    // Before version 3 there is no chrono row, so the upgrade's row with size 44.0 appears. From 3
    // on the fixture's 12.0 is kept, and the other columns read as shown.
    EXPECT_EQ(text("SELECT font_family || ' ' || font_size || ' ' || color || ' ' || opacity FROM style_configs WHERE "
                   "target = 'chrono'"),
        v >= 3 ? "Roboto 12.0 #E8E4DD 0.75" : "Roboto 44.0 #E8E4DD 0.75");
    std::set<std::string> targets { "message", "timer" };
    for (const QString& target : SchemaMigration::newFileStyleTargets())
        targets.insert(target.toStdString());
    EXPECT_EQ(values("SELECT target FROM style_configs"), targets);
    EXPECT_EQ(count("categories"), 1);
    EXPECT_EQ(count("phrases"), 1);
    // The player data is emptied by the steps up to 6 and the tournament data by those up to 8.
    EXPECT_EQ(count("players"), v >= 6 ? 1 : 0);
    EXPECT_EQ(count("player_aliases"), v >= 6 ? 1 : 0);
    EXPECT_EQ(count("player_translations"), v >= 6 ? 1 : 0);
    EXPECT_EQ(count("tournaments"), v >= 8 ? 1 : 0);
    EXPECT_EQ(count("tournament_aliases"), v >= 8 ? 1 : 0);
    EXPECT_EQ(count("diagrams"), v >= 10 ? 1 : 0);
    // The fixture never adds favourites, at any version.
    EXPECT_EQ(count("favorites"), 0);
    if (v >= 6) {
        // Players kept from version 6 on get is_custom 0 and a NULL gender when version 9's
        // columns are added.
        EXPECT_EQ(text("SELECT is_custom || '/' || IFNULL(gender, 'null') FROM players"), "0/null");
    }
}

// Every version a file can be upgraded from: a new version brings the upgrade from the one before it here.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::Range(1, int(AppDatabase::schemaVersion)),
    [](const ::testing::TestParamInfo<int>& info) { return "v" + std::to_string(info.param); });

TEST(Upgrade, FailingStepLeavesTheFileAsItWasAndTheNextOpenSucceeds)
{
    zq::test::TempSupportFolder folder;
    // Version 5 is the one whose step adds a column and then empties players.
    buildFixture(folder, 5);
    const std::string file = folder.databaseFileStd();
    // The step from 5 adds a column and then empties "players": make the emptying fail after the ALTER.
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO players (player_id, last_name, first_name, full_name) VALUES ('p2', 'L', 'F', 'F L')");
        // The trigger aborts any delete from players, so the step fails after its ALTER has run.
        db.exec("CREATE TRIGGER fail_purge BEFORE DELETE ON players BEGIN SELECT RAISE(ABORT, 'simulated step "
                "failure'); END");
    }
    // A snapshot of the schema taken before the failing open.
    const auto before = zq::test::storedSchema(file);
    {
        AppDatabase db(folder.path());
        const auto error = zq::test::errorOf(
            db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); }));
        // The step's error comes back from the first run.
        EXPECT_NE(error.find("simulated step failure"), std::string::npos) << error;
    }
    // Neither user_version nor the schema moved, so the ALTER was undone together with the failed
    // delete.
    EXPECT_EQ(zq::test::userVersion(file), 5);
    EXPECT_EQ(zq::test::storedSchema(file), before);

    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        // With the trigger gone, the same file upgrades fully on the next open.
        db.exec("DROP TRIGGER fail_purge");
    }
    AppDatabase db(folder.path());
    EXPECT_EQ(result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); })),
        QStringLiteral("false"));
    result(db.close());
    EXPECT_EQ(zq::test::userVersion(file), AppDatabase::schemaVersion);
    EXPECT_EQ(zq::test::storedSchema(file), newFileSchema());
}

struct HalfUpgradeCase {
    const char* name;
    int version;
    const char* alreadyAdded; // what a crash after the first ADD COLUMN of an older build left behind
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const HalfUpgradeCase& c) { return out << c.name; }

class HalfUpgradedFile : public ::testing::TestWithParam<HalfUpgradeCase> { };

// The file is stamped at a version whose next step adds a column that is already there. Opening
// must still reach the current schema without error.
TEST_P(HalfUpgradedFile, Opens)
{
    zq::test::TempSupportFolder folder;
    buildFixture(folder, GetParam().version);
    {
        SQLite::Database db(folder.databaseFileStd(), SQLite::OPEN_READWRITE);
        db.exec(GetParam().alreadyAdded);
    }
    AppDatabase db(folder.path());
    EXPECT_EQ(
        zq::test::errorOf(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); })),
        "");
    result(db.close());
    EXPECT_EQ(zq::test::userVersion(folder.databaseFileStd()), AppDatabase::schemaVersion);
    EXPECT_EQ(zq::test::storedSchema(folder.databaseFileStd()), newFileSchema());
}

// Each case sits one version below the step that adds its column: opacity comes at 2,
// wikipedia_urls at 6 and is_custom at 9.
INSTANTIATE_TEST_SUITE_P(Crashes, HalfUpgradedFile,
    ::testing::Values(HalfUpgradeCase { "opacity", 1,
                          "ALTER TABLE \"style_configs\" ADD COLUMN \"opacity\" REAL NOT NULL DEFAULT 0.75;" },
        HalfUpgradeCase { "wikipediaUrls", 5, "ALTER TABLE \"players\" ADD COLUMN \"wikipedia_urls\" TEXT NULL;" },
        HalfUpgradeCase { "isCustom", 8,
            "ALTER TABLE \"players\" ADD COLUMN \"is_custom\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_custom\" IN (0, "
            "1));" }),
    [](const ::testing::TestParamInfo<HalfUpgradeCase>& info) { return std::string(info.param.name); });

TEST(Upgrade, CurrentFileRunsNoStep)
{
    zq::test::TempSupportFolder folder;
    buildFixture(folder, AppDatabase::schemaVersion);
    {
        SQLite::Database db(folder.databaseFileStd(), SQLite::OPEN_READWRITE);
        // Favorites is dropped from a file already at the current version. It is still missing
        // after the open, which shows that no creation or upgrade step ran.
        db.exec("DROP TABLE favorites");
    }
    AppDatabase db(folder.path());
    // Foreign keys are still on for the connection, so opening without a step still sets the
    // connection up.
    const auto fk = result(db.run(
        [](AppDatabase& d) { return sql::toInteger(d.connection().scalar(QStringLiteral("PRAGMA foreign_keys"))); }));
    EXPECT_EQ(fk, 1);
    result(db.close());
    EXPECT_EQ(zq::test::userVersion(folder.databaseFileStd()), AppDatabase::schemaVersion);
    EXPECT_EQ(zq::test::storedSchema(folder.databaseFileStd()).count("favorites"), 0u);
}

TEST(Upgrade, NewerFileIsUsedAsItIs)
{
    zq::test::TempSupportFolder folder;
    constexpr int newer = AppDatabase::schemaVersion + 1;
    buildFixture(folder, AppDatabase::schemaVersion);
    {
        SQLite::Database db(folder.databaseFileStd(), SQLite::OPEN_READWRITE);
        // Restamps the file with a version above this build's.
        db.exec("PRAGMA user_version = " + std::to_string(newer));
    }
    AppDatabase db(folder.path());
    EXPECT_EQ(result(db.run([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("timeMode")); })),
        QStringLiteral("chrono"));
    result(db.close());
    // The data is still read, and user_version is left at the newer number rather than lowered.
    EXPECT_EQ(zq::test::userVersion(folder.databaseFileStd()), newer);
}

} // namespace
