/*
 * Exercises the tournament data-access object on a test database: finding the neighbouring
 * tournament of the same type by year, purging shipped rows while keeping custom tournaments with
 * their aliases and translations, upserts that change an existing row instead of adding one, and
 * ranked alias search. Every database action is a lambda passed to onWorker, or to
 * AppDatabase::run, which hands it an AppDatabase and returns what the lambda returns. Seeding and
 * querying are therefore separate calls made in order. Table contents are read back with columnSet
 * as sets, so the checks do not depend on row order.
 */
#include "db_test_support.h"
#include "kb_test_rows.h"

#include "core/database/invalid_data_error.h"

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::addTournament;
using zq::test::columnSet;
using zq::test::result;

namespace {

// Adds nothing of its own: every test here uses the database and helpers of
// zq::test::DatabaseTest.
class TournamentDaoTest : public zq::test::DatabaseTest { };

TEST_F(TournamentDaoTest, NeighboursAreTheNearestOtherYearOfTheSameType)
{
    // Two wc rows share 1993, so the cases can check both a tie on the nearest year and the
    // skipping of the queried year itself. ct1993 checks that a tournament of another type in the
    // same year is never picked.
    onWorker([](AppDatabase& d) {
        addTournament(d, "wc1990", "wc", 1990);
        addTournament(d, "wc1993a", "wc", 1993);
        addTournament(d, "wc1993b", "wc", 1993);
        addTournament(d, "wc1995", "wc", 1995);
        addTournament(d, "wc2001", "wc", 2001);
        addTournament(d, "ct1993", "ct", 1993);
    });
    struct Case {
        const char* name;
        qint64 year;
        QString type;
        // A set lets a case accept either of two tournaments that share the nearest year, because
        // the test does not fix which one wins the tie.
        std::set<QString> previous; // empty: none; several: any one of them
        std::set<QString> next;
    };
    // The neighbours are strictly before or after the year. For 1993 and "wc", the two 1993 rows
    // are passed over, so previous is wc1990 and next is wc1995. For 1994, previous is one of the
    // 1993 rows. "WC" finds nothing, so the type must match exactly, including case.
    const std::vector<Case> cases {
        { "middle of the series, same year skipped", 1993, "wc", { "wc1990" }, { "wc1995" } },
        { "earliest has no previous", 1990, "wc", {}, { "wc1993a", "wc1993b" } },
        { "latest has no next", 2001, "wc", { "wc1995" }, {} },
        { "gap years", 1999, "wc", { "wc1995" }, { "wc2001" } },
        { "nearest year shared by two", 1994, "wc", { "wc1993a", "wc1993b" }, { "wc1995" } },
        { "only one of its type", 1993, "ct", {}, {} },
        { "unknown type", 1993, "xx", {}, {} },
        { "type compares exactly", 1993, "WC", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lookups run in one worker call and come back as a pair of optionals. The year and
        // type are copied into the lambda rather than referring to the loop variable.
        const auto [previous, next] = onWorker([year = c.year, type = c.type](AppDatabase& d) {
            return std::make_pair(
                d.tournamentDao.getPreviousTournament(year, type), d.tournamentDao.getNextTournament(year, type));
        });
        // The presence check comes first, so an empty expected set means no tournament at all. The
        // id is compared only when one came back.
        EXPECT_EQ(previous.has_value(), !c.previous.empty());
        if (previous) {
            EXPECT_TRUE(c.previous.count(previous->tournamentId)) << previous->tournamentId.toStdString();
        }
        EXPECT_EQ(next.has_value(), !c.next.empty());
        if (next) {
            EXPECT_TRUE(c.next.count(next->tournamentId)) << next->tournamentId.toStdString();
        }
    }
}

// Seeds s1 with two aliases, s2 with one, and c1 with one, where c1 is the row added with the
// final true argument that the purge checks treat as custom. Each tournament gets an en and an fr
// translation, and c1 also gets de. That makes 3 × 2 + 1 = 7 translation rows, 4 of them on
// shipped tournaments.
void seedShippedAndCustomTournaments(AppDatabase& d)
{
    addTournament(d, "s1", "wc", 1990, { "Shipped One", "S1" });
    addTournament(d, "s2", "wc", 1993, { "Shipped Two" });
    addTournament(d, "c1", "wc", 1995, { "Custom One" }, true);
    for (const char* id : { "s1", "s2", "c1" })
        for (const char* lang : { "en", "fr" })
            d.tournamentDao.upsertTranslation(
                { .tournamentId = QString::fromUtf8(id), .lang = QString::fromUtf8(lang) });
    d.tournamentDao.upsertTranslation({ .tournamentId = "c1", .lang = "de" });
}

TEST_F(TournamentDaoTest, PurgesOfShippedRowsKeepCustomTournamentsAndTheirChildren)
{
    struct Case {
        const char* name;
        bool withCustom;
        std::set<QString> tournaments, aliases, translations;
    };
    const std::vector<Case> cases {
        { "with a custom tournament", true, { "c1" }, { "Custom One" }, { "c1:de", "c1:en", "c1:fr" } },
        { "shipped only: all three tables empty", false, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own support folder and AppDatabase, so a purge in one case cannot
        // touch the other case or the fixture's database.
        zq::test::TempSupportFolder own;
        AppDatabase local { own.path() };
        // The lambda's tuple comes back through local.run and is unwrapped by result before being
        // split into the three sets.
        const auto [tournaments, aliases, translations] = result(local.run([withCustom = c.withCustom](AppDatabase& d) {
            if (withCustom) {
                seedShippedAndCustomTournaments(d);
            } else {
                addTournament(d, "s1", "wc", 1990, { "S1" });
                d.tournamentDao.upsertTranslation({ .tournamentId = "s1", .lang = "en" });
            }
            // Afterwards only c1 is left, with its alias and all three translations. In the
            // shipped-only case all three tables end empty, which shows that the aliases and
            // translations of shipped tournaments go with them.
            d.tournamentDao.deleteBundledTournaments();
            return std::make_tuple(columnSet(d, "SELECT tournament_id FROM tournaments"),
                columnSet(d, "SELECT alias FROM tournament_aliases"),
                columnSet(d, "SELECT tournament_id || ':' || lang FROM tournament_translations"));
        }));
        EXPECT_EQ(tournaments, c.tournaments);
        EXPECT_EQ(aliases, c.aliases);
        EXPECT_EQ(translations, c.translations);
    }

    // Back on the fixture database. "en" has shipped translations through s1 and s2. "de" exists
    // only on the custom c1, so it counts as not bundled. The first purge removes the 4 shipped
    // rows (s1 and s2 in en and fr), and a second purge finds none and returns 0.
    const auto [hasEn, hasDe, purged, again, left] = onWorker([](AppDatabase& d) {
        seedShippedAndCustomTournaments(d);
        const auto& dao = d.tournamentDao;
        const bool en = dao.hasBundledTranslationsForLang("en");
        const bool de = dao.hasBundledTranslationsForLang("de");
        const int purged = dao.deleteBundledTranslations();
        return std::make_tuple(en, de, purged, dao.deleteBundledTranslations(),
            columnSet(d, "SELECT tournament_id || ':' || lang FROM tournament_translations"));
    });
    EXPECT_TRUE(hasEn);
    EXPECT_FALSE(hasDe);
    EXPECT_EQ(purged, 4);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(left, (std::set<QString> { "c1:de", "c1:en", "c1:fr" }));
}

TEST_F(TournamentDaoTest, UpsertsUpdateInPlace)
{
    const auto [count, tournament, translation, translations] = onWorker([](AppDatabase& d) {
        const auto& dao = d.tournamentDao;
        addTournament(d, "t", "wc", 1990);
        // Upserting an id that already exists replaces its fields: the count stays 1, and name and
        // year take the new values.
        dao.upsertTournament({ .tournamentId = "t",
            .name = "Renamed",
            .type = "wc",
            .year = 1991,
            .location = "Elsewhere",
            .winnerName = "Another" });
        // The second upsert for the same tournament and language sets only notableFacts, yet the
        // summary and tags from the first survive, and the table still holds one row. Fields left
        // unset in an upsert therefore keep their stored values.
        dao.upsertTranslation({ .tournamentId = "t", .lang = "en", .summary = QStringLiteral("one"), .tags = "x" });
        dao.upsertTranslation({ .tournamentId = "t", .lang = "en", .notableFacts = QStringLiteral("two") });
        return std::make_tuple(dao.countTournaments(), *dao.getTournament("t"), *dao.getTranslation("t", "en"),
            columnSet(d, "SELECT id FROM tournament_translations").size());
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(tournament.name, QStringLiteral("Renamed"));
    EXPECT_EQ(tournament.year, 1991);
    EXPECT_EQ(translations, 1u);
    EXPECT_EQ(translation.summary, QStringLiteral("one"));
    EXPECT_EQ(translation.notableFacts, QStringLiteral("two"));
    EXPECT_EQ(translation.tags, QStringLiteral("x"));
    // A translation with no language throws InvalidDataError, and an alias for an id not in the
    // table throws some std::exception. Deleting the aliases of "t", which was added with none,
    // reports 0 rows.
    EXPECT_THROW(
        onWorker([](AppDatabase& d) { d.tournamentDao.upsertTranslation({ .tournamentId = "t" }); }), InvalidDataError);
    EXPECT_THROW(
        onWorker([](AppDatabase& d) { d.tournamentDao.insertAlias({ .tournamentId = "ghost", .alias = "G" }); }),
        std::exception);
    EXPECT_EQ(onWorker([](AppDatabase& d) { return d.tournamentDao.deleteAliasesForTournament("t"); }), 0);
}

TEST_F(TournamentDaoTest, AliasSearchRanksOneEntryPerTournament)
{
    onWorker([](AppDatabase& d) {
        // candidates1990 has two aliases that both contain "candida", yet the search returns it
        // once.
        addTournament(d, "candidates1990", "ct", 1990, { "Candidates 1990", "Candidates Tournament 1990" });
        addTournament(d, "olympiad", "ol", 1990, { "Chess Olympiad" });
        addTournament(d, "candidats", "ct", 1991, { "Tournoi des candidats" });
    });
    struct Case {
        const char* name;
        QString query;
        QStringList expected;
    };
    // "olimpiad" is contained in no alias, so its case relies only on the first-two-letters match
    // named in the case. The "%%" case expects nothing back, so percent signs in the query do not
    // act as match-all wildcards.
    const std::vector<Case> cases {
        // prefix 0.95 against a word inside the alias 0.85
        { "prefix before containment", "candida", { "candidates1990", "candidats" } },
        { "misspelt, found through its first two letters", "olimpiad", { "olympiad" } },
        { "wildcards only", "%%", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ids = onWorker([q = c.query](AppDatabase& d) {
            QStringList ids;
            for (const Tournament& t : d.tournamentDao.searchByAlias(q))
                ids << t.tournamentId;
            return ids;
        });
        EXPECT_EQ(ids, c.expected);
    }
}

} // namespace
