// The Database tab and the Display tab's "Base" panel of a new user's main window in this process, driven
// from the outside like a user would: XTest types a shipped world champion's name, opens the card and shows
// the "base" overlay (a process of the built program), picks a tournament in the "Base" panel, then adds a
// player with a Cyrillic name that a second start of the program finds again. Screenshots are left in the
// artifact folder printed by the test.
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/base_quick_panel.h"
#include "features/knowledge_base/presentation/widgets/kb_search_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"

#include "fake_input.h"
#include "program_on_shared_home.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using zq::ui::KnowledgeBaseTab;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

QString artifactFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelqorin-test-artifacts/knowledge_base_system_test"));
}

const QString customName = QStringLiteral("Светлана Ладогина");

class KnowledgeBaseScreens : public zq::test::ProgramOnSharedHome {
protected:
    void SetUp() override
    {
        ProgramOnSharedHome::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The shipped base is imported at the first start.
        ASSERT_TRUE(zq::test::waitUntil([&] { return !kb().state().isLoading && kb().state().totalPlayers > 0; }, 60s));
        lang = registry.get<zq::AppLanguageNotifier>().state();
    }

    zq::KnowledgeBaseNotifier& kb() { return registry.get<zq::KnowledgeBaseNotifier>(); }
    // By name: the views have no meta-object of their own to find them by type.
    KnowledgeBaseTab* tab() const { return static_cast<KnowledgeBaseTab*>(child("knowledgeBaseTab")); }

    bool clickUntil(const std::function<QWidget*()>& widget, const std::function<bool()>& done)
    {
        return zq::test::clickUntil(input, widget, done);
    }
    bool showTab(int index)
    {
        auto* tabs = program->window().findChild<QTabBar*>();
        auto* pages = child<QStackedWidget>("mainPages");
        if (!tabs || !pages)
            return false;
        return zq::test::clickAtUntil(
            input, [&]() -> std::optional<QPoint> { return tabs->mapToGlobal(tabs->tabRect(index).center()); },
            [&] { return pages->currentIndex() == index; });
    }
    /// Clicks row `row` of a list until `done` holds.
    bool clickRow(QListView* list, int row, const std::function<bool()>& done)
    {
        return zq::test::clickAtUntil(
            input,
            [&]() -> std::optional<QPoint> {
                if (!list->isVisible() || list->model()->rowCount() <= row)
                    return std::nullopt;
                return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
            },
            done);
    }
    /// The button of the shown card named `key`'s text.
    QAbstractButton* cardButton(const char* key) const
    {
        const QString name = zq::tr(QLatin1String(key), lang);
        for (auto* b : tab()->body()->findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->accessibleName() == name || b->toolTip() == name)) {
                // A long card puts its button row below the fold: scroll to it, as a user would.
                for (QWidget* w = b->parentWidget(); w; w = w->parentWidget())
                    if (auto* area = qobject_cast<QScrollArea*>(w)) {
                        area->ensureWidgetVisible(b);
                        break;
                    }
                return b;
            }
        return nullptr;
    }
    bool baseOverlayShown()
    {
        const auto w = pixels.display().find(overlayTitle);
        return w && w->viewable;
    }
    /// Types into the Database tab's field once it has the keyboard focus there.
    bool typeInTab(const QString& text)
    {
        QLineEdit* field = tab()->searchField();
        if (!input.focus(field))
            return false;
        return input.type(text);
    }

    void saveShot(const QImage& shot, const QString& name)
    {
        EXPECT_TRUE(zq::test::WindowPixels::save(shot, QDir(artifactFolder()).filePath(name + QStringLiteral(".png"))));
    }
    QImage mainWindowPicture()
    {
        return pixels.waitForStill(static_cast<unsigned long>(program->window().winId()), 300ms, 10s);
    }

    const QString overlayTitle = zq::AppConstants::overlayTitle(QStringLiteral("base"));
    QString lang;
};

TEST_F(KnowledgeBaseScreens, ASearchedChampionReachesTheCardAndTheOverlayAndABasePanelPickFollows)
{
    ASSERT_TRUE(showTab(2)) << "the Database tab did not open";
    ASSERT_TRUE(tab());
    EXPECT_TRUE(zq::test::waitUntil([&] { return tab()->searchField()->hasFocus(); }, 10s))
        << "the field did not take the focus with the tab";
    ASSERT_TRUE(typeInTab(QStringLiteral("Steinitz")));
    // The results of the first letters stay until those of the whole query arrive.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            const auto& found = kb().state().searchResults;
            const auto* first = found.empty() ? nullptr : std::get_if<zq::PlayerResult>(&found.front());
            return kb().state().searchQuery == QStringLiteral("Steinitz") && first
                && first->player.playerId == QStringLiteral("steinitz_wilhelm") && tab()->searchView()
                && tab()->searchView()->content() == zq::ui::KbSearchView::Content::list
                && tab()->searchView()->resultList()->model()->rowCount() > 0;
        },
        15s));
    saveShot(mainWindowPicture(), QStringLiteral("database_results"));
    ASSERT_TRUE(clickRow(
        tab()->searchView()->resultList(), 0, [&] { return tab()->bodyKind() == KnowledgeBaseTab::Body::player; }));
    ASSERT_EQ(kb().state().selectedPlayer->playerId, QStringLiteral("steinitz_wilhelm"));
    EXPECT_FALSE(tab()->addButton()->isVisible());

    ASSERT_TRUE(clickUntil([&] { return cardButton("show_overlay"); }, [&] { return baseOverlayShown(); }))
        << "the card's eye did not show the overlay";
    EXPECT_TRUE(zq::test::waitUntil([&] { return cardButton("hide_overlay") != nullptr; }, 10s));
    const unsigned long overlay = pixels.display().findByTitle(overlayTitle);
    const QImage player = pixels.waitForStill(overlay, 300ms, 15s);
    ASSERT_FALSE(zq::test::WindowPixels::isUniform(player)) << "the overlay painted nothing";
    // Austria's flag: its red bands (dimmed by the overlay's opacity), and nothing else that red.
    int red = 0;
    for (int y = 0; y < player.height(); ++y)
        for (int x = 0; x < player.width(); ++x) {
            const QColor c = player.pixelColor(x, y);
            red += c.red() > 140 && c.green() < 80 && c.blue() < 90;
        }
    EXPECT_GT(red, 100) << "no flag on the overlay";
    saveShot(player, QStringLiteral("overlay_player"));
    saveShot(mainWindowPicture(), QStringLiteral("database_player_card"));

    // In the Display tab's "Base" panel: a tournament picked there is the Database tab's selection too.
    ASSERT_TRUE(showTab(0));
    auto* panel = static_cast<zq::ui::BaseQuickPanel*>(child("baseQuickPanel"));
    ASSERT_TRUE(panel);
    QLineEdit* field = panel->search()->field();
    ASSERT_TRUE(input.focus(field));
    // The field shows the selected player's name; the user types over it.
    ASSERT_TRUE(input.tap(XK_a, { XK_Control_L }));
    ASSERT_TRUE(input.type(QStringLiteral("1886")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return panel->search()->isShowingResults(); }, 15s));
    // The result list is made when the first results are shown, and again when the panel changes window.
    QListView* results = nullptr;
    int row = -1;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            results = panel->search()->resultsList();
            if (!results)
                return false;
            const auto& found = kb().state().searchResults;
            for (std::size_t i = 0; i < found.size(); ++i)
                if (const auto* t = std::get_if<zq::TournamentResult>(&found[i]);
                    t && t->tournament.tournamentId == "wcc_1886")
                    row = int(i);
            return row >= 0 && results->model()->rowCount() > row;
        },
        15s))
        << "query \"" << kb().state().searchQuery.toStdString() << "\", " << kb().state().searchResults.size()
        << " results, " << (results ? results->model()->rowCount() : -1) << " rows, field \""
        << field->text().toStdString() << '"';
    ASSERT_TRUE(clickRow(results, row, [&] { return kb().state().selectedTournament.has_value(); }));
    EXPECT_EQ(kb().state().selectedTournament->tournamentId, QStringLiteral("wcc_1886"));
    EXPECT_EQ(tab()->bodyKind(), KnowledgeBaseTab::Body::tournament);
    const QImage tournament = pixels.waitForChange(overlay, player, 15s, 5ms);
    EXPECT_FALSE(tournament.isNull()) << "the overlay did not follow the pick";
    saveShot(pixels.waitForStill(overlay, 300ms, 10s), QStringLiteral("overlay_tournament"));
    saveShot(mainWindowPicture(), QStringLiteral("display_base_panel"));
    ASSERT_TRUE(showTab(2));
    saveShot(mainWindowPicture(), QStringLiteral("database_tournament_card"));
    std::cout << "screenshots in " << artifactFolder().toStdString() << std::endl;
}

TEST_F(KnowledgeBaseScreens, APlayerAddedWithACyrillicName)
{
    ASSERT_TRUE(showTab(2));
    ASSERT_TRUE(clickUntil([&] { return tab()->addButton(); },
        [&] {
            return QApplication::activeWindow() && QApplication::activeWindow()->objectName() == "kbPlayerDialog";
        }));
    QWidget* dialog = QApplication::activeWindow();
    auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("kbFirstNameField"));
    auto* last = dialog->findChild<QLineEdit*>(QStringLiteral("kbLastNameField"));
    auto* country = dialog->findChild<QLineEdit*>(QStringLiteral("kbCountryField"));
    ASSERT_TRUE(first && last && country);
    ASSERT_TRUE(input.focus(first) && input.type(QStringLiteral("Светлана")));
    ASSERT_TRUE(input.focus(last) && input.type(QStringLiteral("Ладогина")));
    ASSERT_TRUE(input.focus(country) && input.type(QStringLiteral("ua")));
    ASSERT_TRUE(zq::test::waitUntil([&] { return last->text() == QStringLiteral("Ладогина"); }, 10s));
    const qint64 before = kb().state().totalPlayers;
    ASSERT_TRUE(clickUntil([&] { return dialog->findChild<QWidget*>(QStringLiteral("kbPlayerSaveButton")); },
        [&] { return kb().state().totalPlayers == before + 1; }));
    ASSERT_TRUE(zq::test::waitUntil([&] { return tab()->bodyKind() == KnowledgeBaseTab::Body::player; }, 10s));
    EXPECT_EQ(kb().state().selectedPlayer->fullName, customName);
    saveShot(mainWindowPicture(), QStringLiteral("database_added_player"));
}

TEST_F(KnowledgeBaseScreens, AfterARestartTheSearchFindsTheAddedPlayer)
{
    ASSERT_TRUE(showTab(2));
    ASSERT_TRUE(typeInTab(QStringLiteral("ладогина")));
    // Every keystroke searches, and the query is set before its results arrive (those of the first letters
    // stay until then): wait for the added player at the top, not merely for the whole query.
    const auto firstFound = [&]() -> QString {
        const auto& found = kb().state().searchResults;
        const auto* player = found.empty() ? nullptr : std::get_if<zq::PlayerResult>(&found.front());
        return player ? player->player.fullName : QString();
    };
    EXPECT_TRUE(zq::test::waitUntil(
        [&] {
            return kb().state().searchQuery == QStringLiteral("ладогина") && firstFound() == customName
                && tab()->searchView() && tab()->searchView()->content() == zq::ui::KbSearchView::Content::list;
        },
        15s))
        << "query \"" << kb().state().searchQuery.toStdString() << "\", " << kb().state().searchResults.size()
        << " results, the first \"" << firstFound().toStdString() << '"';
    saveShot(mainWindowPicture(), QStringLiteral("database_after_restart"));
}

} // namespace
