/*
 * Checks KnowledgeBaseNotifier, the state that a knowledge base view reads, through the
 * KbNotifierTest fixture. The fixture gives the notifier a repository whose answers can be held
 * and released per key, and a port that records what is sent. The tests cover search trimming and
 * clearing, dropping overtaken searches, and selection with translations and Wikipedia links. They
 * also cover tournament navigation, the way back to a tournament, failed writes, language changes
 * made during a selection, and the static buildEntityWikipediaUrl.
 */
#include "kb_notifier_fixture.h"

using zq::KbState;
using zq::KnowledgeBaseNotifier;
using zq::PlayerFields;
using zq::PlayerResult;
using zq::TournamentResult;
using zq::test::KbNotifierTest;

namespace {

// Flattens the results, each a player or a tournament variant, into their ids in order, so that
// tests can compare one list.
QStringList resultIds(const KbState& state)
{
    QStringList ids;
    for (const auto& r : state.searchResults)
        ids << std::visit(
            [](const auto& found) {
                // decay_t strips the const reference the visitor receives, so the comparison with
                // PlayerResult holds.
                if constexpr (std::is_same_v<std::decay_t<decltype(found)>, PlayerResult>)
                    return found.player.playerId;
                else
                    return found.tournament.tournamentId;
            },
            r);
    return ids;
}

TEST_F(KbNotifierTest, TheTotalsArriveAndEndTheLoading)
{
    auto& k = kb();
    // The fixture's store holds 2 players and 6 tournaments.
    EXPECT_EQ(k.state().totalPlayers, 2);
    EXPECT_EQ(k.state().totalTournaments, 6);
}

// The query is trimmed before it is stored. A trimmed query of one character, such as " s ",
// clears the selection, the link and the results instead of searching. "janowski" finds a
// tournament, so search covers both tables.
TEST_F(KbNotifierTest, OneCharacterClearsTwoSearchBothTables)
{
    auto& k = kb();
    zq::test::await(k.search(QStringLiteral("  steinitz ")));
    EXPECT_EQ(k.state().searchQuery, QStringLiteral("steinitz"));
    EXPECT_EQ(resultIds(k.state()), (QStringList { "steinitz_wilhelm" }));

    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    zq::test::await(k.search(QStringLiteral(" s ")));
    EXPECT_FALSE(k.state().selectedPlayer);
    EXPECT_FALSE(k.state().wikipediaUrl);
    EXPECT_TRUE(k.state().searchResults.empty());

    zq::test::await(k.search(QStringLiteral("janowski")));
    ASSERT_FALSE(k.state().searchResults.empty());
    EXPECT_TRUE(std::holds_alternative<TournamentResult>(k.state().searchResults.front()));
}

// The "ste" search is held in the store while a later search completes. Releasing it afterwards
// must not overwrite the newer query or results.
TEST_F(KbNotifierTest, AnOvertakenSearchIsDropped)
{
    auto& k = kb();
    repo->hold(QStringLiteral("ste"));
    auto slow = k.search(QStringLiteral("ste"));
    zq::test::await(k.search(QStringLiteral("zukertort")));
    EXPECT_EQ(resultIds(k.state()), (QStringList { "zukertort_johannes" }));
    repo->release(QStringLiteral("ste"));
    zq::test::await(std::move(slow));
    EXPECT_EQ(k.state().searchQuery, QStringLiteral("zukertort"));
    EXPECT_EQ(resultIds(k.state()), (QStringList { "zukertort_johannes" }));
}

// Selecting a player with no text after one with a text must clear selectedTranslation instead of
// keeping the earlier bio. The link is still built from the player's stored titles.
TEST_F(KbNotifierTest, APlayerWithoutATextAfterOneWithATextShowsNone)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    ASSERT_TRUE(k.state().selectedTranslation);
    EXPECT_EQ(k.state().selectedTranslation->bio, QStringLiteral("Premier champion du monde."));
    zq::test::await(k.selectPlayer(QStringLiteral("zukertort_johannes")));
    EXPECT_FALSE(k.state().selectedTranslation);
    EXPECT_EQ(k.state().wikipediaUrl, QStringLiteral("https://fr.wikipedia.org/wiki/J._H._Zukertort"));

    // An id that names no player changes nothing and sends nothing.
    port->sent.clear();
    const KbState before = k.state();
    // An unknown id leaves the state equal and sends nothing.
    zq::test::await(k.selectPlayer(QStringLiteral("nobody")));
    EXPECT_EQ(k.state(), before);
    EXPECT_TRUE(port->sent.isEmpty());
}

// From a tournament, "previous" and "next" step to another year. wcc_1886 and wcc_1907 are the
// ends, and cand_1950 has no neighbour either way.
TEST_F(KbNotifierTest, NavigationSkipsTheSameYearAndStopsAtTheEnds)
{
    auto& k = kb();
    struct Row {
        const char* id;
        bool prev;
        bool next;
    };
    const Row rows[] = {
        { "wcc_1886", false, true },
        { "wcc_1894_a", true, true },
        { "wcc_1907", true, false },
        { "cand_1950", false, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        zq::test::await(k.selectTournament(QString::fromLatin1(row.id)));
        EXPECT_EQ(k.state().canNavigatePrev, row.prev);
        EXPECT_EQ(k.state().canNavigateNext, row.next);
    }

    zq::test::await(k.selectTournament(QStringLiteral("wcc_1894_a")));
    zq::test::await(k.navigateToNextTournament());
    EXPECT_EQ(k.state().selectedTournament->tournamentId, QStringLiteral("wcc_1907"));
    zq::test::await(k.navigateToPreviousTournament());
    // Only the year is checked here, since the step back from wcc_1907 lands on a tournament of
    // 1894.
    EXPECT_EQ(k.state().selectedTournament->year, 1894);
    zq::test::await(k.navigateToPreviousTournament());
    // A second step back passes over the other 1894 tournament and goes straight to 1889.
    EXPECT_EQ(k.state().selectedTournament->tournamentId, QStringLiteral("wcc_1889"));
}

// wcc_1886's runner-up is resolved to a player id even though the alias is written with other
// capitals. wcc_1889 resolves to none.
TEST_F(KbNotifierTest, TheRunnerUpIsFoundThroughAnAliasInOtherCapitals)
{
    auto& k = kb();
    zq::test::await(k.selectTournament(QStringLiteral("wcc_1886")));
    EXPECT_EQ(k.state().runnerUpPlayerId, QStringLiteral("zukertort_johannes"));
    EXPECT_EQ(k.state().selectedTournamentTranslation->summary, QStringLiteral("Le premier match."));
    zq::test::await(k.selectTournament(QStringLiteral("wcc_1889")));
    EXPECT_FALSE(k.state().runnerUpPlayerId);
}

// Opening a player from a tournament records returnTournamentId. Editing that player keeps it and
// refreshes the selection. Adding a player selects the new one, clears the way back and raises the
// total to 3; the new id is built from the Cyrillic names.
TEST_F(KbNotifierTest, TheWayBackSurvivesAnEditAndNotAnAddition)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("zukertort_johannes"), QStringLiteral("wcc_1886")));
    EXPECT_EQ(k.state().returnTournamentId, QStringLiteral("wcc_1886"));
    PlayerFields fields { .firstName = QStringLiteral("Johannes"), .lastName = QStringLiteral("Zukertort") };
    ASSERT_TRUE(zq::test::await(k.updatePlayer(QStringLiteral("zukertort_johannes"), fields)));
    EXPECT_EQ(k.state().returnTournamentId, QStringLiteral("wcc_1886"));
    EXPECT_EQ(k.state().selectedPlayer->fullName, QStringLiteral("Johannes Zukertort"));

    ASSERT_TRUE(
        zq::test::await(k.addPlayer({ .firstName = QStringLiteral("Марк"), .lastName = QStringLiteral("Тайманов") })));
    EXPECT_FALSE(k.state().returnTournamentId);
    EXPECT_EQ(k.state().selectedPlayer->playerId, QStringLiteral("taymanov_mark"));
    EXPECT_EQ(k.state().totalPlayers, 3);
}

// The trigger makes every alias insert fail, so addPlayer and updatePlayer both answer false and
// log their own error line. The state stays equal, and the store still has 2 players and the old
// last name, so neither write left a partial change.
TEST_F(KbNotifierTest, AFailedWriteAnswersFalseAndKeepsTheState)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    onDb([](zq::db::AppDatabase& d) {
        d.connection().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON player_aliases "
                                              "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    });
    const KbState before = k.state();
    zq::test::LogCapture log;
    EXPECT_FALSE(
        zq::test::await(k.addPlayer({ .firstName = QStringLiteral("Mikhail"), .lastName = QStringLiteral("Tal") })));
    EXPECT_FALSE(
        zq::test::await(k.updatePlayer(QStringLiteral("steinitz_wilhelm"), { .lastName = QStringLiteral("S") })));
    EXPECT_EQ(k.state(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("[KnowledgeBaseNotifier] addPlayer error: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("[KnowledgeBaseNotifier] updatePlayer error: ")));
    EXPECT_EQ(onDb([](zq::db::AppDatabase& d) { return d.playerDao.countPlayers(); }), 2);
    EXPECT_EQ(onDb([](zq::db::AppDatabase& d) {
        return d.playerDao.getPlayer(QStringLiteral("steinitz_wilhelm"));
    })->lastName,
        QStringLiteral("Steinitz"));
}

// Switching the app language while a player is selected shows isLoading until the held answer is
// released. Then the en text and link appear, and exactly one message goes out under "base".
TEST_F(KbNotifierTest, ALanguageChangeSwapsTheTextAndResendsTheCard)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    port->sent.clear();
    // Held, so that the loading state is seen however fast the store answers.
    repo->hold(QStringLiteral("lang:en"));
    registry.get<zq::AppLanguageNotifier>().hydrate(QStringLiteral("en"));
    EXPECT_TRUE(k.state().isLoading);
    repo->release(QStringLiteral("lang:en"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !k.state().isLoading; }));
    EXPECT_EQ(k.state().selectedTranslation->bio, QStringLiteral("First world champion."));
    EXPECT_EQ(k.state().wikipediaUrl, QStringLiteral("https://en.wikipedia.org/wiki/Wilhelm_Steinitz"));
    EXPECT_EQ(sent("base").size(), 1);
}

// A tournament selected while the language reload is held takes precedence. After the release the
// player stays unselected, and only the tournament's link follows the new language.
TEST_F(KbNotifierTest, ALanguageChangeLeavesASelectionMadeMeanwhileAlone)
{
    auto& k = kb();
    zq::test::await(k.selectPlayer(QStringLiteral("steinitz_wilhelm")));
    repo->hold(QStringLiteral("lang:en"));
    registry.get<zq::AppLanguageNotifier>().hydrate(QStringLiteral("en"));
    zq::test::await(k.selectTournament(QStringLiteral("wcc_1889")));
    repo->release(QStringLiteral("lang:en"));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !k.state().isLoading; }));
    EXPECT_FALSE(k.state().selectedPlayer);
    EXPECT_FALSE(k.state().selectedTranslation);
    EXPECT_EQ(k.state().selectedTournament->tournamentId, QStringLiteral("wcc_1889"));
    EXPECT_EQ(k.state().wikipediaUrl, QStringLiteral("https://en.wikipedia.org/wiki/wcc_1889"));
}

// clearSelection clears the tournament, both navigation flags and the link at once, keeps the
// search results and sends nothing.
TEST_F(KbNotifierTest, ClearSelectionKeepsTheSearchAndSendsNothing)
{
    auto& k = kb();
    zq::test::await(k.search(QStringLiteral("steinitz")));
    zq::test::await(k.selectTournament(QStringLiteral("wcc_1894_a")));
    port->sent.clear();
    k.clearSelection();
    EXPECT_FALSE(k.state().selectedTournament);
    EXPECT_FALSE(k.state().canNavigatePrev);
    EXPECT_FALSE(k.state().canNavigateNext);
    EXPECT_FALSE(k.state().wikipediaUrl);
    EXPECT_EQ(resultIds(k.state()), (QStringList { "steinitz_wilhelm" }));
    EXPECT_TRUE(port->sent.isEmpty());
}

// buildEntityWikipediaUrl takes the title for the asked language, then en, then the first usable
// title in stored order, and otherwise the entity name. The host follows the language of the
// chosen title. For example, {"it":null,"de":"Michail Tal",...} asked for fr gives the de link,
// since null is passed over. Spaces become underscores, and every character except letters, digits
// and the URI-component marks is percent-encoded. Bad JSON, a non-text title or a non-object is
// logged and falls back to the name; no titles and no name give nullopt.
TEST(KbArticleLinks, FallbacksAndEncoding)
{
    struct Row {
        const char* name;
        std::optional<QString> titles;
        QString entityName;
        QString lang;
        std::optional<QString> url;
        bool logged;
    };
    const Row rows[] = {
        { "the language's title", R"({"en":"Mikhail Tal","ru":"Таль, Михаил Нехемьевич"})", "Tal", "ru",
            "https://ru.wikipedia.org/wiki/%D0%A2%D0%B0%D0%BB%D1%8C%2C_%D0%9C%D0%B8%D1%85%D0%B0%D0%B8%D0%BB_"
            "%D0%9D%D0%B5%D1%85%D0%B5%D0%BC%D1%8C%D0%B5%D0%B2%D0%B8%D1%87",
            false },
        { "an empty title falls back to English", R"({"en":"Mikhail Tal","fr":""})", "Tal", "fr",
            "https://en.wikipedia.org/wiki/Mikhail_Tal", false },
        { "then the first title in stored order", R"({"it":null,"de":"Michail Tal","es":"Mijaíl Tal"})", "Tal", "fr",
            "https://de.wikipedia.org/wiki/Michail_Tal", false },
        { "no title at all: the name", R"({})", "José Raúl Capablanca", "es",
            "https://es.wikipedia.org/wiki/Jos%C3%A9_Ra%C3%BAl_Capablanca", false },
        { "marks of a URI component stay", std::nullopt, "Tal (chess)!*'~-_.", "en",
            "https://en.wikipedia.org/wiki/Tal_(chess)!*'~-_.", false },
        { "other marks are encoded", std::nullopt, "A/B?C&D#E%", "en",
            "https://en.wikipedia.org/wiki/A%2FB%3FC%26D%23E%25", false },
        { "not JSON: logged, the name", "{en: Tal", "Mikhail Tal", "fr", "https://fr.wikipedia.org/wiki/Mikhail_Tal",
            true },
        { "a title that is not a text: logged, the name", R"({"fr":5})", "Tal", "fr",
            "https://fr.wikipedia.org/wiki/Tal", true },
        { "not an object: logged, the name", R"(["Tal"])", "Tal", "fr", "https://fr.wikipedia.org/wiki/Tal", true },
        { "nothing and no name", std::nullopt, "", "fr", std::nullopt, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zq::test::LogCapture log;
        EXPECT_EQ(KnowledgeBaseNotifier::buildEntityWikipediaUrl(row.titles, row.entityName, row.lang), row.url);
        EXPECT_EQ(log.contains(QStringLiteral("[KnowledgeBase] Wikipedia URL parse error: ")), row.logged);
    }
}

} // namespace
