/*
 * Checks how the knowledge base import service loads shipped player and tournament facts and
 * per-language texts into the database at start, using the KbImportTest fixture's helpers
 * (importAtStart, setting, column, writeAsset, onWorker). The service compares four stored
 * versions with the shipped ones: player facts, player translations, tournament facts and
 * tournament translations. In these tests a changed facts version re-imports the facts, a changed
 * translations version purges shipped texts and re-imports the start language, and unchanged
 * versions write nothing. Other tests pin how JSON fields are normalised, show that a bad file or
 * a failing insert rolls the whole file back and leaves the version so the next start retries, and
 * show that rows flagged custom survive every purge.
 */
#include "kb_fixture.h"

using zq::KnowledgeBaseImportService;
using zq::test::KbImportTest;
using Set = std::set<QString>;

namespace {

// Lists "player_id:lang" only for translations of non-custom players, so a custom player's texts
// never show up in the comparisons that use this query.
const QString kShippedTexts = QStringLiteral("SELECT t.player_id || ':' || t.lang FROM player_translations t JOIN "
                                             "players p USING (player_id) WHERE NOT p.is_custom");

// On an empty base every version reads "was none", so both facts imports and both translation
// purges run; withoutTimes replaces the timings with N. Afterwards the four settings hold 7, 8, 3
// and 3, and the start language ru has texts for all three players and both tournaments.
TEST_F(KbImportTest, FirstStartImportsEverythingAndWritesTheFourVersions)
{
    zq::test::LogCapture log;
    importAtStart();

    EXPECT_EQ(withoutTimes(log.lines()),
        (QStringList { "[KnowledgeBase] Player facts v7 (was none) — importing...",
            "[KnowledgeBase] Player import done: 3 players in Nms",
            "[KnowledgeBase] Player translations v8 (was none) — purging stale translations...",
            "[KnowledgeBase] Player translations purged — will re-import on demand.",
            "[KnowledgeBase] Tournament facts v3 (was none) — importing...",
            "[KnowledgeBase] Tournament import done: 2 tournaments in Nms",
            "[KnowledgeBase] Tournament translations v3 (was none) — purging stale translations...",
            "[KnowledgeBase] Tournament translations purged — will re-import on demand." }));
    EXPECT_EQ(setting("playerFactsVersion"), QStringLiteral("7"));
    EXPECT_EQ(setting("playerTranslationsVersion"), QStringLiteral("8"));
    EXPECT_EQ(setting("tournamentFactsVersion"), QStringLiteral("3"));
    EXPECT_EQ(setting("tournamentTranslationsVersion"), QStringLiteral("3"));
    EXPECT_EQ(column(kShippedTexts), (Set { "lasker_emanuel:ru", "polgar_judit:ru", "steinitz_wilhelm:ru" }));
    EXPECT_EQ(column("SELECT tournament_id || ':' || lang FROM tournament_translations"),
        (Set { "wcc_1886:ru", "wcc_1894:ru" }));
    // Tags are stored as a single comma-joined text, not as separate rows.
    EXPECT_EQ(column("SELECT tags FROM player_translations WHERE player_id = 'steinitz_wilhelm'"),
        (Set { "классика,шахматы" }));
}

// A second start with every stored version equal to the shipped one must log nothing and must
// leave the fixture's change count where the first start left it.
TEST_F(KbImportTest, UnchangedVersionsOnlyRead)
{
    importAtStart();
    const int changes = totalChanges();
    zq::test::LogCapture log;
    importAtStart();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_EQ(totalChanges(), changes);
}

TEST_F(KbImportTest, ANewTextVersionAloneReplacesShippedTextsAndKeepsCustomOnes)
{
    importAtStart();
    // Imports en first so that the purge has shipped en texts to remove.
    zq::test::await(KnowledgeBaseImportService(db, root()).importLanguage(QStringLiteral("en")));
    ASSERT_EQ(column(kShippedTexts).count("lasker_emanuel:en"), 1u);
    onWorker([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(d, QStringLiteral("mine"), QStringLiteral("Ana Mine"), {}, true);
        d.playerDao.upsertTranslation(
            { .playerId = QStringLiteral("mine"), .lang = QStringLiteral("en"), .bio = QStringLiteral("x") });
    });
    // Only this version is set below the shipped 8, so only the player translations path may run.
    setSetting("playerTranslationsVersion", "7");

    zq::test::LogCapture log;
    importAtStart();
    EXPECT_EQ(withoutTimes(log.lines()),
        (QStringList { "[KnowledgeBase] Player translations v8 (was 7) — purging stale translations...",
            "[KnowledgeBase] Player translations purged — will re-import on demand." }));
    // The shipped en texts are gone and ru is back, because only the start language is re-imported
    // after a purge.
    EXPECT_EQ(column(kShippedTexts), (Set { "lasker_emanuel:ru", "polgar_judit:ru", "steinitz_wilhelm:ru" }));
    // The custom player's en text is not touched by the purge.
    EXPECT_EQ(column("SELECT player_id || ':' || lang FROM player_translations WHERE player_id = 'mine'"),
        (Set { "mine:en" }));
    // Tournament texts, including en, are kept because their own version did not change.
    EXPECT_EQ(column("SELECT tournament_id || ':' || lang FROM tournament_translations"),
        (Set { "wcc_1886:ru", "wcc_1894:ru", "wcc_1894:en" }));
}

// importLanguage logs an import for both tables when the language is new. A second call for the
// same language logs nothing, so each language is imported once.
TEST_F(KbImportTest, ALanguageChangeImportsThatLanguageOnce)
{
    importAtStart();
    zq::test::LogCapture log;
    zq::test::await(KnowledgeBaseImportService(db, root()).importLanguage(QStringLiteral("en")));
    EXPECT_EQ(withoutTimes(log.lines()),
        (QStringList { "[KnowledgeBase] Importing player translations for en...",
            "[KnowledgeBase] Player en translations imported in Nms",
            "[KnowledgeBase] Importing tournament translations for en...",
            "[KnowledgeBase] Tournament en translations imported in Nms" }));
    log.clear();
    zq::test::await(KnowledgeBaseImportService(db, root()).importLanguage(QStringLiteral("en")));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(KbImportTest, EntriesOfTheWrongTypeOrNamingNoPlayerAreSkipped)
{
    // Replaces the ru player texts with three entries: an id that names no player, a bio of number
    // type, and a valid entry. Steinitz has no entry at all.
    writeAsset("ru/players.json", R"([
        {"id": "nobody", "bio": "Никто."},
        {"id": "lasker_emanuel", "bio": 7},
        {"id": "polgar_judit", "bio": "Юдит."}])");
    zq::test::LogCapture log;
    importAtStart();
    QStringList skips;
    for (const QString& line : log.lines())
        if (line.startsWith("[KnowledgeBase] Skipping translation for "))
            skips << line.section(':', 0, 0);
    EXPECT_EQ(skips,
        (QStringList { "[KnowledgeBase] Skipping translation for nobody",
            "[KnowledgeBase] Skipping translation for lasker_emanuel" }));
    // Only the valid entry is stored, and the bad ones do not make the import fail.
    EXPECT_EQ(column(kShippedTexts), (Set { "polgar_judit:ru" }));
}

// One facts file covers several field forms at once. Each row pairs a query with its expected set,
// and SCOPED_TRACE names the row that fails.
TEST_F(KbImportTest, FieldForms)
{
    writeAsset("_shared/players_facts.json", R"([
        {"id": "a", "lastName": "A", "titles": ["GM", "", " World Champion "], "worldChampion": "true",
         "aliases": ["  Alpha ", "alpha", "Alpha", 1924, null, ""]},
        {"id": "b", "fullName": "Bee Bee", "titles": "GM", "worldChampion": true, "aliases": ["Bee Bee", " Bee Bee "],
         "wikipediaUrls": {"fr": "Bé", "en": "Bee"}},
        {"id": "c", "fullName": "First", "aliases": ["one"]},
        {"id": "c", "fullName": "Second", "aliases": ["two"], "birthYear": null, "deathYear": 1950}
    ])");
    importAtStart();
    struct Row {
        const char* name;
        QString sql;
        Set expected;
    };
    // Traced for player a: the titles "GM", "" and " World Champion " are trimmed, the empty one
    // is dropped, and the rest are joined as "GM,World Champion". The aliases "  Alpha ", "alpha",
    // "Alpha", 1924, null and "" become Alpha|alpha|1924|null, because the match is case-sensitive
    // and null is kept as text. For c the second object replaces the first: its full name comes
    // first among the aliases, and the null birthYear reads back as 0.
    const Row rows[] = {
        { "titles joined, blanks trimmed, empties dropped", "SELECT titles FROM players WHERE player_id = 'a'",
            { "GM,World Champion" } },
        { "titles as a text", "SELECT '[' || titles || ']' FROM players WHERE player_id = 'b'", { "[]" } },
        { "worldChampion only for JSON true", "SELECT player_id FROM players WHERE world_champion", { "b" } },
        { "aliases trimmed, exact repeats dropped, numbers and null as text",
            "SELECT group_concat(alias, '|') FROM (SELECT alias FROM player_aliases WHERE player_id = 'a' ORDER BY id)",
            { "Alpha|alpha|1924|null" } },
        { "no fullName: empty name, no name alias", "SELECT '[' || full_name || ']' FROM players WHERE player_id = 'a'",
            { "[]" } },
        { "an alias equal to the full name stored once",
            "SELECT group_concat(alias, '|') FROM player_aliases WHERE player_id = 'b'", { "Bee Bee" } },
        { "titles kept compact in stored order", "SELECT wikipedia_urls FROM players WHERE player_id = 'b'",
            { R"({"fr":"Bé","en":"Bee"})" } },
        { "the same id twice: the second wins",
            "SELECT full_name || '/' || birth_year || '/' || death_year FROM players WHERE player_id = 'c'",
            { "Second/0/1950" } },
        { "and its aliases replace the first's",
            "SELECT group_concat(alias, '|') FROM (SELECT alias FROM player_aliases WHERE player_id = 'c' ORDER BY id)",
            { "Second|two" } },
        { "no wikipediaUrls object: NULL", "SELECT player_id FROM players WHERE wikipedia_urls IS NULL", { "a", "c" } },
    };
    // Every row is checked even after a failure, so one run reports all the forms that break.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(column(row.sql), row.expected);
    }
}

// For each broken or missing facts file, a fresh database at facts version 6 must throw, log only
// the start line, and keep its players, alias and version 6. Then the good file is written back
// and the same call must import everything, so the failed start left nothing that blocks a retry.
TEST_F(KbImportTest, ABadFactsFileChangesNothingAndTheNextStartRetries)
{
    // The first two objects are valid, so each fault sits mid-file: a partial import would already
    // have stored x1 and x2.
    const QByteArray third = R"([{"id": "x1"}, {"id": "x2"}, )";
    struct Row {
        const char* name;
        std::optional<QByteArray> file;
    };
    const Row rows[] = {
        { "a text birthYear in the third object", third + R"({"id": "x3", "birthYear": "1900"}])" },
        { "a birthYear with a fraction", third + R"({"id": "x3", "birthYear": 1900.5}])" },
        { "a number as lastName", third + R"({"id": "x3", "lastName": 5}])" },
        { "an id that is not a text", third + R"({"id": 3}])" },
        { "an element that is not an object", third + R"(7])" },
        { "truncated", third + R"({"id": "x3")" },
        { "not JSON", "players" },
        { "a top level that is not an array", R"({"id": "x1"})" },
        { "missing", std::nullopt },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own folder and database, so rows do not share state; only the asset
        // file is rewritten each time.
        zq::test::TempSupportFolder own;
        zq::db::AppDatabase fresh(own.path());
        // A shipped base of an older version, and one custom player.
        zq::test::result(fresh.run([](zq::db::AppDatabase& d) {
            zq::test::addPlayer(d, QStringLiteral("old"), QStringLiteral("Old One"), { QStringLiteral("old") });
            zq::test::addPlayer(d, QStringLiteral("mine"), QStringLiteral("Ana Mine"), {}, true);
            d.settingsDao.setValue(QStringLiteral("playerFactsVersion"), QStringLiteral("6"));
        }));
        if (row.file)
            writeAsset("_shared/players_facts.json", *row.file);
        else
            removeAsset("_shared/players_facts.json");

        zq::test::LogCapture log;
        // importIfEmpty with "ru" runs the same start path that the shared fixture reaches through
        // importAtStart.
        EXPECT_ANY_THROW(zq::test::await(KnowledgeBaseImportService(fresh, root()).importIfEmpty("ru")));
        EXPECT_EQ(log.lines(), (QStringList { "[KnowledgeBase] Player facts v7 (was 6) — importing..." }));
        auto read = [&](const QString& sql) {
            return zq::test::result(fresh.run([sql](zq::db::AppDatabase& d) { return zq::test::columnSet(d, sql); }));
        };
        // The custom player and the older shipped player both remain, which shows nothing was
        // deleted before the failure.
        EXPECT_EQ(read("SELECT player_id FROM players"), (Set { "mine", "old" }));
        EXPECT_EQ(read("SELECT alias FROM player_aliases"), (Set { "old" }));
        EXPECT_EQ(read("SELECT key || '=' || value FROM app_settings WHERE key LIKE '%Version'"),
            (Set { "playerFactsVersion=6" }));

        writeAsset("_shared/players_facts.json", zq::test::kPlayersFacts);
        zq::test::await(KnowledgeBaseImportService(fresh, root()).importIfEmpty("ru"));
        EXPECT_EQ(read("SELECT player_id FROM players"),
            (Set { "lasker_emanuel", "mine", "polgar_judit", "steinitz_wilhelm" }));
        // The retry also imports both tournaments, so the player failure did not mark the
        // tournament work as done.
        EXPECT_EQ(read("SELECT count(*) FROM tournaments"), (Set { "2" }));
    }
}

// The trigger aborts the insert of one shipped player partway through the players file. The test
// expects zero players and no facts version, so the file's inserts and its version are committed
// together or not at all. Once the trigger is dropped, the next start imports all three players.
TEST_F(KbImportTest, AStoreFailureMidFileRollsTheFileBack)
{
    exec("CREATE TRIGGER refuse BEFORE INSERT ON players WHEN NEW.player_id = 'lasker_emanuel' "
         "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    EXPECT_ANY_THROW(importAtStart());
    EXPECT_EQ(column("SELECT count(*) FROM players"), (Set { "0" }));
    EXPECT_FALSE(setting("playerFactsVersion"));
    exec("DROP TRIGGER refuse");
    importAtStart();
    EXPECT_EQ(column("SELECT count(*) FROM players"), (Set { "3" }));
}

// Once the transaction is gone, any further insert would run outside it and stay in the table. The
// empty set shows the import stopped at the error instead of writing on, and the start after the
// trigger is dropped imports all three texts.
TEST_F(KbImportTest, ATextFileWhoseTransactionIsGoneStopsInsteadOfWritingOn)
{
    // RAISE(ROLLBACK) ends the whole transaction with a constraint error.
    exec("CREATE TRIGGER gone BEFORE INSERT ON player_translations WHEN NEW.player_id = 'lasker_emanuel' "
         "BEGIN SELECT RAISE(ROLLBACK, 'transaction gone'); END");
    EXPECT_ANY_THROW(importAtStart());
    EXPECT_EQ(column(kShippedTexts), Set {});
    exec("DROP TRIGGER gone");
    importAtStart();
    EXPECT_EQ(column(kShippedTexts).size(), 3u);
}

// A custom player whose id is also in the shipped facts is taken over. is_custom becomes 0, its
// aliases become those from the facts, and the user's ru bio is replaced by the shipped one, so
// the shipped player never ends up without texts.
TEST_F(KbImportTest, ACustomRowTakenOverByTheFactsLeavesNoShippedPlayerWithoutTexts)
{
    onWorker([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(d, QStringLiteral("lasker_emanuel"), QStringLiteral("Emanuel Lasker"),
            { QStringLiteral("e. lasker") }, true);
        d.playerDao.upsertTranslation({ .playerId = QStringLiteral("lasker_emanuel"),
            .lang = QStringLiteral("ru"),
            .bio = QStringLiteral("Мой текст.") });
    });
    importAtStart();
    EXPECT_EQ(column("SELECT is_custom FROM players WHERE player_id = 'lasker_emanuel'"), (Set { "0" }));
    EXPECT_EQ(column("SELECT alias FROM player_aliases WHERE player_id = 'lasker_emanuel'"),
        (Set { "Emanuel Lasker", "Lasker" }));
    EXPECT_EQ(column(kShippedTexts), (Set { "lasker_emanuel:ru", "polgar_judit:ru", "steinitz_wilhelm:ru" }));
    EXPECT_EQ(column("SELECT bio FROM player_translations WHERE player_id = 'lasker_emanuel'"),
        (Set { "Второй чемпион мира." }));
}

// Simulates a run killed after the facts committed but before the texts did. The facts version
// reaches 7 while the translations version stays current, so the taken-over Lasker is shipped and
// has no texts. The next start must still import its ru text, even though no version differs.
TEST_F(KbImportTest, TextsCutOffAfterATakeOverAreImportedAtTheNextStart)
{
    importAtStart();
    // The user's own Lasker, whose id the next facts file takes over; the texts' version stays current.
    exec("DELETE FROM player_aliases WHERE player_id = 'lasker_emanuel'");
    exec("DELETE FROM player_translations WHERE player_id = 'lasker_emanuel'");
    exec("DELETE FROM players WHERE player_id = 'lasker_emanuel'");
    onWorker([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(d, QStringLiteral("lasker_emanuel"), QStringLiteral("Emanuel Lasker"), {}, true);
        d.playerDao.upsertTranslation({ .playerId = QStringLiteral("lasker_emanuel"),
            .lang = QStringLiteral("ru"),
            .bio = QStringLiteral("Мой текст.") });
    });
    // Set to 6 so the facts import runs again and takes over the custom Lasker.
    setSetting("playerFactsVersion", "6");
    // The program is killed after the facts: the texts' transaction never commits.
    exec("CREATE TRIGGER killed BEFORE INSERT ON player_translations BEGIN SELECT RAISE(ROLLBACK, 'killed'); END");
    EXPECT_ANY_THROW(importAtStart());
    // The facts commit before the texts fail, which shows they are separate transactions.
    ASSERT_EQ(setting("playerFactsVersion"), QStringLiteral("7"));
    exec("DROP TRIGGER killed");

    importAtStart();
    EXPECT_EQ(column(kShippedTexts), (Set { "lasker_emanuel:ru", "polgar_judit:ru", "steinitz_wilhelm:ru" }));
    EXPECT_EQ(column("SELECT bio FROM player_translations WHERE player_id = 'lasker_emanuel'"),
        (Set { "Второй чемпион мира." }));
}

// Resets each of the four versions to 0 in turn so that every purge path runs once. After each
// start the custom player's alias and both texts, and the custom tournament's alias and both
// texts, must still be there.
TEST_F(KbImportTest, CustomRowsSurviveEveryPurge)
{
    importAtStart();
    onWorker([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(
            d, QStringLiteral("mine"), QStringLiteral("Ana Mine"), { QStringLiteral("ana mine") }, true);
        zq::test::addTournament(
            d, QStringLiteral("my_cup"), QStringLiteral("cup"), 2020, { QStringLiteral("my cup") }, true);
        for (const char* lang : { "ru", "de" }) {
            d.playerDao.upsertTranslation({ .playerId = QStringLiteral("mine"), .lang = QString::fromLatin1(lang) });
            d.tournamentDao.upsertTranslation(
                { .tournamentId = QStringLiteral("my_cup"), .lang = QString::fromLatin1(lang) });
        }
    });
    for (const char* key : { "playerFactsVersion", "playerTranslationsVersion", "tournamentFactsVersion",
             "tournamentTranslationsVersion" }) {
        SCOPED_TRACE(key);
        setSetting(key, "0");
        importAtStart();
        EXPECT_EQ(column("SELECT alias FROM player_aliases WHERE player_id = 'mine'"), (Set { "ana mine" }));
        EXPECT_EQ(column("SELECT lang FROM player_translations WHERE player_id = 'mine'"), (Set { "de", "ru" }));
        EXPECT_EQ(column("SELECT alias FROM tournament_aliases WHERE tournament_id = 'my_cup'"), (Set { "my cup" }));
        EXPECT_EQ(
            column("SELECT lang FROM tournament_translations WHERE tournament_id = 'my_cup'"), (Set { "de", "ru" }));
        // Four players: the three shipped ones plus the custom one.
        EXPECT_EQ(column("SELECT count(*) FROM players"), (Set { "4" }));
    }
}

} // namespace
