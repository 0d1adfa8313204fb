// The pin buttons of every screen, driven through the window as a pointer drives them: a toggle ends long
// before a double click's second press comes, so each view's guard must refuse a press at the place of the
// last one within the double-click interval, or the double click would pin and unpin at once.
#include "core/database/app_database.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/base_quick_panel.h"
#include "features/knowledge_base/presentation/widgets/kb_pin_button.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/widgets/phrase_list_view.h"
#include "features/library/presentation/widgets/phrases_content.h"
#include "features/message/presentation/message_notifier.h"
#include "features/message/presentation/widgets/message_panel.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/mini_icon_button.h"

#include "../panel_host_fixture.h"
#include "../pointer_driver.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using zq::db::AppDatabase;
using zq::test::waitUntil;

namespace {

using namespace std::chrono_literals;

// Board text stored with the one diagram that storeDiagram writes; no check reads it, the row only
// needs one.
const QString kPinFen = QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");

// Declared ahead so that PinButtonKind can hold a function taking the fixture, while the fixture
// names PinButtonKind as its test parameter.
class PinDoubleClickTest;

/// One screen's pin button.
struct PinButtonKind {
    // Printed by PrintTo in failure output and used by INSTANTIATE_TEST_SUITE_P as the test-name
    // suffix, so each entry needs a distinct name made only of letters, digits and underscores.
    const char* name;
    // The kind the first pinned favourite must carry; compared with the list's front entry after
    // the first press.
    zq::FavoriteKind kind;
    /// Shows the view with one item of the kind and answers its pin's button, under the pointer.
    QToolButton* (*arrange)(PinDoubleClickTest&);
};

// Lets gtest print the parameter as its name instead of dumping the struct's bytes when an
// assertion fails.
void PrintTo(const PinButtonKind& kind, std::ostream* os) { *os << kind.name; }

/// A host window holding one view with a pin button, and a pointer over it.
class PinDoubleClickTest : public zq::test::PanelHostFixture, public ::testing::WithParamInterface<PinButtonKind> {
public:
    // The same host window size for every screen, passed to PanelHostFixture.
    PinDoubleClickTest()
        : PanelHostFixture(QSize(720, 560))
    {
    }

    using PanelHostFixture::database;
    using PanelHostFixture::host;
    using PanelHostFixture::lang;
    using PanelHostFixture::registry;

    // The favourites notifier from the shared registry; the test counts its entries after each
    // press.
    zq::FavoritesNotifier& favorites() { return registry.get<zq::FavoritesNotifier>(); }

    // Adds the view to the host, shows the host, waits until it is exposed and then creates a
    // fresh PointerDriver over it. pointer stays null until this runs, so every arrange function
    // calls it before touching the pointer. Returns the view so the caller keeps its own typed
    // pointer.
    template <typename View> View* show(View* made)
    {
        host->layout()->addWidget(made);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        pointer = std::make_unique<zq::test::PointerDriver>(host.get());
        return made;
    }

    /// One category of one diagram, in the database; its row.
    zq::db::Diagram storeDiagram()
    {
        // One transaction writes a category and one diagram in it, then reads the diagram back by
        // its new id; zq::test::result unwraps the transaction's outcome.
        return zq::test::result(database().transaction([](AppDatabase& d) {
            const qint64 category
                = d.diagramDao.insertCategory(zq::db::DiagramCategoriesCompanion::insert(QStringLiteral("Finales"), 0));
            const qint64 id = d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(
                category, QStringLiteral("Étude de Réti"), kPinFen, {}, {}, {}, {}, {}, 0));
            return *d.diagramDao.getDiagramById(id);
        }));
    }

    /// The pin's button once it shows under the pointer; null when it does not.
    QToolButton* onto(QToolButton* button)
    {
        // A hidden button cannot lie under the pointer. Waiting first gives views that load in the
        // background time to show it, and a timeout gives null, which the test's ASSERT reports.
        if (!waitUntil([&] { return button->isVisible(); }))
            return nullptr;
        pointer->moveOnto(button);
        // moveOnto alone does not prove the button is hit: another widget covering it would be
        // under the pointer instead, and then null is returned.
        return pointer->under() == button ? button : nullptr;
    }

    // Created by show(); null before any view is shown.
    std::unique_ptr<zq::test::PointerDriver> pointer;
};

// One entry per screen; the single parameterised test runs the same press sequence on each.
const PinButtonKind kPinButtonKinds[] = {
    { "DiagramCard", zq::FavoriteKind::diagram,
        [](PinDoubleClickTest& f) -> QToolButton* {
            // The tab lists what the database holds, so the diagram is stored before the tab is
            // built.
            f.storeDiagram();
            auto* tab = f.show(new zq::ui::DiagramTab(
                f.registry, f.lang, zq::FavoritePins::of(f.registry, zq::FavoriteKind::diagram, f.lang), f.host.get()));
            // The tab fills in its cards after loading; one stored diagram must give exactly one
            // card.
            if (!waitUntil([&] { return tab->cards().size() == 1; }))
                return nullptr;
            zq::ui::DiagramCardThumbnail* card = tab->cards().front();
            // The pointer reaches the card before its pin button, the path a real pointer takes;
            // onto then waits for the button to be visible.
            f.pointer->moveOnto(card);
            return f.onto(card->pinButton());
        } },
    { "DiagramQuickPanel", zq::FavoriteKind::diagram,
        [](PinDoubleClickTest& f) -> QToolButton* {
            const zq::db::Diagram diagram = f.storeDiagram();
            auto* panel = f.show(new zq::ui::DiagramQuickPanel(f.registry, f.lang,
                zq::FavoritePins::of(f.registry, zq::FavoriteKind::diagram, f.lang), zq::ui::DelayScheduler::system(),
                f.host.get()));
            auto& diagrams = f.registry.get<zq::DiagramNotifier>();
            // The diagram is selected only after the notifier reports it has finished loading.
            if (!waitUntil([&] { return !diagrams.state().isLoading; }))
                return nullptr;
            diagrams.selectDiagram(diagram);
            // The panel's pin button becomes active only once a diagram is selected; until then
            // there is nothing to pin.
            if (!waitUntil([&] { return panel->pinButton()->isActive(); }))
                return nullptr;
            return f.onto(panel->pinButton()->button());
        } },
    { "PhraseRow", zq::FavoriteKind::phrase,
        [](PinDoubleClickTest& f) -> QToolButton* {
            // One category holding one phrase, written in a single transaction.
            zq::test::result(f.database().transaction([](AppDatabase& d) {
                const qint64 category
                    = d.phraseDao.insertCategory(zq::db::CategoriesCompanion::insert(QStringLiteral("Тур"), 0));
                d.phraseDao.insertPhrase(
                    zq::db::PhrasesCompanion::insert(QStringLiteral("Ход ладьёй — «Rf1»"), category, 0));
            }));
            auto* phrases = f.show(new zq::ui::PhrasesContent(
                f.registry, f.lang, zq::FavoritePins::of(f.registry, zq::FavoriteKind::phrase, f.lang), f.host.get()));
            auto& library = f.registry.get<zq::LibraryNotifier>();
            // Categories load in the background, and the phrase list stays empty until a category
            // is selected.
            if (!waitUntil([&] { return library.state().categories.size() == 1; }))
                return nullptr;
            library.selectCategory(library.state().categories.front().id);
            zq::ui::PhraseListView* list = phrases->list();
            if (!waitUntil([&] { return list->phrases().size() == 1; }))
                return nullptr;
            // Hovers the centre of the first row. visualRect is in viewport coordinates and the
            // pointer works in screen coordinates, hence mapToGlobal on the viewport.
            f.pointer->moveTo(list->viewport()->mapToGlobal(list->visualRect(list->model()->index(0, 0)).center()));
            // The row's pin lives in an action group tied to the hovered row, so both the active
            // id and the group's visibility are awaited before the button is looked up.
            if (!waitUntil([&] { return list->activeId() && list->actionGroup()->isVisible(); }))
                return nullptr;
            return f.onto(list->pinButton()->button());
        } },
    { "MessagePanel", zq::FavoriteKind::message,
        [](PinDoubleClickTest& f) -> QToolButton* {
            // The panel pins the message text held by the notifier, so the text is set before the
            // panel is built.
            f.registry.get<zq::MessageNotifier>().updateText(QStringLiteral("Pause — 10 min"));
            auto* panel = f.show(new zq::ui::MessagePanel(f.registry, true, f.host.get()));
            // Looked up by object name; if no such child exists, the null result fails the test's
            // assertion.
            auto* pin = panel->findChild<zq::ui::ActionButton*>(QStringLiteral("messagePinButton"));
            return pin ? f.onto(pin->button()) : nullptr;
        } },
    { "DetailCard", zq::FavoriteKind::player,
        [](PinDoubleClickTest& f) -> QToolButton* {
            auto* pin = f.show(new zq::ui::KbPinButton(f.registry, f.host.get()));
            // The standalone button has nothing to pin until setItem gives it a player id and a
            // label.
            pin->setItem(zq::FavoriteKind::player, QStringLiteral("reti_richard"), QStringLiteral("Réti"), f.lang);
            return f.onto(pin->button()->button());
        } },
    { "BaseQuickPanel", zq::FavoriteKind::player,
        [](PinDoubleClickTest& f) -> QToolButton* {
            // A player row must exist for selectPlayer to find it.
            zq::test::result(f.database().run([](AppDatabase& d) {
                d.playerDao.upsertPlayer({ .playerId = QStringLiteral("reti_richard"),
                    .lastName = QStringLiteral("Réti"),
                    .firstName = QStringLiteral("Richard"),
                    .fullName = QStringLiteral("Richard Réti"),
                    .isCustom = true });
            }));
            auto* panel
                = f.show(new zq::ui::BaseQuickPanel(f.registry, zq::ui::DelayScheduler::system(), f.host.get()));
            auto& kb = f.registry.get<zq::KnowledgeBaseNotifier>();
            // await blocks until the selection finishes; a player that was not found leaves
            // selectedPlayer empty, and null is returned.
            zq::test::await(kb.selectPlayer(QStringLiteral("reti_richard")));
            if (!kb.state().selectedPlayer)
                return nullptr;
            return f.onto(panel->pinButton()->button());
        } },
};

TEST_P(PinDoubleClickTest, ADoubleClickPinsOnceAndTheNextOneUnpinsOnce)
{
    const PinButtonKind& kind = GetParam();
    QToolButton* pin = kind.arrange(*this);
    ASSERT_TRUE(pin) << "the pin button did not show under the pointer";
    auto& list = favorites();
    // Drains pending database work before reading the size, so a toggle that did go through has
    // reached the state before the count is taken.
    const auto count = [&] {
        drainDatabase();
        return list.state().size();
    };
    // The platform's double-click interval in milliseconds; the fake clock is moved in relation to
    // it.
    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());

    pointer->click();
    // Waited for, because the favourites state updates only after the database write.
    ASSERT_TRUE(waitUntil([&] { return list.state().size() == 1; })) << "the first press did not pin";
    EXPECT_EQ(list.state().front().kind, kind.kind);
    // Same place, clock unchanged: this is the double click's second press and must be refused.
    pointer->click();
    EXPECT_EQ(count(), 1u) << "the second press of the double click unpinned";
    // With a 400 ms interval, the clock now stands 399 ms after the press that pinned, still
    // inside the window, so this press is refused too.
    clock->advance(interval - 1ms);
    pointer->click();
    EXPECT_EQ(count(), 1u) << "a press within the double-click interval unpinned";

    // Now exactly one interval after the press that pinned. The press is accepted even though a
    // refused press came 1 ms earlier, so refused presses do not restart the window.
    clock->advance(1ms);
    pointer->click();
    ASSERT_TRUE(waitUntil([&] { return list.state().empty(); })) << "a press after the interval did not unpin";
    // The second press of this new double click, at the same time and place, must leave the item
    // unpinned.
    pointer->click();
    EXPECT_EQ(count(), 0u) << "the second press of that double click pinned again";

    // Elsewhere and back: the next press counts at once.
    pointer->moveAwayAndBack();
    pointer->click();
    EXPECT_TRUE(waitUntil([&] { return list.state().size() == 1; }));

    // Space on the focused button toggles at once: the pointer's rule leaves the keyboard alone.
    drainDatabase();
    pin->setFocus(Qt::TabFocusReason);
    // Still within the interval of the last press, yet Space unpins, so the guard applies only to
    // pointer presses.
    QTest::keyClick(pin, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return list.state().empty(); }));
}

// The name generator turns each kind's name into the instance's test name.
INSTANTIATE_TEST_SUITE_P(EachScreen, PinDoubleClickTest, ::testing::ValuesIn(kPinButtonKinds),
    [](const ::testing::TestParamInfo<PinButtonKind>& info) { return std::string(info.param.name); });

} // namespace
