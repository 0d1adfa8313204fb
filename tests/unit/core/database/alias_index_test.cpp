// The in-memory alias index against the alias table scans it stands in for: the same candidates and the
// same ranked answer for every query, on a generated base and on the shipped one, and right after a write.
#include "core/database/daos/alias_index.h"
#include "features/knowledge_base/data/knowledge_base_import_service.h"
#include "features/knowledge_base/data/knowledge_base_repository_impl.h"

#include "db_test_support.h"

#include <QStringList>

namespace {

using zq::db::AppDatabase;

// Each row is a trace label and a UTF-8 query. The rows cover exact names, case changes, prefixes,
// typos, accents, Cyrillic, hyphens, empty and blank input, and the characters % and _ alone. Both
// search paths must agree on every one of them.
const char* const kQueries[][2] = {
    { "exact full name", "Mira Kavintel" },
    { "exact, other case", "mira kavintel" },
    { "last-name prefix", "kavi" },
    { "shared prefix", "ka" },
    { "typo: two letters swapped", "kvaintel" },
    { "typo: no alias contains it", "zzkavintelq" },
    { "fuzzy, accents dropped", "Jose Raul" },
    { "accented", "José" },
    { "upper-case accented", "ÉLIF" },
    { "hyphen", "Petrov-Vodkin" },
    { "hyphen half", "-vod" },
    { "empty", "" },
    { "blank", "   " },
    { "wildcards only", "%_" },
    { "one letter", "k" },
    { "one Cyrillic letter", "Ж" },
    { "Cyrillic", "Иванов" },
    { "Cyrillic lower", "иван" },
    { "Cyrillic typo", "Ианов" },
    { "Cyrillic capitals", "ИВАНОВ" },
    { "accents left out", "Elif" },
    { "transliterated", "ivanov" },
    { "shipped names", "Steinitz" },
    { "shipped, Cyrillic", "Стейниц" },
    { "shipped, misspelt", "Kasparvo" },
    { "shipped tournament", "Candidates" },
    { "shipped year", "1972" },
};

// Projects each row onto one member through a pointer-to-member and keeps the row order. Comparing
// two such lists therefore checks the ranking as well as the set of ids.
template <typename Rows> QStringList aliasMatchIds(const Rows& rows, QString Rows::value_type::*key)
{
    QStringList ids;
    for (const auto& row : rows)
        ids << row.*key;
    return ids;
}

// Every query of the table, on players and tournaments: the index's candidates equal the table scans',
// and so does the ranked answer.
void expectSameAnswers(AppDatabase& db)
{
    // Every query runs as its own worker job. Inside it a new AliasIndex is made over the current
    // alias table for players and for tournaments.
    for (const auto& [name, query] : kQueries) {
        SCOPED_TRACE(name);
        const QString q = QString::fromUtf8(query);
        zq::test::result(db.run([q](AppDatabase& d) {
            const auto& pa = d.playerAliases;
            zq::db::AliasIndex players(pa, pa.id, pa.playerId, pa.alias);
            // The index's candidates must equal, as values, what fetchCandidates scans from the
            // table for the same query.
            EXPECT_EQ(players.candidates(q), zq::db::AliasSearch::fetchCandidates(pa, pa.id, pa.playerId, pa.alias, q));
            // The ranked answers are compared as id lists, so the indexed and unindexed searches
            // must return the same players in the same order.
            EXPECT_EQ(aliasMatchIds(d.playerDao.searchByAlias(q), &zq::db::Player::playerId),
                aliasMatchIds(d.playerDao.searchByAliasUnindexed(q), &zq::db::Player::playerId));
            const auto& ta = d.tournamentAliases;
            zq::db::AliasIndex tournaments(ta, ta.id, ta.tournamentId, ta.alias);
            EXPECT_EQ(tournaments.candidates(q),
                zq::db::AliasSearch::fetchCandidates(ta, ta.id, ta.tournamentId, ta.alias, q));
            EXPECT_EQ(aliasMatchIds(d.tournamentDao.searchByAlias(q), &zq::db::Tournament::tournamentId),
                aliasMatchIds(d.tournamentDao.searchByAliasUnindexed(q), &zq::db::Tournament::tournamentId));
        }));
    }
}

TEST(AliasIndexTest, GeneratedBaseAnswersAsTheTableScans)
{
    static const char* const first[] = { "Mira", "Иван", "José", "Élif", "Anna-Lena", "Жанна", "Oskar", "Zoë" };
    static const char* const parts[]
        = { "ka", "vin", "tel", "Ива", "нов", "ró", "Petrov", "-Vodkin", "straße", "mar", "ель", "du" };
    // Ten thousand players, each with three aliases, give the index a base large enough to rank
    // many near-identical names.
    constexpr int kPlayers = 10000;
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    zq::test::result(db.transaction([](AppDatabase& d) {
        constexpr int n = int(std::size(parts));
        for (int i = 0; i < kPlayers; ++i) {
            // The three parts spell i in base n, lowest digit first. With n = 12 and i = 13 the
            // name is parts[1] + parts[1] + parts[0], so "vinvinka". Only n³ = 1728 distinct last
            // names exist, so among 10000 players they repeat.
            QString last = QString::fromUtf8(parts[i % n]) + QString::fromUtf8(parts[(i / n) % n])
                + QString::fromUtf8(parts[(i / (n * n)) % n]);
            last[0] = last[0].toUpper();
            // Stepping by 7 over eight names visits each of them, because 7 and 8 share no factor.
            // For example, i = 1 picks index 7.
            const QString given = QString::fromUtf8(first[(i * 7) % std::size(first)]);
            const QString id = QStringLiteral("p%1").arg(i);
            d.playerDao.upsertPlayer(
                { .playerId = id, .lastName = last, .firstName = given, .fullName = given + QLatin1Char(' ') + last });
            // Three alias shapes per player: "Given Last", "Last, Given" and the initial form "G.
            // Last".
            for (const QString& alias : { given + QLatin1Char(' ') + last, last + QLatin1String(", ") + given,
                     given.left(1) + QLatin1String(". ") + last })
                d.playerDao.insertAlias({ .playerId = id, .alias = alias });
        }
    }));
    expectSameAnswers(db);
}

TEST(AliasIndexTest, ShippedBaseAnswersAsTheTableScans)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    zq::KnowledgeBaseImportService service(db, QStringLiteral(ZQ_SOURCE_DIR "/assets/knowledge_base/"));
    // The import reads the knowledge-base files from the source tree and may take a while, hence
    // the 60-second deadline.
    zq::test::await(service.importIfEmpty(QStringLiteral("ru")), std::chrono::seconds(60));
    // Requiring more than 50 players proves the import loaded rows, so the comparison below does
    // not pass on an empty base.
    ASSERT_GT(zq::test::result(db.run([](AppDatabase& d) { return d.playerDao.countPlayers(); })), 50);
    expectSameAnswers(db);
}

TEST(AliasIndexTest, FollowsEveryWrite)
{
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    zq::KnowledgeBaseRepositoryImpl repo { db };
    // Searches through the repository, which goes through the index. In the same step it checks
    // that the unindexed scan agrees, then returns the ids for the caller's own expectation.
    auto found = [&](const char* query) {
        QStringList ids;
        for (const auto& p : zq::test::await(repo.searchPlayers(QString::fromUtf8(query))))
            ids << p.playerId;
        const QString q = QString::fromUtf8(query);
        EXPECT_EQ(ids,
            aliasMatchIds(
                zq::test::result(db.run([q](AppDatabase& d) { return d.playerDao.searchByAliasUnindexed(q); })),
                &zq::db::Player::playerId));
        return ids;
    };
    ASSERT_TRUE(found("Ushenina").isEmpty()); // the index is built, and empty

    // addPlayer answers the new player's id, and the lookups below expect exactly that id.
    const QString id = zq::test::await(repo.addPlayer(
        { .firstName = QStringLiteral("Anna"), .lastName = QStringLiteral("Ushenina") }, QStringLiteral("ru")));
    EXPECT_EQ(found("Ushenina"), QStringList { id }) << "added";

    zq::test::await(repo.updatePlayer(
        id, { .firstName = QStringLiteral("Anna"), .lastName = QStringLiteral("Zatonskih") }, QStringLiteral("ru")));
    EXPECT_EQ(found("Zatonskih"), QStringList { id }) << "renamed: found by the new name";
    EXPECT_TRUE(found("Ushenina").isEmpty()) << "renamed: not by the old one";

    struct Write {
        const char* name;
        std::function<void(AppDatabase&)> write;
        QStringList expected;
    };
    // The writes run in order and each builds on the state the previous one left. The expected ids
    // therefore assume the rename above and every earlier row.
    const Write writes[] = {
        { "alias inserted inside a transaction that rolls back",
            [id](AppDatabase& d) {
                try {
                    // The insert happens inside the transaction and is checked while still
                    // uncommitted. The throw then rolls it back, and the catch lets the job itself
                    // finish without error.
                    d.inTransaction([&d, id] {
                        d.playerDao.insertAlias({ .playerId = id, .alias = QStringLiteral("Zatonskih") });
                        EXPECT_EQ(d.playerDao.searchByAlias(QStringLiteral("Zatonskih")).size(), 1u);
                        throw std::runtime_error("undo");
                    });
                } catch (const std::runtime_error&) {
                }
            },
            { id } },
        { "aliases deleted for the player", [id](AppDatabase& d) { d.playerDao.deleteAliasesForPlayer(id); }, {} },
        { "alias added again",
            [id](AppDatabase& d) { d.playerDao.insertAlias({ .playerId = id, .alias = QStringLiteral("Zatonskih") }); },
            { id } },
        { "table emptied in one statement", [](AppDatabase& d) { d.playerAliases.deleteRows(); }, {} },
    };
    // Each write runs as a worker job. The lookup that follows must already reflect the write,
    // with no rebuild step in between.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        zq::test::result(db.run(w.write));
        EXPECT_EQ(found("Zatonskih"), w.expected);
    }
}

} // namespace
