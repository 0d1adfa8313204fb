/*
 * Widget tests for the knowledge base tab, its search view on its own, and the "Base" quick panel,
 * driven by typed keys, clicks and direct notifier calls on the registry the notifier fixture
 * supplies. Each fixture case puts a tab into a host widget's vertical layout, then polls the
 * notifier's state (searchQuery, searchResults, selections) with waitUntil before checking which
 * body the tab shows and which buttons are visible. The search view cases build the view directly
 * from setData with no registry behind it. The last case applies the dark theme, grabs the host in
 * several states into PNG files and clears the style sheet afterwards.
 */
#include "features/knowledge_base/presentation/widgets/base_quick_panel.h"
#include "features/knowledge_base/presentation/widgets/kb_detail_cards.h"
#include "features/knowledge_base/presentation/widgets/kb_player_dialog.h"
#include "features/knowledge_base/presentation/widgets/kb_search_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"

#include "core/l10n/tr.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/section_card.h"

#include "../../../unit/features/knowledge_base/kb_notifier_fixture.h"
#include "manual_delay_scheduler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using zq::KbSearchResult;
using zq::PlayerResult;
using zq::TournamentResult;
using zq::test::await;
using zq::test::waitUntil;
using zq::ui::KbSearchView;
using zq::ui::KnowledgeBaseTab;
using Body = KnowledgeBaseTab::Body;

// Adds a host widget to the notifier fixture; every widget a case makes is a child of host, so
// resetting host destroys them all before the database is drained and the registry disposed.
class KnowledgeBaseTabTest : public zq::test::KbNotifierTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the host is made only afterwards.
        KbNotifierTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(520, 700);
        // The layout takes host as parent and is owned by it; cases reach it through
        // host->layout().
        new QVBoxLayout(host.get());
    }
    void TearDown() override
    {
        // Widgets go first, then pending database work, then the registry, in that order.
        host.reset();
        drainDatabase();
        registry.dispose();
    }

    // Each call adds another tab to the layout and shows the host; the tab is owned by host, so
    // the returned pointer stays valid until TearDown.
    KnowledgeBaseTab* makeTab()
    {
        auto* tab = new KnowledgeBaseTab(registry, host.get());
        host->layout()->addWidget(tab);
        host->show();
        return tab;
    }
    // Focus is set first so the keys typeKeys sends land in the search field; the text is added to
    // what the field already holds.
    void type(KnowledgeBaseTab* tab, const QString& text)
    {
        tab->searchField()->setFocus();
        zq::test::typeKeys(tab->searchField(), text);
    }
    // Waits for both the query and a non-empty result list, since the query can match before the
    // results arrive; false means the wait timed out.
    bool searched(const QString& query)
    {
        return waitUntil([&] { return kb().state().searchQuery == query && !kb().state().searchResults.empty(); });
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(KnowledgeBaseTabTest, TheBodyFollowsTheStateAndTheFilterIsAllAgainWhenTheSearchViewComesBack)
{
    // Held, the first load cannot end before the tab exists, however fast the database answers.
    registry.get<zq::KnowledgeBaseRepository>();
    repo->hold(QStringLiteral("count"));
    registry.get<zq::KnowledgeBaseNotifier>(); // starts counting; the tab sees it loading
    KnowledgeBaseTab* tab = makeTab();
    // The count is still held, so the tab can only show the spinner here.
    EXPECT_EQ(tab->bodyKind(), Body::spinner);
    EXPECT_TRUE(tab->addButton()->isVisibleTo(tab)) << "the add button stays under the spinner";
    repo->release(QStringLiteral("count"));
    // The load ends asynchronously once released, so the body is polled rather than checked at
    // once.
    ASSERT_TRUE(waitUntil([&] { return tab->bodyKind() == Body::search; }));

    type(tab, QStringLiteral("Steinitz"));
    ASSERT_TRUE(searched(QStringLiteral("Steinitz")));
    KbSearchView* view = tab->searchView();
    ASSERT_TRUE(view);
    // Clicking the chip is how the filter changes; filter() reads it back.
    view->chip(KbSearchView::Filter::players)->click();
    EXPECT_EQ(view->filter(), KbSearchView::Filter::players);
    // A new result list is the same view updated in place: the filter stays.
    await(kb().search(QStringLiteral("Steinitz ")));
    EXPECT_EQ(tab->searchView(), view);
    EXPECT_EQ(view->filter(), KbSearchView::Filter::players);

    QListView* list = view->resultList();
    ASSERT_EQ(view->content(), KbSearchView::Content::list);
    // visualRect is in viewport coordinates, so the click goes to the viewport at the centre of
    // the first row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return tab->bodyKind() == Body::player; }));
    EXPECT_TRUE(dynamic_cast<zq::ui::KbPlayerDetail*>(tab->body()));
    EXPECT_FALSE(tab->addButton()->isVisibleTo(tab)) << "no add button while a player is selected";
    QWidget* card = tab->body();
    await(kb().selectPlayer(QStringLiteral("zukertort_johannes")));
    EXPECT_EQ(tab->body(), card) << "another player updates the card in place";

    await(kb().selectTournament(QStringLiteral("wcc_1886")));
    EXPECT_EQ(tab->bodyKind(), Body::tournament);
    EXPECT_TRUE(dynamic_cast<zq::ui::KbTournamentDetail*>(tab->body()));
    EXPECT_FALSE(tab->addButton()->isVisibleTo(tab));

    // clearSelection takes effect at once: the body is checked without waiting.
    kb().clearSelection();
    ASSERT_EQ(tab->bodyKind(), Body::search);
    EXPECT_NE(tab->searchView(), nullptr);
    // The players filter chosen before the card opened does not survive the return to the search
    // view.
    EXPECT_EQ(tab->searchView()->filter(), KbSearchView::Filter::all);
    EXPECT_EQ(tab->searchView()->content(), KbSearchView::Content::list) << "query and results are unchanged";
    EXPECT_EQ(tab->searchField()->text(), QStringLiteral("Steinitz"));
    EXPECT_TRUE(tab->addButton()->isVisibleTo(tab));

    // Typing while a card is shown brings the search view back.
    await(kb().selectPlayer(QStringLiteral("steinitz_wilhelm")));
    ASSERT_EQ(tab->bodyKind(), Body::player);
    // The body is checked right after typing, with no wait, so the switch happens on the keystroke
    // itself.
    type(tab, QStringLiteral("x"));
    EXPECT_EQ(tab->bodyKind(), Body::search);
}

TEST_F(KnowledgeBaseTabTest, TheClearButtonShowsWhileTheFieldHoldsText)
{
    KnowledgeBaseTab* tab = makeTab();
    // Here the notifier is reached only after the tab exists, unlike the first case.
    kb();
    EXPECT_FALSE(tab->clearAction()->isVisible());
    // Labels and accessible names are compared with the "fr" translations.
    EXPECT_EQ(tab->clearAction()->text(), zq::tr(QStringLiteral("clear"), QStringLiteral("fr")));
    EXPECT_EQ(tab->searchField()->accessibleName(), zq::tr(QStringLiteral("search_hint"), QStringLiteral("fr")));
    // A single non-Latin character is enough; no search needs to run for the clear action to show.
    type(tab, QStringLiteral("Ш"));
    EXPECT_TRUE(tab->clearAction()->isVisible()) << "from the first character on";
    type(tab, QStringLiteral("teinitz"));
    // The second type appends, so the query becomes the concatenation of both inputs.
    ASSERT_TRUE(waitUntil([&] { return kb().state().searchQuery == QStringLiteral("Шteinitz"); }));
    tab->clearAction()->trigger();
    EXPECT_TRUE(tab->searchField()->text().isEmpty());
    EXPECT_FALSE(tab->clearAction()->isVisible());
    // The field empties at once, the notifier's query only later; with an empty query the view
    // shows the hint.
    ASSERT_TRUE(waitUntil([&] { return kb().state().searchQuery.isEmpty(); }));
    EXPECT_EQ(tab->searchView()->content(), KbSearchView::Content::hint);
}

TEST_F(KnowledgeBaseTabTest, TheNoResultsSuggestionOpensTheDialogWithTheQuerySplit)
{
    KnowledgeBaseTab* tab = makeTab();
    kb();
    // Two words, expected to be split into the first and last name fields of the dialog.
    type(tab, QStringLiteral("Анна Ушенина"));
    // Both the query and the noResults content are required, so the suggestion button exists when
    // it is read.
    ASSERT_TRUE(waitUntil([&] {
        return kb().state().searchQuery == QStringLiteral("Анна Ушенина") && tab->searchView()
            && tab->searchView()->content() == KbSearchView::Content::noResults;
    }));
    QPushButton* suggestion = tab->searchView()->suggestion();
    EXPECT_EQ(suggestion->accessibleName(),
        zq::tr(QStringLiteral("add_player_suggest"), QStringLiteral("fr"), QStringLiteral("Анна Ушенина")));
    suggestion->click();
    zq::ui::KbPlayerDialog* dialog = nullptr;
    // The dialog is looked up among the window's children; the assignment inside the lambda keeps
    // the pointer for the checks below.
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = tab->window()->findChild<zq::ui::KbPlayerDialog*>()) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("kbFirstNameField"))->text(), QStringLiteral("Анна"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("kbLastNameField"))->text(), QStringLiteral("Ушенина"));
    dialog->reject();
    // Waiting until no dialog child is left ensures the next findChild finds the one the add
    // button opens, not this one.
    ASSERT_TRUE(waitUntil([&] { return !tab->window()->findChild<zq::ui::KbPlayerDialog*>(); }));

    // The add button opens it empty.
    tab->addButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] { return (dialog = tab->window()->findChild<zq::ui::KbPlayerDialog*>()) && dialog->isVisible(); }));
    // An empty last name field shows the add button passes no prefill.
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("kbLastNameField"))->text().isEmpty());
    dialog->reject();
}

TEST_F(KnowledgeBaseTabTest, TheFieldTakesTheFocusWhenTheTabBecomesCurrent)
{
    auto* pages = new QStackedWidget(host.get());
    host->layout()->addWidget(pages);
    auto* other = new QLineEdit(pages);
    pages->addWidget(other);
    auto* tab = new KnowledgeBaseTab(registry, pages);
    pages->addWidget(tab);
    host->show();
    host->activateWindow();
    // Focus only moves inside an active window, so activation is awaited before any focus check.
    ASSERT_TRUE(waitUntil([&] { return host->isActiveWindow(); }));
    other->setFocus();
    EXPECT_FALSE(tab->searchField()->hasFocus());
    // Making the tab the current page is the only thing that moves the focus to its field.
    pages->setCurrentWidget(tab);
    EXPECT_TRUE(waitUntil([&] { return tab->searchField()->hasFocus(); }));
    pages->setCurrentWidget(other);
    // Taking the focus back to the other field makes the second check prove the focus moved again.
    other->setFocus();
    pages->setCurrentWidget(tab);
    EXPECT_TRUE(waitUntil([&] { return tab->searchField()->hasFocus(); })) << "every time it comes back";
}

// ---- the search view alone

zq::db::Player player(const char* id, const char* name, qint64 birth = 0, std::optional<qint64> death = std::nullopt,
    qint64 elo = 0, const char* titles = "", bool champion = false)
{
    // Designated initializers: fields not named keep their defaults, and country is always "RU".
    return { .playerId = QString::fromUtf8(id),
        .fullName = QString::fromUtf8(name),
        .country = QStringLiteral("RU"),
        .birthYear = birth,
        .deathYear = death,
        .peakRating = elo,
        .titles = QString::fromUtf8(titles),
        .worldChampion = champion };
}

TEST(KbSearchViewTest, CountLineAndContent)
{
    // Two players and one tournament: all shows 3 rows, players 2, tournaments 1.
    const std::vector<KbSearchResult> mixed { PlayerResult { player("a", "Анна Ушенина") },
        PlayerResult { player("b", "Mikhail Tal") },
        TournamentResult { zq::db::Tournament { .tournamentId = "t", .name = "Candidates", .year = 1959 } } };
    const std::vector<KbSearchResult> playersOnly { PlayerResult { player("a", "Анна Ушенина") } };
    struct Row {
        const char* name;
        std::vector<KbSearchResult> results;
        QString query;
        qint64 players, tournaments;
        KbSearchView::Filter filter;
        KbSearchView::Content content;
        QString countLine;
        const char* emptyKey; ///< the text shown instead of a list
        int rows;
    } rows[] = {
        { "results, all", mixed, "ta", 1200, 80, KbSearchView::Filter::all, KbSearchView::Content::list,
            "3 results · 1200 players · 80 tournaments", nullptr, 3 },
        { "results, players", mixed, "ta", 1200, 80, KbSearchView::Filter::players, KbSearchView::Content::list,
            "2 results · 1200 players · 80 tournaments", nullptr, 2 },
        { "players only, filter on tournaments", playersOnly, "Ушенина", 1200, 80, KbSearchView::Filter::tournaments,
            KbSearchView::Content::noneInFilter, "0 results · 1200 players · 80 tournaments", "no_results_in_category",
            0 },
        { "no hit", {}, "zz", 1200, 80, KbSearchView::Filter::all, KbSearchView::Content::noResults,
            "1200 players · 80 tournaments", "no_results", 0 },
        { "one character", {}, "z", 1200, 0, KbSearchView::Filter::all, KbSearchView::Content::hint,
            "1200 players · 0 tournaments", "search_min", 0 },
        { "one character, nothing counted", {}, "z", 0, 0, KbSearchView::Filter::all, KbSearchView::Content::hint,
            "0 players · 0 tournaments", "loading", 0 },
    };
    // Each row builds a fresh view, so no filter or data carries over between rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Empty actions: nothing here clicks a row or the suggestion.
        KbSearchView view({});
        view.setFilter(r.filter);
        // The arguments are results, query, player count, tournament count and language; the
        // filter is set before the data.
        view.setData({ r.results, r.query, r.players, r.tournaments, QStringLiteral("en") });
        EXPECT_EQ(view.content(), r.content);
        EXPECT_EQ(view.countLine()->text(), r.countLine);
        // Plain text keeps any markup in the count line from being rendered.
        EXPECT_EQ(view.countLine()->textFormat(), Qt::PlainText);
        if (r.emptyKey) {
            EXPECT_EQ(view.emptyText(), zq::tr(QString::fromLatin1(r.emptyKey), QStringLiteral("en")));
        }
        EXPECT_EQ(view.resultList()->model()->rowCount(), r.rows);
    }
}

TEST(KbSearchViewTest, RowsOpenByClickAndKeyboardAndTypedTextStaysLiteral)
{
    QStringList opened;
    KbSearchView::Actions actions;
    actions.selectPlayer = [&](QString id) { opened << QStringLiteral("player:") + id; };
    actions.selectTournament = [&](QString id) { opened << QStringLiteral("tournament:") + id; };
    QString prefill;
    actions.addPlayer = [&](QString text) { prefill = text; };
    KbSearchView view(actions);
    view.resize(420, 500);
    view.show();
    // One player and one tournament, with counts of 2 players and 1 tournament.
    view.setData(
        { { PlayerResult { player("tal", "Mikhail Tal", 1936, 1992, 2705, "GM", true) },
              TournamentResult { zq::db::Tournament { .tournamentId = "c59", .name = "Candidates", .year = 1959 } } },
            "Tal", 2, 1, QStringLiteral("en") });
    QListView* list = view.resultList();
    // The accessible text joins name, titles, the years with an en dash, and the peak rating.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
        QString::fromUtf8("Mikhail Tal, GM · 1936–1992 · Elo max 2705"));
    // Row 1, the tournament, opens by mouse; row 0, the player, opens by Return below; the order
    // in opened shows which path fired first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Actions may be delivered after the event returns, so both are awaited.
    EXPECT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, QStringList({ "tournament:c59", "player:tal" }));

    // A query with "&" and markup is shown and handed over as typed.
    const QString typed = QStringLiteral("<b>R&D</b>");
    view.setData({ {}, typed, 2, 1, QStringLiteral("en") });
    // The accessible name keeps the query as typed, while the button text doubles the ampersand so
    // Qt shows it instead of taking it as a shortcut mark.
    EXPECT_EQ(view.suggestion()->accessibleName(), QStringLiteral("Add \"<b>R&D</b>\"?"));
    EXPECT_EQ(view.suggestion()->text(), QStringLiteral("Add \"<b>R&&D</b>\"?"));
    view.suggestion()->click();
    // The add action gets the query unchanged, markup and ampersand included.
    EXPECT_EQ(prefill, typed);
}

// ---- the "Base" panel

TEST_F(KnowledgeBaseTabTest, BasePanelEnableRulesAndAPickShowsInTheDatabaseTab)
{
    // The manual scheduler runs nothing the panel delays until advance is called.
    auto scheduler = std::make_shared<zq::test::ManualDelayScheduler>();
    KnowledgeBaseTab* tab = makeTab();
    auto* panel = new zq::ui::BaseQuickPanel(registry, scheduler, host.get());
    host->layout()->addWidget(panel);
    kb();
    // The first load ends before typing, as in the other cases: on a saturated machine it can outlast the typing.
    ASSERT_TRUE(waitUntil([&] { return tab->bodyKind() == Body::search; }));
    EXPECT_EQ(panel->card()->titleLabel()->text(), QStringLiteral("Base"));
    // The active state of the pin, clear and overlay buttons, compared as one tuple.
    const auto enabled = [&] {
        return std::make_tuple(
            panel->pinButton()->isActive(), panel->clearButton()->isActive(), panel->overlayButton()->isActive());
    };
    EXPECT_EQ(enabled(), std::make_tuple(false, false, false));
    EXPECT_EQ(
        panel->pinButton()->button()->accessibleName(), zq::tr(QStringLiteral("pin_favorite"), QStringLiteral("fr")));

    // A search typed here replaces the tab's results.
    // The list shows only while the field has the focus, which needs the window active.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QLineEdit* field = panel->search()->field();
    field->setFocus();
    zq::test::typeKeys(field, QStringLiteral("Lasker"));
    // Moves the manual scheduler 200 ms forward so what the panel delayed after typing can run.
    scheduler->advance(200);
    ASSERT_TRUE(waitUntil([&] {
        return kb().state().searchQuery == QStringLiteral("Lasker") && !kb().state().searchResults.empty()
            && panel->search()->isShowingResults();
    }));
    EXPECT_EQ(tab->searchView()->content(), KbSearchView::Content::list);
    QListView* results = panel->search()->resultsList();
    ASSERT_GE(results->model()->rowCount(), 1);
    // The fixture's data puts a tournament first for this query; its id is checked below.
    QTest::mouseClick(
        results->viewport(), Qt::LeftButton, {}, results->visualRect(results->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return tab->bodyKind() == Body::tournament; }));
    EXPECT_EQ(kb().state().selectedTournament->tournamentId, QStringLiteral("wcc_1907"));
    // A selected tournament turns all three buttons on.
    EXPECT_EQ(enabled(), std::make_tuple(true, true, true));

    panel->overlayButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return base().state().isVisible; }));
    // Clear returns the tab to the search view at once, with no wait.
    panel->clearButton()->button()->click();
    EXPECT_EQ(tab->bodyKind(), Body::search);
    EXPECT_EQ(enabled(), std::make_tuple(false, false, true))
        << "after a clear the visible overlay can still be hidden";
    EXPECT_EQ(panel->overlayButton()->button()->accessibleName(),
        zq::tr(QStringLiteral("hide_overlay"), QStringLiteral("fr")));
    panel->overlayButton()->button()->click();
    ASSERT_TRUE(waitUntil([&] { return !base().state().isVisible; }));
    // With nothing selected and the overlay hidden, all three are off again.
    EXPECT_EQ(enabled(), std::make_tuple(false, false, false));
}

// The tab in its states and the "Base" panel, in the dark theme, saved for a look.
TEST_F(KnowledgeBaseTabTest, RendersItsStates)
{
    // The environment variable names the output directory; without it a fixed folder under the
    // temporary directory is used.
    const QByteArray env = qgetenv("ZQ_ARTIFACT_DIR");
    const QDir dir(env.isEmpty()
            ? QDir::temp().filePath(QStringLiteral("zelqorin-test-artifacts/knowledge_base_tab_test"))
            : QString::fromLocal8Bit(env));
    // mkpath creates every missing parent, and succeeds if the directory exists.
    QDir().mkpath(dir.path());
    // The theme applies to the whole application, which is why the style sheet is cleared at the
    // end of the case.
    zq::ui::ZelqorinTheme::apply(zq::ui::ZelqorinTheme::darkTheme(), *qApp);
    onDb([](zq::db::AppDatabase& d) {
        zq::test::addPlayer(
            d, QStringLiteral("ushenina"), QStringLiteral("Анна Ушенина"), { QStringLiteral("анна ушенина") }, true);
        zq::test::addPlayer(d, QStringLiteral("long"),
            QStringLiteral("Wilhelmina Augusta Konstantinopolous-Vanderbilt de la Tour d'Auvergne"),
            { QStringLiteral("Wilhelmina Steinitz Vanderbilt") });
        // These updates fill fields the addPlayer calls leave unset, so the cards have data to
        // render.
        d.connection().execute(
            QStringLiteral("UPDATE players SET country = 'RU', birth_year = 1990, peak_rating = 2593, "
                           "titles = 'GM,World Champion', world_champion = 1 WHERE player_id = 'ushenina'"));
        d.connection().execute(QStringLiteral("UPDATE players SET country = 'AT', birth_year = 1836, death_year = 0, "
                                              "world_champion = 1 WHERE player_id = 'steinitz_wilhelm'"));
    });
    registry.get<zq::KnowledgeBaseNotifier>();
    KnowledgeBaseTab* tab = makeTab();
    auto* panel = new zq::ui::BaseQuickPanel(registry, std::make_shared<zq::test::ManualDelayScheduler>(), host.get());
    host->layout()->addWidget(panel);
    // Pending events are processed before the grab, so layout and painting reflect the latest
    // state.
    const auto save = [&](QWidget* w, const char* name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->grab().save(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png")))) << name;
    };
    save(host.get(), "kb_tab_spinner");
    kb();
    save(host.get(), "kb_tab_search_min");
    // This search is awaited and cleared before the ones that are saved.
    type(tab, QStringLiteral("ан"));
    ASSERT_TRUE(waitUntil(
        [&] { return kb().state().searchQuery == QStringLiteral("ан") && !kb().state().searchResults.empty(); }));
    // Clearing first makes the field hold only the new query, since typing appends.
    tab->searchField()->clear();
    type(tab, QStringLiteral("Steinitz"));
    ASSERT_TRUE(searched(QStringLiteral("Steinitz")));
    save(host.get(), "kb_tab_results");
    tab->searchField()->clear();
    type(tab, QStringLiteral("Ушенина"));
    ASSERT_TRUE(searched(QStringLiteral("Ушенина")));
    save(host.get(), "kb_tab_results_cyrillic");
    tab->searchField()->clear();
    // An ampersand and markup in a query with no hit, to show how the no-results text renders
    // them.
    type(tab, QStringLiteral("Qwxz & <b>Zyx</b>"));
    ASSERT_TRUE(waitUntil(
        [&] { return tab->searchView() && tab->searchView()->content() == KbSearchView::Content::noResults; }));
    save(host.get(), "kb_tab_no_results");
    std::cout << "pictures in " << dir.path().toStdString() << std::endl;
    // Clearing the style sheet keeps the dark theme from reaching cases that run after this one.
    qApp->setStyleSheet(QString());
}

} // namespace
