/*
 * Tests the base overlay notifier in two ways. The static `buildPayload` is checked on its own:
 * the JSON it builds for a player or tournament card, and the world-champion flag it takes from
 * the titles text. The rest run the notifier against the `KbNotifierTest` fixture, whose fake port
 * records window calls and sent payloads. Those tests cover selection gating, style updates, the
 * delayed style save, and loading or failing to load the stored style.
 */
#include "kb_notifier_fixture.h"

using zq::BaseOverlayNotifier;
using zq::BaseOverlayState;
using zq::KbState;
using zq::test::KbNotifierTest;
using namespace std::chrono_literals;

namespace {

// A full player row. `worldChampion` is false although the titles contain "World Champion", so the
// tests can see which of the two the payload follows. `deathYear` is left unset.
zq::db::Player kasparov()
{
    return { .playerId = "kasparov_garry",
        .lastName = "Kasparov",
        .firstName = "Garry",
        .fullName = "Гарри Каспаров",
        .country = "SU",
        .birthYear = 1963,
        .peakRating = 2851,
        .titles = "GM,World Champion",
        .worldChampion = false };
}

TEST(BaseOverlayPayload, PlayerAndTournamentKeysInOrder)
{
    KbState kb;
    kb.selectedPlayer = kasparov();
    kb.selectedTranslation
        = zq::db::PlayerTranslation { .playerId = "kasparov_garry", .lang = "ru", .bio = "Тринадцатый \"чемпион\"." };
    // Keys must come out in exactly this order because whole dumps are compared. With no death
    // year the payload has `"deathYear":null`. Text fields missing from the translation become
    // empty strings. The default style supplies the last four keys.
    EXPECT_EQ(BaseOverlayNotifier::buildPayload(kb, "ru", BaseOverlayState())->dump(),
        R"({"entityType":"player","lang":"ru","fullName":"Гарри Каспаров","country":"SU","birthYear":1963,)"
        R"("deathYear":null,"titles":"GM,World Champion","peakRating":2851,"bio":"Тринадцатый \"чемпион\".",)"
        R"("style":"","contributions":"","isWorldChampion":true,"fontFamily":"Roboto","fontSize":44.0,)"
        R"("color":"#F59E0B","opacity":0.75})");

    KbState t;
    t.selectedTournament = zq::db::Tournament { .tournamentId = "wcc_1886",
        .name = "WCC 1886",
        .type = "wcc",
        .year = 1886,
        .location = "New York",
        .winnerName = "Wilhelm Steinitz",
        .runnerUpName = "Johannes Zukertort" };
    // `copyWith` changes only the fields it is given. The font family and opacity keep their
    // defaults, as the dump below shows.
    const auto styled = BaseOverlayState().copyWith({ .fontSize = 30.0, .color = QStringLiteral("#FFFFFF") });
    EXPECT_EQ(BaseOverlayNotifier::buildPayload(t, "fr", styled)->dump(),
        R"({"entityType":"tournament","lang":"fr","name":"WCC 1886","year":1886,"location":"New York","type":"wcc",)"
        R"("winnerName":"Wilhelm Steinitz","runnerUpName":"Johannes Zukertort","summary":"","notableFacts":"",)"
        R"("fontFamily":"Roboto","fontSize":30.0,"color":"#FFFFFF","opacity":0.75})");

    // With neither a player nor a tournament selected there is no payload, whatever the language
    // or style.
    EXPECT_FALSE(BaseOverlayNotifier::buildPayload(KbState(), "fr", BaseOverlayState()));
}

// Across these rows the stored flag never decides `isWorldChampion`. It is true only when the
// titles contain "World Champion" with that exact capitalisation, including inside "Women's World
// Champion".
TEST(BaseOverlayPayload, WorldChampionComesFromTheTitlesTextExactly)
{
    struct Row {
        const char* titles;
        bool flag;
        bool expected;
    };
    const Row rows[] = {
        { "GM,World Champion", false, true },
        { "GM,world champion", true, false },
        { "Women's World Champion", false, true },
        { "", true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.titles);
        KbState kb;
        kb.selectedPlayer = kasparov();
        kb.selectedPlayer->titles = QString::fromLatin1(row.titles);
        kb.selectedPlayer->worldChampion = row.flag;
        // A death year is set so that each row also checks that a numeric `deathYear` is passed
        // through.
        kb.selectedPlayer->deathYear = 2020;
        const auto payload = *BaseOverlayNotifier::buildPayload(kb, "en", BaseOverlayState());
        EXPECT_EQ(payload["isWorldChampion"], row.expected);
        EXPECT_EQ(payload["deathYear"], 2020);
    }
}

TEST_F(KbNotifierTest, NothingSelectedNoWindowAndNoPayload)
{
    auto& b = base();
    // Toggling with nothing selected must neither show the window nor send anything, and the state
    // stays hidden.
    zq::test::await(b.toggleOverlay());
    b.syncOverlay();
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_FALSE(b.state().isVisible);

    zq::test::await(kb().selectPlayer(QStringLiteral("zukertort_johannes")));
    // Selecting a player sends one payload to the base overlay before the window is ever shown.
    ASSERT_EQ(sent("base").size(), 1);
    zq::test::await(b.toggleOverlay());
    EXPECT_EQ(port->calls, (QStringList { "show base" }));
    EXPECT_TRUE(b.state().isVisible);
    EXPECT_EQ(nlohmann::json::parse(sent("base").back())["fullName"], "J. H. Zukertort");

    // Clearing keeps the last card; a shown overlay hides whatever the selection.
    kb().clearSelection();
    // With the window shown, a toggle hides it even after the selection was cleared. A later
    // `markOverlayHidden` leaves it hidden.
    zq::test::await(b.toggleOverlay());
    EXPECT_FALSE(b.state().isVisible);
    b.markOverlayHidden();
    EXPECT_FALSE(b.state().isVisible);
}

TEST_F(KbNotifierTest, ASecondBaseToggleWhileOneWaitsIsIgnored)
{
    zq::test::await(kb().selectPlayer(QStringLiteral("zukertort_johannes")));
    zq::test::expectASecondToggleWhileOneWaitsIsIgnored(base(), *port, QStringLiteral("base"));
}

TEST_F(KbNotifierTest, TheFirstStyleChangeIsSavedAsTheBaseRowOnce)
{
    auto& b = base();
    zq::test::await(kb().selectPlayer(QStringLiteral("steinitz_wilhelm")));
    port->sent.clear();
    // 0.75 is already the default opacity, so this update sends nothing and, even a second later,
    // saves nothing.
    b.updateOpacity(0.75);
    clock->advance(1s);
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_TRUE(styles->saves.isEmpty());

    b.updateColor(QStringLiteral("#123456"));
    b.updateFontSize(30.0);
    // The save is delayed by 300 ms counted from the last change. At 299 ms nothing is stored. At
    // 300 ms one row holds both the new colour and the new size.
    clock->advance(299ms);
    EXPECT_TRUE(styles->saves.isEmpty());
    clock->advance(1ms);
    ASSERT_EQ(styles->saves.size(), 1);
    EXPECT_EQ(styles->saves[0].first, QStringLiteral("base"));
    EXPECT_EQ(styles->saves[0].second, (zq::OverlayStyle { "Roboto", 30.0, "#123456", 0.75 }));
    // The sent list was cleared after the selection. Each of the two effective changes sent a
    // payload at once, without waiting for the save.
    EXPECT_EQ(sent("base").size(), 2);
    EXPECT_EQ(nlohmann::json::parse(sent("base").back())["color"], "#123456");

    // The reset brings back the default style without any clock advance.
    b.resetStyle();
    EXPECT_EQ(b.state().style(), BaseOverlayState::defaultStyle());
}

TEST_F(KbNotifierTest, StyleErrorsAreLoggedWithTheBaseTag)
{
    zq::test::LogCapture log;
    styles->loadFailure = QStringLiteral("locked");
    styles->saveFailure = QStringLiteral("disk full");
    auto& b = base();
    // The stored style is read asynchronously when the notifier is created, so the failure appears
    // in the log only later.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return log.contains(QStringLiteral("[BaseOverlayNotifier] _loadStyle error: locked")); }));
    b.updateColor(QStringLiteral("#000000"));
    clock->advance(300ms);
    EXPECT_TRUE(log.contains(QStringLiteral("[BaseOverlayNotifier] _persistStyle error: disk full")))
        << log.lines().join('\n').toStdString();
    // A failed save does not roll back the colour already applied to the state.
    EXPECT_EQ(b.state().color, QStringLiteral("#000000"));
}

TEST_F(KbNotifierTest, AStoredStyleIsLoaded)
{
    // The row must exist before `base()` first creates the notifier, because the style is loaded
    // at creation.
    styles->rows.insert(QStringLiteral("base"), { "Noto Serif", 20.0, "#ABCDEF", 0.5 });
    auto& b = base();
    ASSERT_TRUE(zq::test::waitUntil([&] { return b.state().fontFamily == QLatin1String("Noto Serif"); }));
    EXPECT_EQ(b.state().style(), (zq::OverlayStyle { "Noto Serif", 20.0, "#ABCDEF", 0.5 }));
}

} // namespace
