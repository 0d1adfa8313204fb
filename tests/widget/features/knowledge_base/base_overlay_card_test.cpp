// The "base" payloads the notifier builds, drawn by the overlay's view: a player with a long Cyrillic text
// and a tournament, each saved as a picture and checked for the title text and the accent colour.
#include "features/knowledge_base/domain/kb_state.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "overlay/widgets/base_overlay.h"

#include "test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage draw(const nlohmann::ordered_json& payload, const QString& name)
{
    zq::ui::BaseOverlay view;
    view.resize(520, 420);
    view.show();
    view.setPayload(payload);
    QCoreApplication::processEvents();
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    image.save(zq::test::artifactDir() + QStringLiteral("/zq_base_card_%1.png").arg(name));
    return image;
}

TEST(BaseOverlayCard, ThePayloadsTheNotifierBuildsAreDrawn)
{
    zq::KbState player;
    player.selectedPlayer = zq::db::Player { .playerId = "tal_mikhail",
        .fullName = "Михаил Таль",
        .country = "LV",
        .birthYear = 1936,
        .deathYear = 1992,
        .peakRating = 2705,
        .titles = "GM,World Champion" };
    player.selectedTranslation = zq::db::PlayerTranslation { .playerId = "tal_mikhail",
        .lang = "ru",
        .bio = "Восьмой чемпион мира, «рижский волшебник».\nЕго комбинации изучают до сих пор.",
        .style = "Атака, жертвы, сложные позиции." };
    zq::KbState tournament;
    tournament.selectedTournament = zq::db::Tournament { .tournamentId = "wcc_1960",
        .name = "Championnat du monde 1960 à Moscou",
        .type = "wcc",
        .year = 1960,
        .location = "Moscou",
        .winnerName = "Mikhail Tal",
        .runnerUpName = "Mikhaïl Botvinnik" };
    tournament.selectedTournamentTranslation
        = zq::db::TournamentTranslation { .tournamentId = "wcc_1960", .lang = "fr", .summary = "Tal bat Botvinnik." };

    struct Row {
        const char* name;
        const zq::KbState* kb;
        const char* lang;
    };
    const Row rows[] = { { "player", &player, "ru" }, { "tournament", &tournament, "fr" } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto payload = zq::BaseOverlayNotifier::buildPayload(*row.kb, row.lang, zq::BaseOverlayState());
        ASSERT_TRUE(payload);
        const QImage image = draw(*payload, QString::fromLatin1(row.name));
        // Light text on the dark card, and the amber accent of the default style (on the tournament card
        // its trophies' gold: no colour emoji under Wine).
        EXPECT_GT(zq::test::pixelsNear(image, QColor(0xE8, 0xE4, 0xDD), 60), 200);
#ifdef Q_OS_WIN
        if (row.kb == &tournament)
            continue;
#endif
        EXPECT_GT(zq::test::pixelsNear(image, QColor(0xF5, 0x9E, 0x0B), 40), 50);
    }
}

} // namespace
