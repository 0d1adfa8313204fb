/*
 * Checks the schema text the table descriptors produce: exact CREATE, column-definition and ALTER
 * statements, and that each row record lists its columns in the descriptor's order. Fixture tests
 * then check what a new database file holds after first use: every table, user_version, and the
 * seeded style and settings rows. Further fixture tests exercise the declared constraints through
 * real writes, covering foreign keys, UNIQUE and column defaults. The last tests check how stored
 * values read back by field type, including values written outside those constraints.
 */
#include "db_test_support.h"

#include "core/constants/style_defaults.h"
#include "core/database/schema_migration.h"

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::result;

namespace {

class SchemaTest : public zq::test::DatabaseTest { };

TEST(SchemaTexts, StatementsAreAssembledExactly)
{
    AppDatabase db(QStringLiteral("/nonexistent"));
    // The integer id is written as a column-level AUTOINCREMENT key, and the foreign key as a
    // REFERENCES clause on player_id.
    EXPECT_EQ(db.playerAliases.createStatement(),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"player_aliases\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"player_id\" TEXT NOT NULL REFERENCES players (player_id), \"alias\" TEXT NOT NULL);"));
    // Each row pairs a descriptor column with its exact definition. The rows cover CHECK on truth
    // columns, the expression default on created_at, REAL defaults, a nullable column, UNIQUE and
    // text defaults.
    struct Row {
        const char* name;
        const Column& column;
        const char* definition;
    } rows[] = {
        { "world_champion", db.players.worldChampion,
            "\"world_champion\" INTEGER NOT NULL DEFAULT 0 CHECK (\"world_champion\" IN (0, 1))" },
        { "orientation", db.diagrams.orientation,
            "\"orientation\" INTEGER NOT NULL DEFAULT 1 CHECK (\"orientation\" IN (0, 1))" },
        { "created_at", db.diagrams.createdAt,
            "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))" },
        { "font_family", db.styleConfigs.fontFamily, "\"font_family\" TEXT NOT NULL DEFAULT 'Roboto'" },
        { "font_size", db.styleConfigs.fontSize, "\"font_size\" REAL NOT NULL DEFAULT 44.0" },
        { "opacity", db.styleConfigs.opacity, "\"opacity\" REAL NOT NULL DEFAULT 0.75" },
        { "death_year", db.players.deathYear, "\"death_year\" INTEGER NULL" },
        { "name", db.categories.name, "\"name\" TEXT NOT NULL UNIQUE" },
        { "highlights", db.diagrams.highlights, "\"highlights\" TEXT NOT NULL DEFAULT '[]'" },
        { "country", db.players.country, "\"country\" TEXT NOT NULL DEFAULT ''" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.column.definition(), QString::fromUtf8(row.definition)) << row.name;
    // Text primary keys and multi-column UNIQUE constraints are appended after the columns as
    // table constraints, not placed on a column.
    EXPECT_TRUE(db.players.createStatement().endsWith(QStringLiteral(", PRIMARY KEY (\"player_id\"));")));
    EXPECT_TRUE(db.tournaments.createStatement().endsWith(QStringLiteral(", PRIMARY KEY (\"tournament_id\"));")));
    EXPECT_TRUE(
        db.playerTranslations.createStatement().endsWith(QStringLiteral(", UNIQUE (\"player_id\", \"lang\"));")));
    // The ALTER text reuses the column definition, so an added column gets the same NOT NULL
    // default as a created one.
    EXPECT_EQ(db.styleConfigs.addColumnStatement(db.styleConfigs.opacity),
        QStringLiteral("ALTER TABLE \"style_configs\" ADD COLUMN \"opacity\" REAL NOT NULL DEFAULT 0.75;"));
    // Columns of an alias qualify with the alias name; "excluded" is SQLite's name for the
    // proposed row in an upsert's DO UPDATE.
    EXPECT_EQ(db.players.createAlias(QStringLiteral("excluded"))->playerId.qualified(),
        QStringLiteral("\"excluded\".\"player_id\""));
    EXPECT_EQ(db.players.playerId.qualified(), QStringLiteral("\"players\".\"player_id\""));
}

TEST(SchemaTexts, DescriptorsAndRecordsAgreeOnColumns)
{
    AppDatabase db(QStringLiteral("/nonexistent"));
    // The entity list is compared in this exact order.
    const QStringList expected { "categories", "phrases", "style_configs", "app_settings", "players",
        "player_translations", "player_aliases", "tournaments", "tournament_translations", "tournament_aliases",
        "diagram_categories", "diagrams", "favorites" };
    QStringList names;
    for (const TableInfo* t : db.allSchemaEntities())
        names << t->sqlName();
    EXPECT_EQ(names, expected);
    // The row record's fields must stand in the descriptor's column order under the same names.
    auto check = [](const auto& table, const auto& record) {
        // A default-constructed record is enough here, since only the column names and their order
        // are compared.
        const ColumnMap map = record.toColumns(false);
        ASSERT_EQ(map.size(), table.columns().size()) << table.sqlName().toStdString();
        for (size_t i = 0; i < map.size(); ++i)
            EXPECT_EQ(map[i].name, table.columns()[i]->name()) << table.sqlName().toStdString();
    };
    check(db.categories, Category {});
    check(db.phrases, Phrase {});
    check(db.styleConfigs, StyleConfig {});
    check(db.appSettingsTable, AppSettingsTableData {});
    check(db.players, Player {});
    check(db.playerTranslations, PlayerTranslation {});
    check(db.playerAliases, PlayerAliase {});
    check(db.tournaments, Tournament {});
    check(db.tournamentTranslations, TournamentTranslation {});
    check(db.tournamentAliases, TournamentAliase {});
    check(db.diagramCategories, DiagramCategory {});
    check(db.diagrams, Diagram {});
    check(db.favorites, Favorite {});
    // players and tournaments use text keys and have no id column; columnNamed returns nullptr for
    // an unknown name.
    EXPECT_TRUE(db.players.columnNamed(QStringLiteral("id")) == nullptr);
    EXPECT_TRUE(db.tournaments.columnNamed(QStringLiteral("id")) == nullptr);
}

TEST_F(SchemaTest, NewFileHoldsTablesDefaultsAndVersion)
{
    // The data folder does not exist yet; the first database call below creates the file.
    EXPECT_FALSE(QDir(folder.path() + QStringLiteral("/data")).exists());
    onWorker([](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); });
    const auto schema = zq::test::storedSchema(folder.databaseFileStd());
    ASSERT_EQ(schema.size(), db.allSchemaEntities().size());
    for (const TableInfo* t : db.allSchemaEntities()) {
        QString expected = t->createStatement();
        // The stored schema text lacks IF NOT EXISTS and the trailing semicolon, so the expected
        // statement is trimmed to match it.
        expected.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
        expected.chop(1); // the ";"
        EXPECT_EQ(schema.at(t->sqlName().toStdString()), expected.toStdString());
    }
    // user_version on disk must equal the declared schemaVersion.
    EXPECT_EQ(zq::test::userVersion(folder.databaseFileStd()), AppDatabase::schemaVersion);

    // Rows are ordered by id so they line up with the declared order of seeded targets.
    const auto styles
        = onWorker([](AppDatabase& d) { return d.styleConfigs.select({}, {}, QStringLiteral("\"id\"")); });
    const QStringList& targets = SchemaMigration::newFileStyleTargets();
    ASSERT_EQ(styles.size(), size_t(targets.size()));
    for (size_t i = 0; i < styles.size(); ++i) {
        // Each seeded target is assumed to have defaults; the optional from forKind is
        // dereferenced without a check.
        const zq::StyleDefaults expected = *zq::StyleDefaults::forKind(targets[qsizetype(i)]);
        EXPECT_EQ(styles[i].target, targets[qsizetype(i)]);
        EXPECT_EQ(styles[i].fontFamily, expected.fontFamily);
        EXPECT_EQ(styles[i].fontSize, expected.fontSize);
        EXPECT_EQ(styles[i].color, expected.color);
        EXPECT_EQ(styles[i].opacity, expected.opacity);
    }
    const auto settings
        = onWorker([](AppDatabase& d) { return d.appSettingsTable.select({}, {}, QStringLiteral("\"id\"")); });
    // Settings are seeded in declaration order, each holding its default text.
    const auto& declared = SchemaMigration::newFileSettings();
    ASSERT_EQ(settings.size(), declared.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        EXPECT_EQ(settings[i].key, declared[i].key);
        EXPECT_EQ(settings[i].value, declared[i].defaultText);
    }
}

// Files already on users' disks hold these texts: a declaration that changes one orphans their rows.
TEST(SchemaTexts, NewFileRowsKeepTheTextsStoredFilesHold)
{
    QStringList settings;
    for (const zq::StoredSetting& s : SchemaMigration::newFileSettings())
        settings << s.keyText() + QLatin1Char('=') + s.defaultValue();
    // The seeded settings are exactly these two keys with these stored texts.
    EXPECT_EQ(settings, QStringList({ QStringLiteral("isDarkMode=true"), QStringLiteral("kbLanguage=fr") }));

    QStringList styles;
    for (const QString& target : SchemaMigration::newFileStyleTargets()) {
        const zq::StyleDefaults s = *zq::StyleDefaults::forKind(target);
        // arg on a number drops a zero fraction, so fontSize 44.0 prints as 44.
        styles
            << QStringLiteral("%1 %2 %3 %4 %5").arg(target, s.fontFamily).arg(s.fontSize).arg(s.color).arg(s.opacity);
    }
    // Three targets are seeded, all with the same font, size, color and opacity.
    EXPECT_EQ(styles,
        QStringList({ QStringLiteral("message Roboto 44 #E8E4DD 0.75"), QStringLiteral("timer Roboto 44 #E8E4DD 0.75"),
            QStringLiteral("chrono Roboto 44 #E8E4DD 0.75") }));
}

TEST_F(SchemaTest, ForeignKeysAreEnforcedAndCategoriesAreNot)
{
    const auto fk = onWorker(
        [](AppDatabase& d) { return sql::toInteger(d.connection().scalar(QStringLiteral("PRAGMA foreign_keys"))); });
    EXPECT_EQ(fk, 1);
    onWorker([](AppDatabase& d) {
        d.players.insert(PlayersCompanion { .playerId = "p1", .lastName = "L", .firstName = "F", .fullName = "F L" });
        d.playerAliases.insert(PlayerAliasesCompanion { .playerId = "p1", .alias = "Alias" });
    });
    // Deleting a player that an alias still references must fail.
    EXPECT_FALSE(zq::test::errorOf(db.run([](AppDatabase& d) {
        return d.players.deleteWhere(d.players.playerId, QStringLiteral("p1"));
    })).empty());
    // An alias that points to a player who does not exist must fail.
    EXPECT_FALSE(zq::test::errorOf(db.run([](AppDatabase& d) {
        return d.playerAliases.insert(PlayerAliasesCompanion { .playerId = "nobody", .alias = "x" });
    })).empty());
    // phrases.categoryId has no foreign key, so deleting the category leaves the phrase with a
    // dangling id.
    const auto phrasesLeft = onWorker([](AppDatabase& d) {
        const qint64 cat = d.categories.insert(CategoriesCompanion::insert(QStringLiteral("Cat")));
        d.phrases.insert(PhrasesCompanion::insert(QStringLiteral("hello"), cat));
        d.categories.deleteWhere(d.categories.id, cat);
        return d.phrases.selectWhere(d.phrases.categoryId, cat).size();
    });
    EXPECT_EQ(phrasesLeft, 1u);
}

TEST_F(SchemaTest, UniquenessIsExactAndOnlyWhereDeclared)
{
    // UNIQUE on category names compares case, so "Openings" and "openings" both insert.
    // diagramCategories has no UNIQUE, so the same name goes in twice.
    EXPECT_EQ(zq::test::errorOf(db.run([](AppDatabase& d) {
        d.categories.insert(CategoriesCompanion::insert(QStringLiteral("Openings")));
        d.categories.insert(CategoriesCompanion::insert(QStringLiteral("openings")));
        d.diagramCategories.insert(DiagramCategoriesCompanion::insert(QStringLiteral("Same")));
        d.diagramCategories.insert(DiagramCategoriesCompanion::insert(QStringLiteral("Same")));
    })),
        "");
    // A separate run, after the first one has committed, repeats "Openings" exactly; the error
    // text names UNIQUE.
    const auto error = zq::test::errorOf(
        db.run([](AppDatabase& d) { d.categories.insert(CategoriesCompanion::insert(QStringLiteral("Openings"))); }));
    EXPECT_NE(error.find("UNIQUE"), std::string::npos) << error;
}

TEST_F(SchemaTest, DiagramInsertTakesColumnDefaults)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto diagram = onWorker([](AppDatabase& d) {
        // Only categoryId, title and fen are given; every other column comes from its default.
        const qint64 id = d.diagrams.insert(
            DiagramsCompanion::insert(7, QStringLiteral("Title"), QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1")));
        return *d.diagrams.selectOne(d.diagrams.id, id);
    });
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(diagram.description, QString());
    EXPECT_EQ(diagram.highlights, QStringLiteral("[]"));
    EXPECT_EQ(diagram.arrows, QStringLiteral("[]"));
    // The orientation default of 1 reads back as true.
    EXPECT_TRUE(diagram.orientation);
    EXPECT_FALSE(diagram.isModified);
    EXPECT_EQ(diagram.sortOrder, 0);
    EXPECT_EQ(diagram.builtinId, std::nullopt);
    EXPECT_GE(diagram.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(diagram.createdAt.toSecsSinceEpoch(), after);
}

TEST_F(SchemaTest, StoredValuesReadBackByTheirType)
{
    // The 123 ms fraction tests how a sub-second timestamp is stored.
    const QDateTime withFraction = QDateTime::fromMSecsSinceEpoch(1700000000123);
    const auto rows = onWorker([withFraction](AppDatabase& d) {
        const qint64 id = d.favorites.insert(
            FavoritesCompanion::insert(QStringLiteral("phrase"), QStringLiteral("1"), QStringLiteral("L")));
        // An update with raw where text and a bound id; only createdAt is present.
        d.favorites.update(FavoritesCompanion { .createdAt = withFraction }, QStringLiteral("\"id\" = ?"), { id });
        d.diagrams.insert(DiagramsCompanion::insert(1, QStringLiteral("a"), QStringLiteral("f")));
        d.diagrams.insert(DiagramsCompanion::insert(1, QStringLiteral("b"), QStringLiteral("f")));
        // Another program may store any integer in a truth column; the check only applies to writes.
        d.connection().execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        // The value 2 breaks the 0-or-1 CHECK, so it can only be written while checks are ignored.
        d.connection().execute(QStringLiteral("UPDATE \"diagrams\" SET \"orientation\" = 2 WHERE \"title\" = 'a'"));
        d.connection().execute(QStringLiteral("UPDATE \"diagrams\" SET \"orientation\" = 0 WHERE \"title\" = 'b'"));
        // Checks are switched back on so later writes on this shared connection are validated
        // again.
        d.connection().execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        const auto stored = d.connection().scalar(
            QStringLiteral("SELECT \"created_at\" FROM \"favorites\" WHERE \"id\" = ?"), { id });
        return std::make_tuple(
            *d.favorites.selectOne(d.favorites.id, id), d.diagrams.select({}, {}, QStringLiteral("\"title\"")), stored);
    });
    const auto& [favorite, diagrams, stored] = rows;
    // created_at is stored as whole seconds, so the 123 ms are dropped.
    EXPECT_EQ(sql::toInteger(stored), 1700000000);
    EXPECT_EQ(favorite.createdAt, QDateTime::fromSecsSinceEpoch(1700000000));
    // The timestamp reads back in local time.
    EXPECT_EQ(favorite.createdAt.timeSpec(), Qt::LocalTime);
    // Sorted by title, "a" holds 2 and reads as true, and "b" holds 0 and reads as false.
    EXPECT_TRUE(diagrams.at(0).orientation);
    EXPECT_FALSE(diagrams.at(1).orientation);
}

} // namespace
