/*
 * Checks the knowledge-base player and tournament detail cards through their widgets: which
 * sections, chips, rows and buttons show for given card data and language, what the copy button
 * puts on the clipboard and what snack it shows, how the pin follows the favourites, and how the
 * cards take focus and fit their width in both themes. The fixture builds each card once and
 * reuses it, so every player() or tournament() call replaces the data and actions on the same
 * widget. A manual delay scheduler is installed for snack messages in SetUp and removed in
 * TearDown, which lets tests step a snack's lifetime by hand. Children are found by object name,
 * and a missing one records a failure.
 */
#include "features/knowledge_base/presentation/widgets/kb_detail_cards.h"

#include "core/l10n/tr.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/knowledge_base/domain/kb_state.h"
#include "features/knowledge_base/presentation/widgets/kb_chip.h"
#include "features/knowledge_base/presentation/widgets/kb_country_badge.h"
#include "features/knowledge_base/presentation/widgets/kb_detail_section.h"
#include "features/knowledge_base/presentation/widgets/kb_info_row.h"
#include "features/knowledge_base/presentation/widgets/kb_pin_button.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/country_flag.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/snack_messages.h"

#include "../../../unit/features/feature_test_support.h"
#include "manual_delay_scheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zq::FavoriteKind;
using zq::FavoritesNotifier;
using zq::db::Player;
using zq::db::PlayerTranslation;
using zq::db::Tournament;
using zq::db::TournamentTranslation;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::KbCountryBadge;
using zq::ui::KbDetailSection;
using zq::ui::KbInfoRow;
using zq::ui::KbPinButton;
using zq::ui::KbPlayerCardActions;
using zq::ui::KbPlayerCardData;
using zq::ui::KbPlayerDetail;
using zq::ui::KbTournamentCardActions;
using zq::ui::KbTournamentCardData;
using zq::ui::KbTournamentDetail;
using zq::ui::MiniIconButton;
using zq::ui::SnackMessages;

// Wraps zq::tr so that rows can hold plain char literals for keys and languages.
QString tr(const char* key, const char* lang) { return zq::tr(QLatin1String(key), QLatin1String(lang)); }

// The reference player for most tests. Its titles text has a blank entry between two commas;
// titlesOf yields only GM and World Champion from it, as the chips and the copied "GM, World
// Champion" line show.
Player kasparov()
{
    return { .playerId = QStringLiteral("kasparov_garry"),
        .lastName = QStringLiteral("Каспаров"),
        .firstName = QStringLiteral("Гарри"),
        .fullName = QStringLiteral("Гарри Каспаров"),
        .country = QStringLiteral("su"),
        .birthYear = 1963,
        .peakRating = 2851,
        .titles = QStringLiteral("GM, ,World Champion"),
        .worldChampion = true };
}

// Titles come from KbState's own parsing, the one the application uses, rather than from splitting
// the text here.
QStringList titlesOf(const Player& player)
{
    zq::KbState state;
    state.selectedPlayer = player;
    return state.selectedPlayerTitles();
}

// The reference tournament: a wcc match with a winner, a runner-up and a participants text.
Tournament wcc1985()
{
    return { .tournamentId = QStringLiteral("wcc_1985"),
        .name = QStringLiteral("World Championship 1985"),
        .type = QStringLiteral("wcc"),
        .year = 1985,
        .location = QStringLiteral("Moscou"),
        .format = QStringLiteral("Match"),
        .winnerName = QStringLiteral("Garry Kasparov"),
        .runnerUpName = QStringLiteral("Anatoly Karpov"),
        .participants = QStringLiteral("1. Kasparov\n2. Karpov") };
}

class KbDetailCardsTest : public zq::test::FeatureFixture {
protected:
    // The scheduler is installed before any card can raise a snack, and the database is drained so
    // that each test starts from settled state.
    void SetUp() override
    {
        FeatureFixture::SetUp();
        scheduler = std::make_shared<zq::test::ManualDelayScheduler>();
        SnackMessages::setScheduler(scheduler);
        host = std::make_unique<QWidget>();
        host->resize(420, 720);
        host->show();
        drainDatabase();
    }
    void TearDown() override
    {
        // Resetting the host first destroys the cards, which were built with the registry, while
        // the scheduler and the registry still exist; the registry is disposed last.
        host.reset();
        drainDatabase();
        SnackMessages::setScheduler(nullptr);
        registry.dispose();
    }

    // Creates the card on first use, sized to the host, then sets the data and actions on every
    // call. processEvents lets layout and visibility settle before the caller checks anything.
    KbPlayerDetail& player(const KbPlayerCardData& data, KbPlayerCardActions actions = {})
    {
        if (!playerCard) {
            playerCard = new KbPlayerDetail(registry, host.get());
            playerCard->resize(host->size());
            playerCard->show();
        }
        playerCard->setCard(data, std::move(actions));
        QCoreApplication::processEvents();
        return *playerCard;
    }
    KbTournamentDetail& tournament(const KbTournamentCardData& data, KbTournamentCardActions actions = {})
    {
        if (!tournamentCard) {
            tournamentCard = new KbTournamentDetail(registry, host.get());
            tournamentCard->resize(host->size());
            tournamentCard->show();
        }
        tournamentCard->setCard(data, std::move(actions));
        QCoreApplication::processEvents();
        return *tournamentCard;
    }
    // Searches the whole subtree by object name. A missing child records a failure naming it and
    // returns null.
    template <typename W = QWidget> static W* child(QWidget* root, const char* name)
    {
        W* found = root->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Titles of the sections visible within the card, in findChildren order. isVisibleTo measures
    // relative to the card, so the result does not depend on the host window itself being shown.
    static QStringList sectionTitles(QWidget* card)
    {
        QStringList shown;
        for (KbDetailSection* s : card->findChildren<KbDetailSection*>())
            if (s->isVisibleTo(card))
                shown << s->titleLabel()->text();
        return shown;
    }
    // Text of the snack currently shown on the host, or an empty string when there is none.
    QString snack() const
    {
        QLabel* shown = SnackMessages::current(host.get());
        return shown ? shown->text() : QString();
    }
    // Saves a grab of the card to the artifact directory so the layout can be looked at by eye.
    static void save(QWidget* card, const QString& name)
    {
        card->grab().save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("zq_kb_card_%1.png").arg(name)));
    }
    FavoritesNotifier& favorites() { return registry.get<FavoritesNotifier>(); }

    std::shared_ptr<zq::test::ManualDelayScheduler> scheduler;
    std::unique_ptr<QWidget> host;
    // QPointer, so these become null when resetting the host deletes the cards, and a later call
    // builds a fresh one.
    QPointer<KbPlayerDetail> playerCard;
    QPointer<KbTournamentDetail> tournamentCard;
};

// A text is shown only where it suits the card's language. In ru the English bio is dropped while
// the Cyrillic style stays; in en the bio full of French words is dropped, while the style with a
// single French word stays. An empty bio is never shown, and with no translation at all there is
// no section.
TEST_F(KbDetailCardsTest, PlayerSectionsFollowTheLanguage)
{
    struct Row {
        const char* name;
        const char* lang;
        std::optional<PlayerTranslation> translation;
        QStringList shownKeys;
    } rows[] = {
        { "ru hides an English bio", "ru",
            PlayerTranslation {
                .bio = QStringLiteral("Thirteenth world champion."), .style = QStringLiteral("Атакующий стиль") },
            { "style" } },
        { "fr shows every text", "fr",
            PlayerTranslation { .bio = QStringLiteral("Thirteenth world champion."),
                .style = QStringLiteral("Attacking"),
                .contributions = QStringLiteral("Opening work") },
            { "bio", "style", "contributions" } },
        { "en hides two French markers", "en",
            PlayerTranslation { .bio = QStringLiteral("Champion du monde des échecs"),
                .style = QStringLiteral("Known for the échecs school") },
            { "style" } },
        { "empty and absent texts are not shown", "en",
            PlayerTranslation { .bio = QString(), .contributions = QStringLiteral("Opening work") },
            { "contributions" } },
        { "no translation, no section", "fr", std::nullopt, {} },
    };
    // Every row reuses one card, so a section that one row shows must be hidden again by the next
    // row's data.
    for (const Row& r : rows) {
        KbPlayerCardData data { .player = kasparov(),
            .translation = r.translation,
            .titles = titlesOf(kasparov()),
            .lang = QLatin1String(r.lang) };
        KbPlayerDetail& card = player(data);
        QStringList expected;
        for (const QString& key : r.shownKeys)
            expected << zq::tr(key, data.lang).toUpper();
        EXPECT_EQ(sectionTitles(&card), expected) << r.name;
        // What the copy holds follows what the card shows.
        QTest::mouseClick(child<MiniIconButton>(&card, "kbCopyButton")->button(), Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        for (const char* key : { "bio", "style", "contributions" })
            EXPECT_EQ(copied.contains(QLatin1Char('\n') + zq::tr(QLatin1String(key), data.lang) + QLatin1Char('\n')),
                r.shownKeys.contains(QLatin1String(key)))
                << r.name << " " << key;
    }
}

// With a peak rating of 0 there is no Elo chip, and without the champion flag there is no trophy,
// even though the World Champion title chip stays. Exactly two chips are highlighted in both rows,
// so the two title chips are highlighted and the Elo chip is not.
TEST_F(KbDetailCardsTest, HeaderChipsAndOptionalButtons)
{
    struct Row {
        const char* name;
        qint64 peakRating;
        bool worldChampion;
        bool withReturn;
        std::optional<QString> url;
        QStringList chips;
    } rows[] = {
        { "rated champion with a way back and an article", 2851, true, true,
            QStringLiteral("https://en.example/wiki/K"), { "GM", "World Champion", "Elo max 2851" } },
        { "unrated, no way back, no article", 0, false, false, std::nullopt, { "GM", "World Champion" } },
    };
    for (const Row& r : rows) {
        Player p = kasparov();
        p.peakRating = r.peakRating;
        p.worldChampion = r.worldChampion;
        int returned = 0;
        KbPlayerCardActions actions;
        // Left empty in the second row; an action that is not set hides its button rather than
        // showing one that does nothing.
        if (r.withReturn)
            actions.backToTournament = [&returned] { ++returned; };
        KbPlayerDetail& card
            = player({ .player = p, .titles = titlesOf(p), .lang = QStringLiteral("ru"), .wikipediaUrl = r.url },
                std::move(actions));

        QStringList chips;
        QList<bool> highlighted;
        for (auto* chip : card.findChildren<zq::ui::KbChip*>()) {
            chips << chip->text();
            highlighted << chip->isHighlighted();
        }
        EXPECT_EQ(chips, r.chips) << r.name;
        EXPECT_EQ(highlighted.count(true), 2) << r.name;
        EXPECT_EQ(child<QLabel>(&card, "kbPlayerName")->text(), QStringLiteral("Гарри Каспаров"));
        // Only a birth year is set, so the years read as the birth year followed by an open en
        // dash.
        EXPECT_EQ(child<QLabel>(&card, "kbPlayerBirth")->text(), QStringLiteral("1963 \u2013"));
        EXPECT_EQ(child(&card, "kbPlayerTrophy")->isVisibleTo(&card), r.worldChampion) << r.name;
        EXPECT_EQ(child(&card, "kbArticleButton")->isVisibleTo(&card), r.url.has_value()) << r.name;

        auto* toTournament = child<MiniIconButton>(&card, "kbBackToTournamentButton");
        EXPECT_EQ(toTournament->isVisibleTo(&card), r.withReturn) << r.name;
        if (r.withReturn) {
            EXPECT_EQ(toTournament->toolTip(), tr("kb_back_to_tournament", "ru"));
            QTest::mouseClick(toTournament->button(), Qt::LeftButton);
            EXPECT_EQ(returned, 1) << r.name;
        }
    }
}

TEST_F(KbDetailCardsTest, OverlayButtonIsNamedInTheCardLanguageAndRunsTheToggle)
{
    int toggles = 0;
    int backs = 0;
    // Run once hidden and once visible. The name, tooltip and icon swap with the state, while the
    // same toggle action runs each time, so after both passes each counter reads 2.
    for (bool visible : { false, true }) {
        KbPlayerDetail& card = player({ .player = kasparov(), .lang = QStringLiteral("ru"), .overlayVisible = visible },
            { .back = [&backs] { ++backs; }, .toggleOverlay = [&toggles] { ++toggles; } });
        auto* overlay = child<MiniIconButton>(&card, "kbOverlayButton");
        const QString name = tr(visible ? "hide_overlay" : "show_overlay", "ru");
        EXPECT_EQ(overlay->button()->accessibleName(), name);
        EXPECT_EQ(overlay->toolTip(), name);
        EXPECT_EQ(overlay->icon(), visible ? zq::ui::MaterialIcons::visibilityOff : zq::ui::MaterialIcons::visibility);
        // Keyboard: the focused button takes Space.
        overlay->button()->setFocus();
        // Space on the focused button runs the toggle just as a click would.
        QTest::keyClick(overlay->button(), Qt::Key_Space);
        auto* back = child<QPushButton>(&card, "kbBackButton");
        EXPECT_EQ(back->text(), tr("back", "ru"));
        QTest::mouseClick(back, Qt::LeftButton);
    }
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(backs, 2);
}

// Names, bodies and titles that contain markup are shown verbatim. Every label on both cards is
// checked for Qt::PlainText, so stored markup is never rendered.
TEST_F(KbDetailCardsTest, StoredTextIsShownAsTyped)
{
    Player p = kasparov();
    p.fullName = QStringLiteral("<b>Гарри</b> & <i>Kasparov</i>");
    const QString bio = QStringLiteral("<h1>Заголовок</h1>\nline two <a href='x'>link</a>");
    KbPlayerDetail& card = player({ .player = p,
        .translation = PlayerTranslation { .bio = bio },
        .titles = { QStringLiteral("<u>GM</u>") },
        .lang = QStringLiteral("ru") });
    EXPECT_EQ(child<QLabel>(&card, "kbPlayerName")->text(), p.fullName);
    const QList<KbDetailSection*> sections = card.findChildren<KbDetailSection*>();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.first()->bodyLabel()->text(), bio);

    Tournament t = wcc1985();
    t.name = QStringLiteral("<b>Match</b>");
    t.type = QStringLiteral("candidates");
    KbTournamentDetail& tcard = tournament({ .tournament = t,
        .translation = TournamentTranslation { .summary = QStringLiteral("<i>résumé</i>") },
        .lang = QStringLiteral("fr") });
    for (QWidget* shown : { static_cast<QWidget*>(&card), static_cast<QWidget*>(&tcard) })
        for (QLabel* label : shown->findChildren<QLabel*>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << label->objectName().toStdString() << " " << label->text().toStdString();
}

// wcc and wwcc are matches: the runner-up is called the challenger, and no ranking section is
// shown even though a participants text exists. Other types say runner-up and show the ranking. An
// empty runner-up name hides its row altogether.
TEST_F(KbDetailCardsTest, MatchesNameAChallengerAndShowNoRanking)
{
    struct Row {
        const char* name;
        const char* type;
        const char* runnerUp;
        bool runnerUpShown;
        const char* runnerUpKey;
        bool rankingShown;
    } rows[] = {
        { "wcc match with a participants text", "wcc", "Anatoly Karpov", true, "tournament_challenger", false },
        { "wwcc is a match too", "wwcc", "Anatoly Karpov", true, "tournament_challenger", false },
        { "tournament with a ranking", "candidates", "Anatoly Karpov", true, "tournament_runner_up", true },
        { "no runner-up name, no row", "candidates", "", false, "tournament_runner_up", true },
    };
    for (const Row& r : rows) {
        Tournament t = wcc1985();
        t.type = QLatin1String(r.type);
        t.runnerUpName = QLatin1String(r.runnerUp);
        KbTournamentDetail& card = tournament({ .tournament = t, .lang = QStringLiteral("en") });
        auto* row = child<KbInfoRow>(&card, "kbRunnerUpRow");
        EXPECT_EQ(row->isVisibleTo(&card), r.runnerUpShown) << r.name;
        if (r.runnerUpShown) {
            // The row's label is the translated key followed by a spaced colon.
            EXPECT_EQ(row->label()->text(), tr(r.runnerUpKey, "en") + QStringLiteral(" : ")) << r.name;
        }
        EXPECT_EQ(child(&card, "kbRankingSection")->isVisibleTo(&card), r.rankingShown) << r.name;
        // Year and location are joined by a middle dot, whatever the type.
        EXPECT_EQ(child<QLabel>(&card, "kbTournamentPlace")->text(), QStringLiteral("1985 · Moscou")) << r.name;
    }
}

// A row becomes a link only when its open action is set, and clicking a plain value runs nothing.
// The winner's plain value keeps the full name even when the link is shown. For a linked winner
// the count rises once per path: mouse 1, Return 2, accessible press 3.
TEST_F(KbDetailCardsTest, WinnerAndRunnerUpOpenOnlyWithAnAction)
{
    struct Row {
        const char* name;
        bool winnerAction;
        bool runnerUpAction;
    } rows[] = {
        { "neither can be opened", false, false },
        { "winner with an id", true, false },
        { "both", true, true },
    };
    for (const Row& r : rows) {
        int winnerOpened = 0;
        int runnerUpOpened = 0;
        KbTournamentCardActions actions;
        if (r.winnerAction)
            actions.openWinner = [&winnerOpened] { ++winnerOpened; };
        if (r.runnerUpAction)
            actions.openRunnerUp = [&runnerUpOpened] { ++runnerUpOpened; };
        KbTournamentDetail& card
            = tournament({ .tournament = wcc1985(), .lang = QStringLiteral("en") }, std::move(actions));
        auto* winner = child<KbInfoRow>(&card, "kbWinnerRow");
        auto* runnerUp = child<KbInfoRow>(&card, "kbRunnerUpRow");
        EXPECT_EQ(winner->isLink(), r.winnerAction) << r.name;
        EXPECT_EQ(runnerUp->isLink(), r.runnerUpAction) << r.name;
        for (KbInfoRow* row : { winner, runnerUp }) {
            QWidget* value = row->isLink() ? static_cast<QWidget*>(row->linkValue()) : row->plainValue();
            QTest::mouseClick(value, Qt::LeftButton);
        }
        EXPECT_EQ(winnerOpened, r.winnerAction ? 1 : 0) << r.name;
        EXPECT_EQ(runnerUpOpened, r.runnerUpAction ? 1 : 0) << r.name;
        EXPECT_EQ(winner->plainValue()->fullText(), QStringLiteral("Garry Kasparov"));
        if (r.winnerAction) {
            zq::ui::KbLinkText* link = winner->linkValue();
            // A synthetic enter event drives the hover state directly, without moving a real
            // pointer.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(link, &enter);
            EXPECT_TRUE(link->isHovered());
            // While hovered, the link's style sheet carries the theme's accent colour.
            EXPECT_TRUE(link->styleSheet().contains(zq::ui::ZelqorinTheme::currentColors().accent.name())) << r.name;
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            EXPECT_FALSE(link->isHovered());
            // From the keyboard as well.
            winner->linkValue()->setFocus();
            QTest::keyClick(winner->linkValue(), Qt::Key_Return);
            EXPECT_EQ(winnerOpened, 2) << r.name;
            // And by a screen reader: a button named by the player, with a press.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(link);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::Button) << r.name;
            EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Garry Kasparov")) << r.name;
            ASSERT_NE(a->actionInterface(), nullptr) << r.name;
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(winnerOpened, 3) << r.name;
        }
    }
}

// A button whose flag is false is disabled, and click() on a disabled button does nothing, so its
// counter stays at 0.
TEST_F(KbDetailCardsTest, StepsAreEnabledByTheFlags)
{
    struct Row {
        const char* name;
        bool canPrev;
        bool canNext;
    } rows[] = {
        { "first of its type", false, true },
        { "in the middle", true, true },
        { "last of its type", true, false },
        { "only one", false, false },
    };
    for (const Row& r : rows) {
        int previous = 0;
        int next = 0;
        KbTournamentDetail& card = tournament({ .tournament = wcc1985(),
                                                  .lang = QStringLiteral("en"),
                                                  .canNavigatePrev = r.canPrev,
                                                  .canNavigateNext = r.canNext },
            { .previous = [&previous] { ++previous; }, .next = [&next] { ++next; } });
        auto* prevButton = child<MiniIconButton>(&card, "kbPreviousButton");
        auto* nextButton = child<MiniIconButton>(&card, "kbNextButton");
        EXPECT_EQ(prevButton->button()->isEnabled(), r.canPrev) << r.name;
        EXPECT_EQ(nextButton->button()->isEnabled(), r.canNext) << r.name;
        prevButton->button()->click();
        nextButton->button()->click();
        EXPECT_EQ(previous, r.canPrev ? 1 : 0) << r.name;
        EXPECT_EQ(next, r.canNext ? 1 : 0) << r.name;
    }
}

// The steps' accessible names follow the card's language, not the application's.
TEST_F(KbDetailCardsTest, StepsAreNamedInTheCardLanguage)
{
    KbTournamentDetail& card = tournament(
        { .tournament = wcc1985(), .lang = QStringLiteral("ru"), .canNavigatePrev = true, .canNavigateNext = true });
    EXPECT_EQ(child<MiniIconButton>(&card, "kbPreviousButton")->button()->accessibleName(),
        QString::fromUtf8("Предыдущий турнир"));
    EXPECT_EQ(child<MiniIconButton>(&card, "kbNextButton")->button()->accessibleName(),
        QString::fromUtf8("Следующий турнир"));
}

TEST_F(KbDetailCardsTest, TabWalksTheCardFromTopToBottom)
{
    // Focus moves only inside the active window, so the walk waits for the host to be activated.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // Records the focused widget's accessible name before each Tab, starting from the given
    // widget, so the list shows the focus order.
    const auto walk = [](QWidget* first, int steps) {
        first->setFocus(Qt::TabFocusReason);
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QWidget* focused = QApplication::focusWidget();
            names << (focused ? focused->accessibleName() : QStringLiteral("(none)"));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return names;
    };
    KbTournamentDetail& card = tournament(
        { .tournament = wcc1985(), .lang = QStringLiteral("en"), .canNavigateNext = true }, { .openWinner = [] {} });
    EXPECT_EQ(walk(child(&card, "kbBackButton"), 6),
        QStringList({ tr("back", "en"), QStringLiteral("Next tournament"), QStringLiteral("Garry Kasparov"),
            tr("show_overlay", "en"), tr("pin_favorite", "en"), tr("copy_card", "en") }));
    // Hidden so that the tournament card's widgets leave the focus chain before the player card is
    // walked.
    card.hide();
    KbPlayerDetail& pcard = player({ .player = kasparov(), .lang = QStringLiteral("en") });
    EXPECT_EQ(walk(child(&pcard, "kbBackButton"), 5),
        QStringList({ tr("back", "en"), tr("show_overlay", "en"), tr("pin_favorite", "en"), tr("edit_player", "en"),
            tr("copy_card", "en") }));
}

// The favourites are filled to the limit with message items. A pin press on the card is then
// refused with a snack in the card's language, the count stays at the limit, and the button stays
// unpinned and outlined.
TEST_F(KbDetailCardsTest, PinRefusedWhenTheFavouritesAreFull)
{
    for (int i = 0; i < FavoritesNotifier::limit; ++i)
        ASSERT_TRUE(await(
            favorites().togglePin(FavoriteKind::message, QStringLiteral("m%1").arg(i), QStringLiteral("m%1").arg(i))));
    KbPlayerDetail& card = player({ .player = kasparov(), .lang = QStringLiteral("de") });
    auto* pin = child<KbPinButton>(&card, "kbPinButton");
    EXPECT_EQ(pin->button()->toolTip(), tr("pin_favorite", "de"));
    QTest::mouseClick(pin->button()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), tr("favorites_full", "de"));
    drainDatabase();
    EXPECT_EQ(favorites().state().size(), FavoritesNotifier::limit);
    EXPECT_FALSE(pin->isPinned());
    EXPECT_EQ(pin->button()->icon(), zq::ui::MaterialIcons::pushPin);
    EXPECT_TRUE(pin->button()->outlined());
}

// The card's icon and tooltip follow pins made through the notifier, not only presses on the card.
// The favourite is stored under the kind together with the key, so a player with the same key is
// not pinned.
TEST_F(KbDetailCardsTest, PinIconFollowsTheFavouritesWhereverTheyChange)
{
    KbTournamentDetail& card = tournament({ .tournament = wcc1985(), .lang = QStringLiteral("en") });
    auto* pin = child<KbPinButton>(&card, "kbPinButton");
    // Pinned elsewhere (the favourites bar, the quick panel): the card follows.
    ASSERT_TRUE(
        await(favorites().togglePin(FavoriteKind::tournament, QStringLiteral("x"), QStringLiteral("wcc_1985"))));
    ASSERT_TRUE(waitUntil([&] { return !pin->button()->outlined(); }));
    EXPECT_EQ(pin->button()->icon(), zq::ui::MaterialIcons::pushPin);
    EXPECT_EQ(pin->button()->toolTip(), tr("unpin_favorite", "en"));
    // A player of the same key is another item.
    EXPECT_FALSE(favorites().isPinned(FavoriteKind::player, QStringLiteral("wcc_1985")));

    QTest::mouseClick(pin->button()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pin->button()->outlined(); }));
    EXPECT_TRUE(favorites().state().isEmpty());

    // Past the double-click interval: a press at the same place sooner belongs to the last one.
    clock->advance(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    QTest::mouseClick(pin->button()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return favorites().state().size() == 1; }));
    // The card pins under its own label, the tournament name, not under the label used by the
    // earlier toggle.
    EXPECT_EQ(favorites().state().front().label, QStringLiteral("World Championship 1985"));
}

// An empty country leaves empty parentheses after the name, and a birth year of 0 gives no years.
// Trailing spaces are trimmed from the bio. The snack lasts 1500 ms: still there after 1499, gone
// after 1501.
TEST_F(KbDetailCardsTest, CopyPutsThePlainTextOnTheClipboardAndConfirms)
{
    Player p = kasparov();
    p.country = QString();
    p.birthYear = 0;
    KbPlayerDetail& card = player({ .player = p,
        .translation = PlayerTranslation { .bio = QStringLiteral("Тринадцатый чемпион мира.\nВторая строка  ") },
        .titles = titlesOf(p),
        .lang = QStringLiteral("ru") });
    QTest::mouseClick(child<MiniIconButton>(&card, "kbCopyButton")->button(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("Гарри Каспаров ()\nGM, World Champion · Elo max 2851\n\nБиография\nТринадцатый чемпион "
                       "мира.\nВторая строка"));
    EXPECT_EQ(snack(), tr("card_copied", "ru"));
    scheduler->advance(1499);
    EXPECT_EQ(snack(), tr("card_copied", "ru"));
    scheduler->advance(2);
    EXPECT_TRUE(snack().isEmpty());

    // With no location the place keeps an empty slot between two dots, both in the copied text and
    // in the label. The notable facts lose their blank lines and outer spaces, and are joined with
    // ". " without doubling the final period.
    Tournament t = wcc1985();
    t.location = QString();
    KbTournamentDetail& tcard = tournament({ .tournament = t,
        .translation = TournamentTranslation { .notableFacts = QStringLiteral("Won\n\n  Unbeaten  \nRecord.") },
        .lang = QStringLiteral("en") });
    QTest::mouseClick(child<MiniIconButton>(&tcard, "kbCopyButton")->button(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral(
            "World Championship 1985\n1985 ·  · Match\n\nWinner : Garry Kasparov\nChallenger : Anatoly Karpov\n\n"
            "Notable facts\nWon. Unbeaten. Record."));
    EXPECT_EQ(child<QLabel>(&tcard, "kbTournamentPlace")->text(), QStringLiteral("1985 · "));
    EXPECT_EQ(child<KbDetailSection>(&tcard, "kbFactsSection")->bodyLabel()->text(),
        QStringLiteral("Won. Unbeaten. Record."));
}

// Only codes with a built-in flag draw one; an empty code leaves a fully transparent box, and a
// path, digits or unknown letters draw a grey placeholder.
TEST_F(KbDetailCardsTest, CountryBadgeDrawsBuiltInFlagsOnly)
{
    struct Row {
        const char* name;
        const char* code;
        KbCountryBadge::Look look;
    } rows[] = {
        { "former code su is Russia", "su", KbCountryBadge::Look::flag },
        { "empty code leaves an empty box", "", KbCountryBadge::Look::empty },
        { "a path is never looked up", "../x", KbCountryBadge::Look::placeholder },
        { "digits are not a code", "1A", KbCountryBadge::Look::placeholder },
        { "unknown letters", "QQ", KbCountryBadge::Look::placeholder },
    };
    EXPECT_TRUE(zq::ui::CountryFlag::imagePath(QStringLiteral("su")).startsWith(QStringLiteral(":/flags/")));
    for (const Row& r : rows) {
        KbCountryBadge badge(QLatin1String(r.code), 36);
        EXPECT_EQ(badge.size(), QSize(44, 29)) << r.name;
        EXPECT_EQ(badge.look(), r.look) << r.name;
        QImage image(badge.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Samples the picture at fractions of its size; for example at(0.5, 0.5) reads pixel (21,
        // 14), and at(1, 1) would read (43, 28), the last pixel.
        const auto at = [&image](double fx, double fy) { return image.pixelColor(int(fx * 43.2), int(fy * 28.8)); };
        switch (r.look) {
        case KbCountryBadge::Look::flag:
            EXPECT_GT(at(0.5, 0.15).lightness(), 240) << r.name; // white band
            EXPECT_GT(at(0.5, 0.5).blue(), 100) << r.name;
            EXPECT_LT(at(0.5, 0.5).red(), 40) << r.name;
            EXPECT_GT(at(0.5, 0.85).red(), 200) << r.name;
            EXPECT_LT(at(0.5, 0.85).green(), 40) << r.name;
            // Rounded corners: the very corner stays clear.
            EXPECT_LT(image.pixelColor(0, 0).alpha(), 128) << r.name;
            break;
        case KbCountryBadge::Look::empty:
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << r.name;
            break;
        case KbCountryBadge::Look::placeholder: {
            const QColor mid = at(0.5, 0.5);
            EXPECT_GT(mid.alpha(), 60) << r.name;
            EXPECT_LT(std::abs(mid.red() - mid.blue()), 8) << r.name; // neutral grey
            break;
        }
        }
    }
    // One picture per code, size and pixel ratio.
    const QPixmap a = KbCountryBadge::pixmap(QStringLiteral("su"), 36, 1.0);
    // Badge pictures are cached per code, size and pixel ratio: the same arguments give the same
    // cacheKey, while another ratio gives a different picture.
    EXPECT_EQ(a.cacheKey(), KbCountryBadge::pixmap(QStringLiteral("su"), 36, 1.0).cacheKey());
    EXPECT_NE(a.cacheKey(), KbCountryBadge::pixmap(QStringLiteral("su"), 36, 2.0).cacheKey());
    EXPECT_EQ(KbCountryBadge::pixmap(QStringLiteral("su"), 36, 2.0).size(), QSize(87, 58));
}

// Each card is drawn in the dark and in the light theme. Its body must fit the viewport width, and
// every visible label's right edge must lie inside the body.
TEST_F(KbDetailCardsTest, CardsFitTheirWidthInBothThemes)
{
    Player longName = kasparov();
    longName.fullName
        = QStringLiteral("Hermenegildo Alejandro de la Santísima Trinidad Fernández-Villaverde y Montenegro");
    longName.country = QStringLiteral("ES");
    longName.birthYear = 1921;
    longName.deathYear = 2008;
    Tournament t = wcc1985();
    t.type = QStringLiteral("candidates");
    t.name = QStringLiteral("Турнир претендентов на первенство мира по шахматам, Цюрих — Нойхаузен");
    t.winnerName = QStringLiteral("Vasily Smyslov, the winner with a very long name that cannot fit in one row at all");
    const TournamentTranslation facts { .summary
        = QStringLiteral("Fifteen players, double round robin.\nHeld in Switzerland."),
        .notableFacts
        = QStringLiteral("Smyslov won by two points\nBronstein second\n  Keres, Reshevsky shared third  ") };
    const PlayerTranslation russian { .bio = QStringLiteral("Тринадцатый чемпион мира (1985–2000), рейтинг 2851."),
        .style = QStringLiteral("Динамичная, глубоко подготовленная атакующая игра."),
        .contributions = QStringLiteral("Новые идеи в сицилианской защите и защите Грюнфельда.") };
    for (bool dark : { true, false }) {
        // The theme is applied to the whole application, so it stays on the light one after the
        // loop ends.
        zq::ui::ZelqorinTheme::apply(zq::ui::ZelqorinTheme::theme(dark), *qApp);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        struct Shot {
            QString name;
            std::function<QScrollArea*()> show;
        } shots[] = {
            { "player_cyrillic",
                [&] {
                    return &player({ .player = kasparov(),
                                       .translation = russian,
                                       .titles = titlesOf(kasparov()),
                                       .lang = QStringLiteral("ru"),
                                       .wikipediaUrl = QStringLiteral("https://ru.example/wiki/K") },
                        { .backToTournament = [] {} });
                } },
            { "player_long_name",
                [&] {
                    return &player(
                        { .player = longName, .titles = { QStringLiteral("GM") }, .lang = QStringLiteral("en") });
                } },
            { "tournament_facts",
                [&] {
                    return &tournament({ .tournament = t,
                                           .translation = facts,
                                           .lang = QStringLiteral("en"),
                                           .canNavigateNext = true },
                        { .openWinner = [] {} });
                } },
        };
        for (const Shot& s : shots) {
            QScrollArea* card = s.show();
            // Raised so that the card being shot lies above the other card in the same host.
            card->raise();
            QCoreApplication::processEvents();
            save(card, s.name + QLatin1Char('_') + theme);
            QWidget* body = card->widget();
            EXPECT_LE(body->width(), card->viewport()->width()) << s.name.toStdString();
            for (QLabel* label : body->findChildren<QLabel*>()) {
                if (label->isVisibleTo(body)) {
                    EXPECT_LE(label->mapTo(body, QPoint(label->width(), 0)).x(), body->width())
                        << s.name.toStdString() << " " << label->text().toStdString();
                }
            }
        }
    }
    // tournamentCard holds the last tournament shot. Its winner link, too long for one row, is
    // elided with an ellipsis rather than widening the card.
    auto* winner = child<KbInfoRow>(tournamentCard, "kbWinnerRow");
    EXPECT_TRUE(winner->linkValue()->text().endsWith(QChar(0x2026))) << winner->linkValue()->text().toStdString();
}

} // namespace
