/*
 * Checks PlayerDao: fuzzy alias search with its ranking, limits and statement count, and exact
 * name lookup with Unicode case folding. It also covers the unicode_lower SQL function, the purge
 * of bundled players and translations that spares custom players, and the upserts and validation
 * of writes. Rows are added with addPlayer and read back through the DAO or through columnSet
 * queries, inside onWorker or a run on a database of the test's own. Expected search lists are in
 * rank order, so both what is found and its order are checked.
 */
#include "db_test_support.h"
#include "kb_test_rows.h"

#include "core/database/invalid_data_error.h"

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::addPlayer;
using zq::test::columnSet;
using zq::test::result;

namespace {

class PlayerDaoTest : public zq::test::DatabaseTest {
protected:
    // Answers the playerIds from searchByAlias in the order it returns them, best first.
    QStringList search(const QString& query)
    {
        return onWorker([query](AppDatabase& d) {
            QStringList ids;
            for (const Player& p : d.playerDao.searchByAlias(query))
                ids << p.playerId;
            return ids;
        });
    }
};

// U+1D538 (a letter outside the BMP: two UTF-16 units, no lower-case form).
const QString kWideA = QString::fromUtf8("\xF0\x9D\x94\xB8");

TEST_F(PlayerDaoTest, AliasSearchRanksDedupsAndKeepsTheWildcardQuirks)
{
    onWorker([](AppDatabase& d) {
        addPlayer(d, "tolvek", "Mira Tolvek", { "Mira Tolvek", "Tolvek, Mira", "Tolvek" });
        addPlayer(d, "tolvec", "Mira Tolvec", { "Mira Tolvec" });
        addPlayer(d, "mira", "Mira Solo", { "Mira" });
        addPlayer(d, "tall", "Ann Tall", { "Tall" });
        addPlayer(d, "wide", "Wide Letter", { "xa" + kWideA + "y" });
        // This player has no alias rows, so alias search cannot find it.
        addPlayer(d, "noalias", "No Alias");
        // As the player dialog stores them: lower case, in the script they were typed in.
        addPlayer(d, "ushenina", "Анна Ушенина", { "анна ушенина", "ушенина анна" });
        addPlayer(d, "brunn", "Éléonore Brünn", { "éléonore brünn" });
    });
    struct Case {
        const char* name;
        QString query;
        QStringList expected; // best first
    };
    const std::vector<Case> cases {
        // "tolvek" equals one alias (1.0); "tolvec" is one substitution away (1 - 1/6), found by the "to" query.
        { "exact alias first, near spelling after, each player once", "tolvek", { "tolvek", "tolvec" } },
        { "ASCII case of the query does not matter", "TOLVEK", { "tolvek", "tolvec" } },
        // (1 + 1) / 2, (1 + 5/6) / 2 and "Mira" alone (1 + 0) / 2 = 0.5, which passes.
        { "two words", "mira tolvek", { "tolvek", "tolvec", "mira" } },
        // "tak" against "Tall": distance 2 over 4 units is exactly 0.5.
        { "score of exactly one half passes", "tak", { "tall" } },
        // The wildcard stays in the ranked text: "%tak" against "tall" drops to 0.25.
        { "wildcards are fetched bare but ranked as typed", "%tak", {} },
        { "wildcards around a found word lower but keep it", "%tolvek_", { "tolvek", "tolvec" } },
        { "wildcards only", "%_%", {} },
        { "blanks only", "   ", {} },
        { "nothing alike", "qqqq", {} },
        // The second query's two units would end inside the surrogate pair; the whole letter is kept.
        { "prefix cut keeps a surrogate pair whole", "a" + kWideA + "z", { "wide" } },
        { "Cyrillic, capitalised against a lower-case alias", QString::fromUtf8("Ушенина"), { "ushenina" } },
        { "Cyrillic, misspelt", QString::fromUtf8("Ушенена"), { "ushenina" } },
        { "Cyrillic found by its transliteration", "ushenina", { "ushenina" } },
        { "accents left out", "Eleonore", { "brunn" } },
        { "accented capitals", QString::fromUtf8("BRÜNN"), { "brunn" } },
    };
    // Every query runs against the same eight players, and comparing lists checks the ranking as
    // well as the matches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.query), c.expected);
    }
}

TEST_F(PlayerDaoTest, AliasSearchRunsAtMostThreeStatementsAndNoneForWildcardsOnly)
{
    onWorker([](AppDatabase& d) { addPlayer(d, "tolvek", "Mira Tolvek", { "Mira Tolvek", "Tolvek" }); });
    const auto counts = onWorker([](AppDatabase& d) {
        std::vector<int> out;
        for (const char* q : { "%_", "tolvek", "zzzz" }) {
            // A new counter for each query counts only the statements that search runs.
            zq::test::StatementCounter counter(d);
            d.playerDao.searchByAliasUnindexed(QString::fromUtf8(q));
            out.push_back(counter.count());
        }
        return out;
    });
    // Found: two candidate queries and the row query; nothing ranked: no row query.
    EXPECT_EQ(counts, (std::vector<int> { 0, 3, 2 }));
}

TEST_F(PlayerDaoTest, SixtyContainingAliasesStopTheSecondCandidateQuery)
{
    struct Case {
        const char* name;
        int containing;
        QStringList expected;
    };
    // With 59 aliases containing "abcd" the second candidate query still runs and finds "near". At
    // 60 it is skipped and "near" is not found.
    for (const Case& c : { Case { "59 rows: the second query runs", 59, { "main", "near" } },
             Case { "60 rows: no second query", 60, { "main" } } }) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and database, so the 59 aliases of the first case are not
        // there when the 60 are added.
        zq::test::TempSupportFolder own;
        AppDatabase local { own.path() };
        const auto [ids, statements] = result(local.run([n = c.containing](AppDatabase& d) {
            QStringList aliases;
            for (int i = 0; i < n; ++i)
                aliases << QStringLiteral("abcd %1").arg(i);
            addPlayer(d, "main", "Main Player", aliases);
            addPlayer(d, "near", "Near Player", { "abce" }); // shares only "ab" with the query
            // The counter is created after the inserts so only the search's statements are
            // counted.
            zq::test::StatementCounter counter(d);
            QStringList ids;
            for (const Player& p : d.playerDao.searchByAliasUnindexed(QStringLiteral("abcd")))
                ids << p.playerId;
            return std::make_pair(ids, counter.count());
        }));
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(statements, c.containing < 60 ? 3 : 2);
    }
}

TEST_F(PlayerDaoTest, AliasSearchAnswersAtMostTwentyPlayers)
{
    const auto found = onWorker([](AppDatabase& d) {
        for (int i = 0; i < 25; ++i)
            addPlayer(
                d, QStringLiteral("p%1").arg(i), QStringLiteral("Ivan Petrov%1").arg(i), { QStringLiteral("Petrov") });
        // All 25 players match "Petrov" equally, yet only 20 come back.
        return d.playerDao.searchByAlias(QStringLiteral("petrov"));
    });
    EXPECT_EQ(found.size(), 20u);
}

TEST_F(PlayerDaoTest, ExactNameLookupFoldsFullUnicodeCaseOnBothSides)
{
    onWorker([](AppDatabase& d) {
        addPlayer(d, "tolvek", "Mira Tolvek");
        addPlayer(d, "duval", QString::fromUtf8("Émile Duval"));
        addPlayer(d, "lansky", QString::fromUtf8("Борис Ланский"));
        addPlayer(d, "marc", "Jean Marc", { QString::fromUtf8("Élodie M."), "JM" });
    });
    struct Case {
        const char* name;
        QString query;
        std::optional<QString> expected;
    };
    // Leading and trailing blanks, tabs included, are dropped, and case is folded for accented and
    // Cyrillic letters too, yet "Émile" and "Emile" stay different. An alias is tried when no full
    // name matches.
    const std::vector<Case> cases {
        { "blanks and ASCII case", "  mira TOLVEK \t", "tolvek" },
        { "stored accented capital, given exactly", QString::fromUtf8("Émile Duval"), "duval" },
        { "accented capital given in lower case", QString::fromUtf8("émile duval"), "duval" },
        { "all capitals", QString::fromUtf8("ÉMILE DUVAL"), "duval" },
        { "Cyrillic", QString::fromUtf8("БОРИС ЛАНСКИЙ"), "lansky" },
        { "alias when no full name matches", QString::fromUtf8("élodie m."), "marc" },
        { "short alias", "jm", "marc" },
        { "accents are not folded away", "Emile Duval", std::nullopt },
        { "blanks only", "   ", std::nullopt },
        { "unknown", "Nobody", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = onWorker([q = c.query](AppDatabase& d) { return d.playerDao.getPlayerByExactName(q); });
        EXPECT_EQ(found ? std::optional<QString>(found->playerId) : std::nullopt, c.expected);
    }
    // A query of blanks only answers nothing without running any statement.
    EXPECT_EQ(onWorker([](AppDatabase& d) {
        zq::test::StatementCounter counter(d);
        d.playerDao.getPlayerByExactName(QStringLiteral(" \n "));
        return counter.count();
    }),
        0);
}

TEST_F(PlayerDaoTest, UnicodeLowerFunctionIsAvailableToStatements)
{
    const auto values = onWorker([](AppDatabase& d) {
        auto lower = [&](const SqlValue& v) {
            // unicode_lower is registered on the connection, so plain SQL can call it with any
            // value.
            return d.connection().scalar(QStringLiteral("SELECT unicode_lower(?)"), { v });
        };
        // Three inputs: mixed-case text with accented and Greek letters, NULL, and an integer.
        return std::make_tuple(lower(QString::fromUtf8("ÉLAN Ωmega")), lower(SqlValue()), lower(qint64(42)));
    });
    EXPECT_EQ(std::get<0>(values), SqlValue(QString::fromUtf8("élan ωmega")));
    EXPECT_TRUE(isNull(std::get<1>(values)));
    // NULL stays NULL, and the integer comes back as the text "42".
    EXPECT_EQ(std::get<2>(values), SqlValue(QStringLiteral("42")));
}

void seedShippedAndCustomPlayers(AppDatabase& d)
{
    // s1 and s2 are shipped players; c1, added with the last argument true, is custom.
    addPlayer(d, "s1", "Shipped One", { "S One", "First" });
    addPlayer(d, "s2", "Shipped Two", { "S Two" });
    addPlayer(d, "c1", "Custom One", { "C One" }, true);
    // Each player gets "en" and "fr" translations, six in all, and c1 gets an extra "de" with no
    // bio.
    for (const char* id : { "s1", "s2", "c1" })
        for (const char* lang : { "en", "fr" })
            d.playerDao.upsertTranslation(
                { .playerId = QString::fromUtf8(id), .lang = QString::fromUtf8(lang), .bio = QStringLiteral("bio") });
    d.playerDao.upsertTranslation({ .playerId = "c1", .lang = "de" });
}

TEST_F(PlayerDaoTest, PurgeOfShippedRowsKeepsCustomPlayersAndTheirChildren)
{
    struct Case {
        const char* name;
        bool withCustom;
        std::set<QString> players, aliases, translations;
    };
    const std::vector<Case> cases {
        { "with a custom player", true, { "c1" }, { "C One" }, { "c1:de", "c1:en", "c1:fr" } },
        { "shipped only: all three tables empty", false, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so the first case's rows do not reach the second.
        zq::test::TempSupportFolder own;
        AppDatabase local { own.path() };
        const auto [players, aliases, translations] = result(local.run([withCustom = c.withCustom](AppDatabase& d) {
            if (withCustom) {
                seedShippedAndCustomPlayers(d);
            } else {
                addPlayer(d, "s1", "Shipped One", { "S One" });
                d.playerDao.upsertTranslation({ .playerId = "s1", .lang = "en" });
            }
            // Removes shipped players together with their aliases and translations; c1's alias and
            // its three translations remain.
            d.playerDao.deleteBundledPlayers();
            return std::make_tuple(columnSet(d, "SELECT player_id FROM players"),
                columnSet(d, "SELECT alias FROM player_aliases"),
                columnSet(d, "SELECT player_id || ':' || lang FROM player_translations"));
        }));
        EXPECT_EQ(players, c.players);
        EXPECT_EQ(aliases, c.aliases);
        EXPECT_EQ(translations, c.translations);
    }
}

TEST_F(PlayerDaoTest, TranslationPurgeAndShippedTranslationTest)
{
    const auto [hasEn, hasDe, hasXx, purged, again, left, hasEnAfter, players] = onWorker([](AppDatabase& d) {
        seedShippedAndCustomPlayers(d);
        const auto& dao = d.playerDao;
        const bool en = dao.hasBundledTranslationsForLang("en");
        // "de" exists only for the custom c1, so it counts as no shipped translation; "xx" has no
        // rows at all.
        const bool de = dao.hasBundledTranslationsForLang("de");
        const bool xx = dao.hasBundledTranslationsForLang("xx");
        // 4 is s1 and s2 each with "en" and "fr"; the second call finds none left.
        const int purged = dao.deleteBundledTranslations();
        const int again = dao.deleteBundledTranslations();
        // countPlayers stays at 3 because only translations are removed.
        return std::make_tuple(en, de, xx, purged, again,
            columnSet(d, "SELECT player_id || ':' || lang FROM player_translations"),
            dao.hasBundledTranslationsForLang("en"), dao.countPlayers());
    });
    EXPECT_TRUE(hasEn);
    EXPECT_FALSE(hasDe); // only the custom player has German
    EXPECT_FALSE(hasXx);
    EXPECT_EQ(purged, 4);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(left, (std::set<QString> { "c1:de", "c1:en", "c1:fr" }));
    EXPECT_FALSE(hasEnAfter);
    EXPECT_EQ(players, 3);
}

TEST_F(PlayerDaoTest, UpsertsUpdateInPlaceWithExactlyThePresentSlots)
{
    const auto [player, count, translation, translations] = onWorker([](AppDatabase& d) {
        const auto& dao = d.playerDao;
        dao.upsertPlayer({ .playerId = "p",
            .lastName = "Tolvek",
            .firstName = "Mira",
            .fullName = "Mira Tolvek",
            .peakRating = 2700,
            .wikipediaUrls = QStringLiteral("{\"en\":\"x\"}"),
            .gender = QStringLiteral("f") });
        // Same playerId, so this updates the one row. wikipediaUrls and gender are left out and
        // keep their first values.
        dao.upsertPlayer({ .playerId = "p",
            .lastName = "Tolvek",
            .firstName = "Mira",
            .fullName = "Mira Tolvek-Ray",
            .peakRating = 2750 });
        dao.upsertTranslation({ .playerId = "p",
            .lang = "en",
            .bio = QStringLiteral("first"),
            .style = QStringLiteral("sharp"),
            .tags = "a" });
        // Sets bio and leaves style and tags out, so they keep "sharp" and "a". contributions is
        // given as nullopt and reads back as nullopt.
        dao.upsertTranslation(
            { .playerId = "p", .lang = "en", .bio = QStringLiteral("second"), .contributions = std::nullopt });
        // One translation id means the second upsert updated in place.
        return std::make_tuple(*dao.getPlayer("p"), dao.countPlayers(), *dao.getTranslation("p", "en"),
            columnSet(d, "SELECT id FROM player_translations").size());
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(player.fullName, QStringLiteral("Mira Tolvek-Ray"));
    EXPECT_EQ(player.peakRating, 2750);
    EXPECT_EQ(player.wikipediaUrls, QStringLiteral("{\"en\":\"x\"}"));
    EXPECT_EQ(player.gender, QStringLiteral("f"));
    EXPECT_EQ(translations, 1u);
    EXPECT_EQ(translation.bio, QStringLiteral("second"));
    EXPECT_EQ(translation.style, QStringLiteral("sharp"));
    EXPECT_EQ(translation.contributions, std::nullopt);
    EXPECT_EQ(translation.tags, QStringLiteral("a"));
}

TEST_F(PlayerDaoTest, BadWritesFailAndWriteNothing)
{
    onWorker([](AppDatabase& d) { addPlayer(d, "p", "Mira Tolvek"); });
    EXPECT_THROW(onWorker([](AppDatabase& d) {
        // A translation without lang is refused.
        d.playerDao.upsertTranslation({ .playerId = "p", .bio = QStringLiteral("x") });
    }),
        InvalidDataError);
    // So is one without playerId.
    EXPECT_THROW(onWorker([](AppDatabase& d) { d.playerDao.upsertTranslation({ .lang = "en" }); }), InvalidDataError);
    EXPECT_THROW(onWorker([](AppDatabase& d) { d.playerDao.insertAlias({ .playerId = "ghost", .alias = "Ghost" }); }),
        std::exception); // foreign key
    // Only playerId and fullName are given, so the player is refused and no row q is written.
    EXPECT_THROW(onWorker([](AppDatabase& d) { d.playerDao.upsertPlayer({ .playerId = "q", .fullName = "Half" }); }),
        InvalidDataError);
    // After the four failures only the one good player remains, with no aliases or translations,
    // and deleting the aliases of an unknown player answers 0.
    const auto [translations, aliases, players, missing, deleted] = onWorker([](AppDatabase& d) {
        return std::make_tuple(columnSet(d, "SELECT id FROM player_translations").size(),
            columnSet(d, "SELECT id FROM player_aliases").size(), d.playerDao.countPlayers(),
            d.playerDao.getPlayer("q").has_value(), d.playerDao.deleteAliasesForPlayer("nobody"));
    });
    EXPECT_EQ(translations, 0u);
    EXPECT_EQ(aliases, 0u);
    EXPECT_EQ(players, 1);
    EXPECT_FALSE(missing);
    EXPECT_EQ(deleted, 0);
}

} // namespace
