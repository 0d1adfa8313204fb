// Each overlay kind's payload as its feature's state builds it in the main window, read back by the kind's own
// readers in the sub-window: a key written under one name and read under another fails here, not at run time
// in another process. Every field is set to a value no reader falls back to.
#include "features/chrono/domain/chrono_state.h"
#include "features/diagrams/domain/diagram_state.h"
#include "features/knowledge_base/domain/kb_state.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/message/domain/message_state.h"
#include "features/timer/domain/timer_state.h"
#include "overlay/text_overlay_style.h"
#include "overlay/widgets/base_card.h"
#include "overlay/widgets/chrono_overlay.h"
#include "overlay/widgets/diagram_overlay.h"
#include "overlay/widgets/message_overlay.h"
#include "overlay/widgets/overlay_common.h"
#include "overlay/widgets/timer_overlay.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::ordered_json;

// No reader's fallback: a style key lost on the way shows as the default instead.
const zq::OverlayStyle sentStyle { QStringLiteral("DejaVu Serif"), 37.5, QStringLiteral("#123456"), 0.4 };
constexpr double noOpacity = -1;

void expectTextStyleArrives(const ordered_json& payload)
{
    // Reads the style back through `TextOverlayStyle::read`, the same reader the text views use.
    // `noOpacity` (-1) is the fallback for opacity, so a lost opacity key shows as -1 and not as
    // 0.4.
    const zq::ui::TextOverlayStyle style = zq::ui::TextOverlayStyle::read(payload);
    EXPECT_EQ(style.fontFamily, sentStyle.fontFamily);
    EXPECT_DOUBLE_EQ(style.fontSize, sentStyle.fontSize);
    // Compared as `QColor`, so the check is on the parsed colour and not on how the hex string is
    // spelled.
    EXPECT_EQ(style.color, QColor(sentStyle.color));
    // Opacity is not part of `TextOverlayStyle` here; it is read on its own through
    // `payloadOpacity`.
    EXPECT_DOUBLE_EQ(zq::ui::payloadOpacity(payload, noOpacity), sentStyle.opacity);
}

// The three text overlays: their own fields, then the style they share.
TEST(OverlayPayloadRoundTrip, TheTextOverlaysReadEveryField)
{
    // `build` makes the payload as the main window's state would, and `expectOwnFields` checks
    // what only that kind sends. `std::function` lets each row hold a lambda of a different type.
    struct Row {
        const char* kind;
        std::function<ordered_json()> build;
        std::function<void(const ordered_json&)> expectOwnFields;
    };
    const Row rows[] = {
        { "message",
            [] {
                // The text mixes Cyrillic, Latin and a line feed, so both the encoding and the
                // break must survive the JSON on the way.
                zq::MessageState state = zq::MessageState().copyWith({ .text = QStringLiteral("Ходят белые\nmat") });
                state.setStyle(sentStyle);
                return state.toOverlayPayload();
            },
            [](const ordered_json& payload) {
                EXPECT_EQ(zq::ui::MessageOverlay::readText(payload), QStringLiteral("Ходят белые\nmat"));
            } },
        { "timer",
            [] {
                // Eleven seconds left and finished: only the status can turn the time red.
                zq::TimerState state = zq::TimerState().copyWith(
                    { .durationSeconds = 44, .remainingSeconds = 11, .status = zq::TimerStatus::finished });
                state.setStyle(sentStyle);
                return state.toOverlayPayload();
            },
            [](const ordered_json& payload) {
                // Unlike the message reader, the timer reader is called on a default-constructed
                // view.
                const auto reading = zq::ui::TimerOverlay().read(payload);
                EXPECT_EQ(reading.seconds, 11);
                EXPECT_TRUE(reading.alert) << "the status";
                ASSERT_TRUE(reading.barFill) << "the duration";
                // The bar is what remains of the duration: 11 / 44 = 0.25.
                EXPECT_DOUBLE_EQ(*reading.barFill, 0.25);
            } },
        { "chrono",
            [] {
                // The view does not read "status"; the main window alone acts on it.
                zq::ChronoState state
                    = zq::ChronoState().copyWith({ .elapsedSeconds = 754, .status = zq::ChronoStatus::running });
                state.setStyle(sentStyle);
                return state.toOverlayPayload();
            },
            [](const ordered_json& payload) {
                const auto reading = zq::ui::ChronoOverlay().read(payload);
                // 754 is far below 5999, the elapsed time from which the other test file expects
                // the stopwatch to turn red, so `alert` must stay false.
                EXPECT_EQ(reading.seconds, 754);
                EXPECT_FALSE(reading.alert);
            } },
    };
    // `SCOPED_TRACE` tags every failure with the row's kind. Each payload is checked first for its
    // own fields and then for the shared style.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ordered_json payload = row.build();
        row.expectOwnFields(payload);
        expectTextStyleArrives(payload);
    }
}

// This is a default base state with only the style set to `sentStyle`. Both base-card tests use
// it, so their style checks compare against the same values.
zq::BaseOverlayState styledBaseState()
{
    zq::BaseOverlayState state;
    state.setStyle(sentStyle);
    return state;
}

// The base card keeps the style in its own fields and not in a `TextOverlayStyle`. Scale is font
// size over 44: 37.5 / 44 ≈ 0.852. The colour arrives as the accent.
void expectBaseStyleArrives(const zq::ui::BaseCard& card, const ordered_json& payload)
{
    EXPECT_EQ(card.family, sentStyle.fontFamily);
    EXPECT_DOUBLE_EQ(card.scale, sentStyle.fontSize / 44);
    EXPECT_EQ(card.accent, QColor(sentStyle.color));
    EXPECT_DOUBLE_EQ(zq::ui::payloadOpacity(payload, noOpacity), sentStyle.opacity);
}

TEST(OverlayPayloadRoundTrip, TheBaseCardReadsEveryFieldOfAPlayer)
{
    // Only a player is selected, and the payload is built for "ru". This is the player branch of
    // `buildPayload`.
    zq::KbState kb;
    kb.selectedPlayer = zq::db::Player { .playerId = "p1",
        .fullName = "Вера Менчик",
        .country = "CZ",
        .birthYear = 1906,
        .deathYear = 1944,
        .peakRating = 2350,
        .titles = "WGM,World Champion" };
    // The translation's `playerId` and `lang` match the player and the requested language, so its
    // bio, style and contributions should reach the card.
    kb.selectedTranslation = zq::db::PlayerTranslation {
        .playerId = "p1", .lang = "ru", .bio = "Биография.", .style = "Позиционный.", .contributions = "Клуб."
    };
    // The result may be empty. `ASSERT_TRUE` stops the test before `*payload` is taken on an empty
    // one.
    const auto payload = zq::BaseOverlayNotifier::buildPayload(kb, QStringLiteral("ru"), styledBaseState());
    ASSERT_TRUE(payload);

    const zq::ui::BaseCard card = zq::ui::BaseCard::read(*payload);
    // With no tournament selected, the card must read as a player card.
    EXPECT_FALSE(card.tournament);
    EXPECT_EQ(card.lang, QStringLiteral("ru"));
    const zq::ui::BasePlayerCard& pl = card.player;
    EXPECT_EQ(pl.fullName, QStringLiteral("Вера Менчик"));
    EXPECT_EQ(pl.country, QStringLiteral("CZ"));
    EXPECT_EQ(pl.birthYear, 1906);
    EXPECT_EQ(pl.deathYear, 1944);
    EXPECT_EQ(pl.titles, QStringLiteral("WGM,World Champion"));
    EXPECT_EQ(pl.peakRating, 2350);
    EXPECT_EQ(pl.bio, QStringLiteral("Биография."));
    EXPECT_EQ(pl.style, QStringLiteral("Позиционный."));
    EXPECT_EQ(pl.contributions, QStringLiteral("Клуб."));
    // No input field is named `isWorldChampion`, so this checks a value derived on the way, not
    // one copied.
    EXPECT_TRUE(pl.isWorldChampion);
    expectBaseStyleArrives(card, *payload);
}

TEST(OverlayPayloadRoundTrip, TheBaseCardReadsEveryFieldOfATournament)
{
    // Only a tournament is selected, with language "en", which takes `buildPayload`'s tournament
    // branch.
    zq::KbState kb;
    kb.selectedTournament = zq::db::Tournament { .tournamentId = "t1",
        .name = "Hastings 1895",
        .type = "super",
        .year = 1895,
        .location = "Hastings",
        .winnerName = "Harry Pillsbury",
        .runnerUpName = "Mikhail Chigorin" };
    kb.selectedTournamentTranslation = zq::db::TournamentTranslation {
        .tournamentId = "t1", .lang = "en", .summary = "A surprise.", .notableFacts = "Twenty-two players."
    };
    const auto payload = zq::BaseOverlayNotifier::buildPayload(kb, QStringLiteral("en"), styledBaseState());
    ASSERT_TRUE(payload);

    // "type" is sent but not drawn.
    const zq::ui::BaseCard card = zq::ui::BaseCard::read(*payload);
    // Here the tournament flag must be set, and the player fields are not checked.
    EXPECT_TRUE(card.tournament);
    EXPECT_EQ(card.lang, QStringLiteral("en"));
    const zq::ui::BaseTournamentCard& ev = card.event;
    EXPECT_EQ(ev.name, QStringLiteral("Hastings 1895"));
    EXPECT_EQ(ev.year, 1895);
    EXPECT_EQ(ev.location, QStringLiteral("Hastings"));
    EXPECT_EQ(ev.winnerName, QStringLiteral("Harry Pillsbury"));
    EXPECT_EQ(ev.runnerUpName, QStringLiteral("Mikhail Chigorin"));
    EXPECT_EQ(ev.summary, QStringLiteral("A surprise."));
    EXPECT_EQ(ev.notableFacts, QStringLiteral("Twenty-two players."));
    expectBaseStyleArrives(card, *payload);
}

TEST(OverlayPayloadRoundTrip, TheDiagramViewReadsEveryFieldItDraws)
{
    // The highlights and arrows are compared as lists after the round trip, so the element types'
    // own equality decides the match.
    const QList<zq::SquareHighlight> highlights { { QStringLiteral("e4"), zq::HighlightColor::red } };
    const QList<zq::ArrowAnnotation> arrows { { QStringLiteral("g1"), QStringLiteral("f3"), zq::ArrowColor::blue } };
    zq::db::Diagram diagram;
    diagram.title = QStringLiteral("Mat du couloir");
    diagram.description = QStringLiteral("Les blancs jouent.");
    diagram.fen = QStringLiteral("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // The stored diagram keeps highlights and arrows as JSON text; the view turns them back into
    // lists.
    diagram.highlights = zq::SquareHighlight::listToJsonText(highlights);
    diagram.arrows = zq::ArrowAnnotation::listToJsonText(arrows);
    diagram.orientation = false;
    // The style goes straight into `copyWith` here, where the other states used `setStyle`.
    zq::DiagramState state = zq::DiagramState().copyWith({ .selectedDiagram = diagram,
        .fontFamily = sentStyle.fontFamily,
        .fontSize = sentStyle.fontSize,
        .color = sentStyle.color,
        .opacity = sentStyle.opacity });
    const ordered_json payload = state.toOverlayPayload();

    // The title, the description and the text style are sent but not drawn.
    const zq::ui::DiagramOverlay::Reading reading = zq::ui::DiagramOverlay::read(payload);
    EXPECT_EQ(reading.fen, diagram.fen);
    EXPECT_FALSE(reading.orientation);
    EXPECT_EQ(reading.highlights, highlights);
    EXPECT_EQ(reading.arrows, arrows);
    // The board's background is opaque whatever style was loaded.
    EXPECT_DOUBLE_EQ(zq::ui::payloadOpacity(payload, noOpacity), 1.0);
}

} // namespace
