// The Library tab of a new user's main window in this process, driven from the outside like a user would:
// XTest switches it to the diagrams, opens the board editor (its own process, started by the real host of
// the built program), places pieces with the pointer and saves; the card, the database file, the diagram
// and the diagram overlay follow. A second test starts the program again on the same
// data. Others export and import a phrase through the file dialogs, and double-click the diagram grid's
// delete, also as a user does: the second click a fixed time after the first, whatever the program does
// meanwhile. Screenshots are left in the artifact folder printed by the test.
#include "app/app_startup_widget.h"
#include "app/main_window_frame.h"
#include "app/main_window_program.h"
#include "app/zelqorin_app.h"
#include "core/constants/app_constants.h"
#include "core/database/app_database.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_card_thumbnail.h"
#include "features/diagrams/presentation/widgets/diagram_quick_panel.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/library/presentation/library_mode_notifier.h"
#include "features/library/presentation/library_notifier.h"
#include "multi_window/multi_window_host.h"
#include "shared/services/platform/platform_overlay_service.h"
#include "shared/services/platform/x11/x11_overlay_service.h"
#include "shared/services/window_service.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/snack_messages.h"

#include "../../unit/core/database/db_test_support.h"
#include "fake_input.h"
#include "program_on_shared_home.h"
#include "test_support.h"
#include "ui_driving.h"
#include "window_pixels.h"
#include "xcb_test_platform.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleHints>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

QString artifactFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelqorin-test-artifacts/library_screens_system_test"));
}

// Places on the editor's fixed 820 × 620 page (33 px title bar, 500 px board at 16/49, 62.5 px squares,
// the palette row below it, the side panel from x 584).
QPoint square(char file, int rank) { return { 16 + int((file - 'a') * 62.5 + 31), 49 + int((8 - rank) * 62.5 + 31) }; }
const QPoint whiteKingButton { 67, 574 };
const QPoint blackQueenButton { 323, 574 };
const QPoint titleField { 700, 168 };
const QPoint saveButton { 774, 592 };

/// Counts the double clicks Qt hands to one widget, before any filter of the widget's own sees them.
class DoubleClickCounter final : public QObject {
public:
    explicit DoubleClickCounter(QWidget* widget)
        : m_widget(widget)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::MouseButtonDblClick)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

/// Counts the left-button releases Qt hands to one widget or any widget inside it.
class ReleaseCounter final : public QObject {
public:
    explicit ReleaseCounter(QWidget* widget)
        : m_widget(widget)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && watched->isWidgetType()
            && (watched == m_widget || m_widget->isAncestorOf(static_cast<QWidget*>(watched))))
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

const QString firstTitle = QStringLiteral("Étude — Король в центре");
const QString secondTitle = QStringLiteral("Finale № 2 — dame noire, «très» longue ligne de titre");

class LibraryScreens : public zq::test::ProgramOnSharedHome {
protected:
    void SetUp() override
    {
        ProgramOnSharedHome::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
    }

    /// Clicks the place until `done` holds, again when nothing happened within a second (the first click may
    /// come before the window manager has mapped the window).
    bool clickUntil(const std::function<std::optional<QPoint>()>& where, const std::function<bool()>& done,
        std::chrono::milliseconds deadline = 20s)
    {
        return zq::test::waitUntil(
            [&] {
                if (done())
                    return true;
                if (const auto at = where())
                    input.clickAt(*at);
                return zq::test::waitUntil(done, 1s);
            },
            deadline);
    }
    bool clickUntil(const std::function<QWidget*()>& widget, const std::function<bool()>& done)
    {
        return clickUntil(
            [&]() -> std::optional<QPoint> {
                QWidget* w = widget();
                if (!w || !w->isVisible() || !w->isEnabled())
                    return std::nullopt;
                return w->mapToGlobal(w->rect().center());
            },
            done);
    }

    bool showTab(int index)
    {
        auto* tabs = program->window().findChild<QTabBar*>();
        auto* pages = child<QStackedWidget>("mainPages");
        if (!tabs || !pages)
            return false;
        return clickUntil([&]() -> std::optional<QPoint> { return tabs->mapToGlobal(tabs->tabRect(index).center()); },
            [&] { return pages->currentIndex() == index; });
    }

    zq::DiagramNotifier& diagrams() { return registry.get<zq::DiagramNotifier>(); }

    /// The editor's window once it is shown and painted.
    std::optional<zq::test::X11WindowInfo> shownEditor()
    {
        std::optional<zq::test::X11WindowInfo> native;
        if (!zq::test::waitUntil(
                [&] { return (native = pixels.display().find(editorTitle)) && native->viewable; }, 30s))
            return std::nullopt;
        const QImage still = pixels.waitForStill(native->id, 300ms, 15s);
        if (zq::test::WindowPixels::isUniform(still))
            return std::nullopt;
        return native;
    }

    /// Clicks a place of the shown editor until the picture around it changed; a click lost while the window
    /// manager still activates the window is repeated, one that counted is not (buttons and squares toggle).
    bool clickUntilChanged(const zq::test::X11WindowInfo& editor, QPoint at)
    {
        const QRect patch(at - QPoint(14, 14), QSize(28, 28));
        const QImage before = pixels.waitForStill(editor.id, 200ms, 10s).copy(patch);
        return zq::test::waitUntil(
            [&] {
                input.clickAt(editor.rect.topLeft() + at);
                return zq::test::waitUntil(
                    [&] {
                        const QImage now = pixels.grab(editor.id);
                        return !now.isNull() && now.copy(patch) != before;
                    },
                    2s);
            },
            20s);
    }
    /// Picks the palette button, then puts its piece on the square.
    bool placePiece(const zq::test::X11WindowInfo& editor, QPoint button, QPoint on)
    {
        return clickUntilChanged(editor, button) && clickUntilChanged(editor, on);
    }

    /// Replaces the editor's title by typing and presses Save.
    bool retitleAndSave(const zq::test::X11WindowInfo& editor, const QString& title)
    {
        // The window manager holds the focusing click while it activates the editor and lets keys pass: on a
        // busy machine the erasing keys went to the main window and the click then put the caret inside the
        // old title. The keys go only once the editor has the keyboard.
        const bool focused = zq::test::waitUntil(
            [&] {
                input.clickAt(editor.rect.topLeft() + titleField);
                return zq::test::waitUntil([&] { return input.hasInputFocus(editor.id); }, 2s);
            },
            20s);
        if (!focused)
            return false;
        // The click replayed by the window manager has moved the caret once the editor has painted it.
        pixels.waitForStill(editor.id, 300ms, 10s);
        // Erased key by key: the editor's page takes Home, End and Ctrl+A for itself.
        for (int i = 0; i < 60; ++i)
            if (!input.tap(XK_Delete) || !input.tap(XK_BackSpace))
                return false;
        if (!input.type(title))
            return false;
        // Save takes the title from the field's edits; give the other process its keys before the click.
        pixels.waitForStill(editor.id, 300ms, 10s);
        input.clickAt(editor.rect.topLeft() + saveButton);
        return true;
    }

    /// The stored diagrams as "title|fen" lines, read from a copy of the database file (a reader's lock on the
    /// file itself could make the program's writes fail).
    QStringList storedDiagrams() const
    {
        const QDir dir(QDir(home->path()).filePath(QStringLiteral("data")));
        const QString copy = dir.filePath(QStringLiteral("snapshot.db"));
        for (const char* suffix : { "", "-wal" }) {
            QFile::remove(copy + QLatin1String(suffix));
            const QString from = dir.filePath(QStringLiteral("zelqorin.db") + QLatin1String(suffix));
            if (QFile::exists(from) && !QFile::copy(from, copy + QLatin1String(suffix)))
                return {};
        }
        QStringList rows;
        try {
            SQLite::Database db(copy.toStdString(), SQLite::OPEN_READONLY);
            SQLite::Statement query(db, "SELECT title, fen FROM diagrams WHERE builtin_id IS NULL ORDER BY id");
            while (query.executeStep())
                rows << QString::fromStdString(query.getColumn(0).getString()) + QLatin1Char('|')
                        + QString::fromStdString(query.getColumn(1).getString());
        } catch (const std::exception&) {
            return {}; // the copy caught a write half done
        }
        return rows;
    }

    zq::ui::DiagramCardThumbnail* card(const QString& title) const
    {
        for (auto* c : program->window().findChildren<zq::ui::DiagramCardThumbnail*>())
            if (c->isVisible() && c->diagram().title == title)
                return c;
        return nullptr;
    }

    void saveShot(const QImage& shot, const QString& name)
    {
        EXPECT_TRUE(zq::test::WindowPixels::save(shot, QDir(artifactFolder()).filePath(name + QStringLiteral(".png"))));
    }
    QImage mainWindowPicture()
    {
        return pixels.waitForStill(static_cast<unsigned long>(program->window().winId()), 300ms, 10s);
    }

    const QString editorTitle = zq::AppConstants::overlayTitle(QStringLiteral("editor"));
    const QString overlayTitle = zq::AppConstants::overlayTitle(QStringLiteral("diagram"));
};

TEST_F(LibraryScreens, ADiagramMadeInTheEditorReachesTheCardTheFileAndTheOverlay)
{
    ASSERT_TRUE(showTab(1)) << "the Library tab did not open";
    auto& mode = registry.get<zq::LibraryModeNotifier>();
    ASSERT_TRUE(clickUntil(
        [&] { return child("diagramsModeLabel"); }, [&] { return mode.state() == zq::LibraryMode::diagrams; }));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !diagrams().state().isLoading; }, 15s));
    // The category the diagram goes to; its own dialogs are covered by the widget tests.
    ASSERT_TRUE(zq::test::await(diagrams().addCategory(QStringLiteral("Finales")), 15s));
    ASSERT_TRUE(zq::test::waitUntil([&] { return !diagrams().state().categories.empty(); }, 15s));
    const qint64 category = diagrams().state().categories.back().id;
    zq::test::await(diagrams().selectCategory(category), 15s);
    ASSERT_TRUE(
        zq::test::waitUntil([&] { return child("noDiagramsText") && child("noDiagramsText")->isVisible(); }, 15s));

    // "Add a diagram" opens the editor on the start position: a white king on e4, a title, Save. The user's
    // hand slips: a triple click, 100 ms apart, must still make one editor, whose save lands.
    auto* tab = child("diagramTab");
    ASSERT_TRUE(tab);
    const zq::test::LogCapture log;
    QWidget* addLink = nullptr;
    ASSERT_TRUE(zq::test::waitUntil([&] {
        addLink = tab->findChild<QWidget*>(QStringLiteral("addLink"));
        return addLink && addLink->isVisible();
    }));
    ReleaseCounter releases(addLink);
    // Clicked again only when none of the clicks reached the link.
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            input.clicksAt(addLink->mapToGlobal(addLink->rect().center()), 3, 100ms);
            return zq::test::waitUntil([&] { return releases.count() > 0; }, 5s);
        },
        20s));
    // Every click handled, the last open served: one editor, and any editor made before it gone with its
    // process (a click that came once an editor was open closes it and opens another).
    const auto running = [&] {
        // Far more windows than this test makes.
        QList<int> ids;
        for (int id = 1; id <= 32; ++id)
            if (program->host().processId(id))
                ids.append(id);
        return ids;
    };
    const auto oneEditor = [&] {
        const std::optional<int> editorId = zq::WindowService::instance().editorWindowId();
        return editorId && program->host().subWindowIds() == QList<int> { *editorId }
        && running() == QList<int> { *editorId };
    };
    ASSERT_TRUE(zq::test::waitUntil([&] { return releases.count() >= 3 && oneEditor(); }, 30s))
        << releases.count() << " clicks reached the link; " << running().size() << " sub-window processes run";
    auto editor = shownEditor();
    ASSERT_TRUE(editor) << "the editor window never showed";
    ASSERT_EQ(editor->rect.size(), QSize(820, 620));
    ASSERT_TRUE(placePiece(*editor, whiteKingButton, square('e', 4))) << "the king never showed on e4";
    saveShot(pixels.waitForStill(editor->id, 300ms, 10s), QStringLiteral("editor_new"));
    ASSERT_TRUE(retitleAndSave(*editor, firstTitle));
    const QString firstFen = QStringLiteral("rnbqkbnr/pppppppp/8/8/4K3/8/PPPPPPPP/RNBQKBNR");
    ASSERT_TRUE(zq::test::waitUntil([&] { return card(firstTitle) != nullptr; }, 20s))
        << "no card for the saved diagram";
    EXPECT_EQ(card(firstTitle)->diagram().categoryId, category);
    EXPECT_EQ(card(firstTitle)->diagram().fen, firstFen);
    QStringList stored;
    EXPECT_TRUE(zq::test::waitUntil([&] { return (stored = storedDiagrams()).size() == 1; }, 10s))
        << stored.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored.value(0), firstTitle + QLatin1Char('|') + firstFen);
    EXPECT_TRUE(zq::test::waitUntil([&] { return !pixels.display().find(editorTitle); }, 15s))
        << "the editor stays open";
    EXPECT_TRUE(zq::test::waitUntil([&] { return program->host().subWindowIds().isEmpty(); }, 15s))
        << "a second editor was made";
    EXPECT_FALSE(log.contains(QStringLiteral("which is not the open editor")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    saveShot(mainWindowPicture(), QStringLiteral("library_first_card"));

    // The card's eye shows the diagram in its overlay.
    auto* first = card(firstTitle);
    ASSERT_TRUE(first);
    input.moveTo(first->mapToGlobal(first->rect().center()));
    // A toggle: clicked again only long after, when the first click did not count.
    ASSERT_TRUE(zq::test::clickUntil(
        input, [&] { return first->findChild<QWidget*>(QStringLiteral("diagramOverlayButton")); },
        [&] { return diagrams().state().isOverlayVisible; }, 10s));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            const auto w = pixels.display().find(overlayTitle);
            return w && w->viewable;
        },
        15s));
    const unsigned long overlay = pixels.display().findByTitle(overlayTitle);
    const QImage before = pixels.waitForStill(overlay, 300ms, 15s);
    ASSERT_FALSE(zq::test::WindowPixels::isUniform(before)) << "the overlay painted nothing";
    saveShot(before, QStringLiteral("overlay_first"));
    // The overlay stays above every window; like a user, the test puts it beside the editor's place.
    Display* x = pixels.display().display();
    XMoveWindow(x, overlay, 1300, 560);
    XSync(x, False);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            const auto w = pixels.display().find(overlayTitle);
            return w && w->rect.left() >= 1300;
        },
        10s));

    // Edit: a black queen on d5, a new title; the card, the file and the overlay follow.
    input.moveTo(first->mapToGlobal(first->rect().center()));
    ASSERT_TRUE(zq::test::clickUntil(
        input,
        [&] {
            auto* c = card(firstTitle);
            return c ? c->findChild<QWidget*>(QStringLiteral("diagramEditButton")) : nullptr;
        },
        [&] { return pixels.display().find(editorTitle).has_value(); }, 15s));
    editor = shownEditor();
    ASSERT_TRUE(editor);
    const bool queenPlaced = placePiece(*editor, blackQueenButton, square('d', 5));
    saveShot(pixels.waitForStill(editor->id, 300ms, 10s), QStringLiteral("editor_edit"));
    ASSERT_TRUE(queenPlaced) << "the queen never showed on d5";
    ASSERT_TRUE(retitleAndSave(*editor, secondTitle));
    const QString secondFen = QStringLiteral("rnbqkbnr/pppppppp/8/3q4/4K3/8/PPPPPPPP/RNBQKBNR");
    ASSERT_TRUE(zq::test::waitUntil([&] { return card(secondTitle) != nullptr; }, 20s))
        << "the card kept the old title: "
        << (diagrams().state().diagrams.empty() ? std::string()
                                                : diagrams().state().diagrams.back().title.toStdString());
    EXPECT_FALSE(card(firstTitle));
    EXPECT_EQ(card(secondTitle)->diagram().fen, secondFen);
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return (stored = storedDiagrams()) == QStringList { secondTitle + QLatin1Char('|') + secondFen }; }, 10s))
        << "the edit was stored as a new row or not at all: " << stored.join(QLatin1Char('\n')).toStdString();
    const QImage after = pixels.waitForChange(overlay, before, 15s, 5ms);
    EXPECT_FALSE(after.isNull()) << "the overlay did not repaint the edited diagram";
    saveShot(pixels.waitForStill(overlay, 300ms, 10s), QStringLiteral("overlay_edited"));
    saveShot(mainWindowPicture(), QStringLiteral("library_edited_card"));

    // The Display tab's quick panel: with the choice cleared and the overlay hidden, a part of the title
    // typed into its search finds the diagram, and the pick shows it in the overlay again.
    ASSERT_TRUE(showTab(0)) << "the Display tab did not open";
    // Found by name: the panel classes have no meta-object of their own, so a search by type alone would
    // answer the first widget of any kind.
    auto* quick = child<zq::ui::DiagramQuickPanel>("diagramQuickPanel");
    ASSERT_TRUE(quick);
    if (auto* scroll = child<QScrollArea>("displayScrollArea"); scroll && scroll->isVisible())
        scroll->ensureWidgetVisible(quick);
    const auto overlayViewable = [&] {
        const auto w = pixels.display().find(overlayTitle);
        return w && w->viewable;
    };
    // A toggle: a second click only long after the first, which would show it again.
    ASSERT_TRUE(zq::test::clickUntil(
        input, [&] { return quick->overlayButton()->button(); }, [&] { return !diagrams().state().isOverlayVisible; },
        10s))
        << "the panel's eye did not hide the overlay";
    ASSERT_TRUE(zq::test::waitUntil([&] { return !overlayViewable(); }, 15s)) << "the overlay window stays mapped";
    ASSERT_TRUE(
        clickUntil([&] { return quick->clearButton()->button(); }, [&] { return !diagrams().state().selectedDiagram; }))
        << "the panel's clear action kept the choice";
    QLineEdit* field = quick->search()->field();
    // The field keeps the cleared title; its own clear button empties it.
    ASSERT_TRUE(clickUntil(
        [&]() -> QWidget* {
            for (auto* button : field->findChildren<QToolButton*>())
                if (button->defaultAction() == quick->search()->clearAction())
                    return button;
            return nullptr;
        },
        [&] { return field->text().isEmpty(); }))
        << "the field's clear button left " << field->text().toStdString();
    ASSERT_TRUE(input.focus(field));
    ASSERT_TRUE(input.type(QStringLiteral("dame noire")));
    QListView* results = nullptr;
    ASSERT_TRUE(zq::test::waitUntil(
        [&] {
            const QFrame* popup = quick->search()->resultsPopup();
            results = quick->search()->resultsList();
            return popup && popup->isVisible() && results && results->model()->rowCount() == 1;
        },
        15s))
        << "the search list never showed the diagram";
    EXPECT_EQ(results->model()->index(0, 0).data().toString(), secondTitle);
    saveShot(mainWindowPicture(), QStringLiteral("display_quick_search"));
    ASSERT_TRUE(clickUntil(
        [&]() -> std::optional<QPoint> {
            if (!results->isVisible())
                return std::nullopt;
            return results->viewport()->mapToGlobal(results->visualRect(results->model()->index(0, 0)).center());
        },
        [&] { return diagrams().state().selectedDiagram.has_value(); }))
        << "the pick did not select the diagram";
    EXPECT_EQ(diagrams().state().selectedDiagram->title, secondTitle);
    EXPECT_TRUE(zq::test::waitUntil(overlayViewable, 15s)) << "the pick did not show the overlay";
    EXPECT_EQ(field->text(), secondTitle);
    EXPECT_FALSE(quick->search()->isShowingResults());
    const QImage picked = pixels.waitForStill(pixels.display().findByTitle(overlayTitle), 300ms, 15s);
    EXPECT_FALSE(zq::test::WindowPixels::isUniform(picked)) << "the overlay painted nothing";
    saveShot(picked, QStringLiteral("overlay_quick_pick"));
    saveShot(mainWindowPicture(), QStringLiteral("display_quick_picked"));

    std::cout << "screenshots in " << artifactFolder().toStdString() << std::endl;
}

TEST_F(LibraryScreens, AfterARestartTheDiagramsAreBack)
{
    auto* library = child("libraryTab");
    ASSERT_TRUE(library);
    EXPECT_EQ(registry.get<zq::LibraryModeNotifier>().state(), zq::LibraryMode::diagrams);
    ASSERT_TRUE(showTab(1));
    auto* tab = child("diagramTab");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(zq::test::waitUntil([&] { return tab->isVisible(); }, 10s)) << "the Library tab shows the phrases";
    EXPECT_TRUE(zq::test::waitUntil(
        [&] { return !diagrams().state().isLoading && !diagrams().state().categories.empty(); }, 15s));
    saveShot(mainWindowPicture(), QStringLiteral("library_after_restart"));
}

TEST_F(LibraryScreens, BothCategoryColumnsAreOnTheCardSurfaceWithTheBorderAlongTheirRightEdge)
{
    ASSERT_TRUE(showTab(1));
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return !diagrams().state().isLoading && !diagrams().state().categories.empty(); }, 15s));
    const struct {
        const char* name;
        zq::LibraryMode mode;
        const char* sidebar;
    } libraries[] = {
        { "phrases", zq::LibraryMode::phrases, "phraseCategorySidebar" },
        { "diagrams", zq::LibraryMode::diagrams, "diagramCategorySidebar" },
    };
    for (const bool dark : { true, false }) {
        registry.get<zq::IsDarkModeNotifier>().setState(dark);
        const zq::ui::ThemeColors c = zq::ui::ZelqorinTheme::colors(dark);
        for (const auto& library : libraries) {
            SCOPED_TRACE(std::string(library.name) + (dark ? ", dark" : ", light"));
            registry.get<zq::LibraryModeNotifier>().setMode(library.mode);
            const auto shownColumn = [&]() -> QWidget* {
                QWidget* column = child(library.sidebar);
                return column && column->isVisible() ? column : nullptr;
            };
            ASSERT_TRUE(zq::test::waitUntil([&] { return shownColumn() != nullptr; }, 10s));
            const QImage shot = mainWindowPicture();
            saveShot(shot,
                QStringLiteral("category_column_%1_%2")
                    .arg(QLatin1String(library.name), dark ? QStringLiteral("dark") : QStringLiteral("light")));
            // Found again: the view may have made its column anew while the picture settled.
            QWidget* column = shownColumn();
            ASSERT_NE(column, nullptr);
            const QPoint origin = column->mapTo(&program->window(), QPoint(0, 0));
            // Below the rows and above the add button: only the column's own ground.
            const int y = origin.y() + column->height() * 3 / 4;
            const QRgb inside = shot.pixel(origin.x() + column->width() / 2, y);
            const QRgb edge = shot.pixel(origin.x() + column->width() - 1, y);
            EXPECT_TRUE(zq::test::nearRgb(inside, c.surface.rgb(), 2)) << zq::test::hexRgb(inside);
            EXPECT_TRUE(zq::test::nearRgb(edge, c.border.rgb(), 2)) << zq::test::hexRgb(edge);
            EXPECT_TRUE(zq::test::nearRgb(shot.pixel(origin.x() + column->width() - 2, y), c.surface.rgb(), 2))
                << "a line one pixel wide";
        }
    }
}

TEST_F(LibraryScreens, APhraseExportedToAFileDeletedAndImportedIsBack)
{
    // The dialogs open in the documents folder of a home of the test's own.
    QTemporaryDir userHome;
    QDir(userHome.path()).mkpath(QStringLiteral("Documents"));
    const QString documents = QDir(userHome.path()).filePath(QStringLiteral("Documents"));
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", userHome.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    const auto restoreHome = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        if (!configBefore.isNull())
            qputenv("XDG_CONFIG_HOME", configBefore);
    });

    ASSERT_TRUE(showTab(1)) << "the Library tab did not open";
    auto& mode = registry.get<zq::LibraryModeNotifier>();
    ASSERT_TRUE(clickUntil(
        [&] { return child("phrasesModeLabel"); }, [&] { return mode.state() == zq::LibraryMode::phrases; }));
    auto& library = registry.get<zq::LibraryNotifier>();
    ASSERT_TRUE(zq::test::waitUntil([&] { return !library.state().isLoading; }, 15s));
    ASSERT_TRUE(zq::test::await(library.addCategory(QStringLiteral("Ouvertures «классика»")), 15s));
    ASSERT_TRUE(zq::test::await(library.addPhrase(QStringLiteral("Защита Каро — Канн, 1. e4 c6")), 15s));
    ASSERT_TRUE(zq::test::waitUntil([&] { return library.state().phrases.size() == 1; }, 15s));
    const QString content = library.state().phrases[0].content;
    const auto snack = [&] {
        QLabel* label = zq::ui::SnackMessages::current(&program->window());
        return label ? label->text() : QString();
    };

    // Types a name into the dialog's file name field and presses its accept button, with the keyboard and
    // the pointer of the X server.
    const auto choose = [&](const char* dialogName, const QString& name, QDialogButtonBox::StandardButton which) {
        QFileDialog* dialog = nullptr;
        if (!zq::test::waitUntil(
                [&] { return (dialog = child<QFileDialog>(dialogName)) && dialog->isVisible(); }, 15s)) {
            ADD_FAILURE() << "the dialog never showed";
            return false;
        }
        EXPECT_TRUE(zq::test::waitUntil([&] { return dialog->isActiveWindow(); }, 10s));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* accept = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
        if (!field || !accept || !input.focus(field)) {
            ADD_FAILURE() << "the file name field never took the focus";
            return false;
        }
        // Select-all with the keyboard, typed only once the selection took. The window manager holds the
        // focusing click while it activates the dialog and lets keys pass meanwhile, so on a busy machine
        // the click can still land after the select-all and put the caret inside the old name: then the
        // field is selected and typed again.
        const auto selectedAll = [&] { return field->text().isEmpty() || field->selectedText() == field->text(); };
        const bool typed = zq::test::waitUntil(
            [&] {
                return input.tap(XK_a, { XK_Control_L }) && zq::test::waitUntil(selectedAll, 5s) && input.type(name)
                    && zq::test::waitUntil([&] { return field->text() == name; }, 5s);
            },
            30s);
        if (!typed || !zq::test::waitUntil([&] { return accept->isEnabled(); }, 10s)) {
            ADD_FAILURE() << "the field reads " << field->text().toStdString();
            return false;
        }
        saveShot(pixels.waitForStill(static_cast<unsigned long>(dialog->winId()), 300ms, 10s),
            QString::fromLatin1(dialogName));
        return clickUntil([&]() -> QWidget* { return dialog && dialog->isVisible() ? accept : nullptr; },
            [&] { return !child<QFileDialog>(dialogName) || !child<QFileDialog>(dialogName)->isVisible(); });
    };

    ASSERT_TRUE(clickUntil([&] { return child<zq::ui::MiniIconButton>("libraryExportButton")->button(); },
        [&] { return child<QFileDialog>("librarySaveDialog") != nullptr; }));
    EXPECT_EQ(child<QFileDialog>("librarySaveDialog")->directory().absolutePath(), QDir(documents).absolutePath());
    ASSERT_TRUE(choose("librarySaveDialog", QStringLiteral("copie"), QDialogButtonBox::Save));
    ASSERT_TRUE(zq::test::waitUntil([&] { return snack().endsWith(QStringLiteral(" \u2713")); }, 15s))
        << snack().toStdString();
    const QString written = QDir(documents).filePath(QStringLiteral("copie.zelqorin"));
    ASSERT_TRUE(QFile::exists(written));

    zq::test::await(library.deletePhrase(library.state().phrases[0].id), 15s);
    ASSERT_TRUE(zq::test::waitUntil([&] { return library.state().phrases.empty(); }, 15s));

    ASSERT_TRUE(clickUntil([&] { return child<zq::ui::MiniIconButton>("libraryImportButton")->button(); },
        [&] { return child<QFileDialog>("libraryOpenDialog") != nullptr; }));
    ASSERT_TRUE(choose("libraryOpenDialog", QStringLiteral("copie.zelqorin"), QDialogButtonBox::Open));
    ASSERT_TRUE(zq::test::waitUntil([&] { return snack().endsWith(QStringLiteral(" : 1")); }, 15s))
        << snack().toStdString();
    ASSERT_TRUE(zq::test::waitUntil([&] { return library.state().phrases.size() == 1; }, 15s));
    EXPECT_EQ(library.state().phrases[0].content, content);
    saveShot(mainWindowPicture(), QStringLiteral("library_phrase_back"));
}

TEST_F(LibraryScreens, ADoubleClickOnTheGridHeadersDeleteTakesOneCategory)
{
    ASSERT_TRUE(showTab(1)) << "the Library tab did not open";
    auto& mode = registry.get<zq::LibraryModeNotifier>();
    ASSERT_TRUE(clickUntil(
        [&] { return child("diagramsModeLabel"); }, [&] { return mode.state() == zq::LibraryMode::diagrams; }));
    auto& database = registry.get<zq::db::AppDatabase>();
    // The start-up's seeding was queued before the window showed: past this job it is done.
    zq::test::result(database.run([] {}), 30s);
    zq::test::await(diagrams().loadCategories(), 15s);
    ASSERT_FALSE(diagrams().state().isLoading);
    // Five categories of three diagrams each, and no other.
    for (const auto& category : std::vector(diagrams().state().categories))
        zq::test::await(diagrams().deleteCategory(category.id), 15s);
    auto stocked = database.transaction([](zq::db::AppDatabase& d) {
        for (int c = 0; c < 5; ++c) {
            const qint64 id = d.diagramDao.insertCategory(
                zq::db::DiagramCategoriesCompanion::insert(QStringLiteral("Катег. %1 «é»").arg(c), c));
            for (int i = 0; i < 3; ++i)
                d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(id, QStringLiteral("Étude %1").arg(i),
                    QStringLiteral("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR")));
        }
    });
    zq::test::result(stocked, 15s);
    zq::test::await(diagrams().loadCategories(), 15s);
    const auto stored = [&] {
        return zq::test::result(
            database.run([](zq::db::AppDatabase& d) { return d.diagramDao.getAllCategories().size(); }), 15s);
    };
    ASSERT_EQ(stored(), 5u);
    auto* tab = child<zq::ui::DiagramTab>("diagramTab");
    ASSERT_TRUE(tab);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return tab->page() == zq::ui::DiagramTab::Page::grid && tab->cards().size() == 3; }, 15s));
    QWidget* button = tab->deleteButton()->button();
    QWidget* title = tab->categoryTitle();
    const QPoint at = button->mapToGlobal(button->rect().center());
    ASSERT_TRUE(zq::test::hoverOnto(input, button));

    // A real double click through the X server, its second press once the delete and its reload ended:
    // the next category stands under the pointer then.
    const DoubleClickCounter doubleClicks(button);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    input.clickAt(at);
    ASSERT_TRUE(zq::test::waitUntil(
        [&] { return diagrams().state().categories.size() == 4 && !tab->deleteGuard().isRunning(); }, 15s));
    input.clickAt(at);
    const qint64 between = sinceFirst.elapsed();
    // Once the pointer is seen over the title, both presses were handled (the server keeps their order);
    // past the next database job, so is any delete they started.
    ASSERT_TRUE(zq::test::hoverOnto(input, title));
    zq::test::result(database.run([] {}), 15s);
    ASSERT_TRUE(zq::test::waitUntil([&] { return !tab->deleteGuard().isRunning(); }, 15s));
    EXPECT_EQ(diagrams().state().categories.size(), 4u);
    EXPECT_EQ(stored(), 4u) << "the double click also took the category the reload put under the pointer";
    if (doubleClicks.count() != 1)
        std::cout << "note: the second click came " << between << " ms after the first, past the double-click "
                  << "interval: the delete took that long" << std::endl;
    saveShot(mainWindowPicture(), QStringLiteral("library_after_double_click"));

    // Back over the button after the move: a click there is a delete of its own.
    ASSERT_TRUE(zq::test::hoverOnto(input, button));
    input.clickAt(at);
    ASSERT_TRUE(zq::test::waitUntil([&] { return diagrams().state().categories.size() == 3; }, 15s));
    EXPECT_EQ(stored(), 3u);
}

/// The Library tab of a first start, on a data folder of its own: the shipped categories.
class LibraryFixedGapClicks : public LibraryScreens {
protected:
    /// The shipped categories, each with its diagrams, as they were stored.
    using Library = std::vector<std::pair<zq::db::DiagramCategory, std::vector<zq::db::Diagram>>>;

    /// Opens the diagram view once the start-up's seeding is done; answers what it stored.
    Library openShippedLibrary()
    {
        if (!showTab(1)) {
            ADD_FAILURE() << "the Library tab did not open";
            return {};
        }
        auto& mode = registry.get<zq::LibraryModeNotifier>();
        if (!clickUntil([&] { return child("diagramsModeLabel"); },
                [&] { return mode.state() == zq::LibraryMode::diagrams; })) {
            ADD_FAILURE() << "the diagram view did not open";
            return {};
        }
        // The start-up's seeding was queued before the window showed: past this job it is done.
        zq::test::result(database().run([] {}), 30s);
        return zq::test::result(database().run([](zq::db::AppDatabase& d) {
            Library library;
            for (const auto& category : d.diagramDao.getAllCategories())
                library.emplace_back(category, d.diagramDao.getDiagramsForCategory(category.id));
            return library;
        }),
            15s);
    }

    /// Puts the shipped library back in place of what is left, unpins everything, pins the first diagram of
    /// the first two categories when `pinned`, and waits until the first category's grid shows; then brings
    /// the pointer onto the header's delete.
    bool restore(const Library& shipped, bool pinned)
    {
        auto& favorites = registry.get<zq::FavoritesNotifier>();
        for (const auto& item : zq::FavoriteList(favorites.state()))
            zq::test::await(favorites.unpin(item), 15s);
        const auto ids = zq::test::result(database().transaction([shipped](zq::db::AppDatabase& d) {
            for (const auto& category : d.diagramDao.getAllCategories()) {
                d.diagramDao.deleteDiagramsForCategory(category.id);
                d.diagramDao.deleteCategoryById(category.id);
            }
            std::vector<std::vector<qint64>> ids;
            for (const auto& [category, diagrams] : shipped) {
                const qint64 id = d.diagramDao.insertCategory(
                    zq::db::DiagramCategoriesCompanion::insert(category.name, category.sortOrder, category.builtinKey));
                auto& made = ids.emplace_back();
                for (const auto& diagram : diagrams)
                    made.push_back(d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(id, diagram.title,
                        diagram.fen, diagram.description, diagram.highlights, diagram.arrows, diagram.orientation,
                        diagram.builtinId, diagram.sortOrder)));
            }
            return ids;
        }),
            15s);
        zq::test::await(diagrams().loadCategories(), 15s);
        const qint64 first = diagrams().state().categories.front().id;
        zq::test::await(diagrams().selectCategory(first), 15s);
        if (pinned)
            for (int c = 0; c < 2; ++c)
                zq::test::await(favorites.togglePin(zq::FavoriteKind::diagram, shipped[c].second.front().title,
                                    QString::number(ids[c].front())),
                    15s);
        auto* tab = child<zq::ui::DiagramTab>("diagramTab");
        if (!zq::test::waitUntil(
                [&] {
                    return tab->page() == zq::ui::DiagramTab::Page::grid
                        && tab->cards().size() == int(shipped.front().second.size())
                        && diagrams().state().categories.size() == shipped.size() && !tab->deleteGuard().isRunning();
                },
                15s))
            return false;
        // Away and back: the guard lets the try's first press through however soon the last delete ended.
        return zq::test::hoverOnto(input, tab->categoryTitle())
            && zq::test::hoverOnto(input, tab->deleteButton()->button());
    }

    /// The categories stored and shown once every delete started has ended; -1 when the two differ.
    int categoriesLeft()
    {
        auto* tab = child<zq::ui::DiagramTab>("diagramTab");
        zq::test::waitUntil([&] { return !tab->deleteGuard().isRunning(); }, 15s);
        const auto stored = zq::test::result(
            database().run([](zq::db::AppDatabase& d) { return d.diagramDao.getAllCategories().size(); }), 15s);
        zq::test::waitUntil([&] { return diagrams().state().categories.size() == stored; }, 10s);
        return diagrams().state().categories.size() == stored ? int(stored) : -1;
    }

    QPoint deleteButtonCentre()
    {
        QWidget* button = child<zq::ui::DiagramTab>("diagramTab")->deleteButton()->button();
        return button->mapToGlobal(button->rect().center());
    }

    zq::db::AppDatabase& database() { return registry.get<zq::db::AppDatabase>(); }
};

TEST_F(LibraryFixedGapClicks, TwoClicksAFixedGapApartOnTheHeadersDeleteTakeOneCategoryUnlessThePointerLeft)
{
    const Library shipped = openShippedLibrary();
    ASSERT_EQ(shipped.size(), 5u) << "not the shipped library";
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    std::cout << "the platform's double-click interval: " << interval << " ms" << std::endl;

    // The second press comes a fixed time after the first, made by the X server whatever the program is
    // doing: while the delete runs, as it ends, or once the next category stands under the pointer.
    constexpr int tries = 3;
    for (const int gap : { 150, 300, 350, interval }) {
        for (const bool pinned : { false, true }) {
            for (int attempt = 0; attempt < tries; ++attempt) {
                SCOPED_TRACE(QStringLiteral("%1 ms apart%2, try %3")
                                 .arg(gap)
                                 .arg(pinned ? QStringLiteral(", two diagrams pinned") : QString())
                                 .arg(attempt + 1)
                                 .toStdString());
                ASSERT_TRUE(restore(shipped, pinned));
                const auto made
                    = zq::test::doubleClickWithGap(input, deleteButtonCentre(), std::chrono::milliseconds(gap));
                ASSERT_TRUE(made) << "the two clicks did not both reach the window";
                EXPECT_EQ(categoriesLeft(), 4) << "the presses were made " << made->count() << " ms apart";
            }
        }
    }

    // A pointer that left the button and came back makes a new delete, however soon.
    ASSERT_TRUE(restore(shipped, true));
    const QPoint at = deleteButtonCentre();
    input.clickAt(at);
    ASSERT_TRUE(zq::test::waitUntil([&] { return categoriesLeft() == 4; }, 15s));
    QWidget* title = child<zq::ui::DiagramTab>("diagramTab")->categoryTitle();
    ASSERT_TRUE(zq::test::hoverOnto(input, title));
    input.moveTo(at);
    input.clickAt(at);
    EXPECT_TRUE(zq::test::waitUntil([&] { return categoriesLeft() == 3; }, 15s));
}

TEST_F(LibraryFixedGapClicks, TwoClicksAFixedGapApartOnADiagramCardsPinPinOrUnpinOnce)
{
    const Library shipped = openShippedLibrary();
    ASSERT_FALSE(shipped.empty());
    ASSERT_TRUE(restore(shipped, false));
    auto& favorites = registry.get<zq::FavoritesNotifier>();
    auto* tab = child<zq::ui::DiagramTab>("diagramTab");
    zq::ui::DiagramCardThumbnail* first = tab->cards().front();
    const QString refKey = QString::number(first->diagramId());
    const auto pinned = [&] { return favorites.isPinned(zq::FavoriteKind::diagram, refKey); };
    /// The pin's centre, the pointer brought onto it anew (so the guard lets the first press through).
    const auto ontoPin = [&]() -> std::optional<QPoint> {
        if (!zq::test::hoverOnto(input, tab->categoryTitle()) || !zq::test::hoverOnto(input, first))
            return std::nullopt;
        QWidget* pin = first->pinButton();
        if (!zq::test::hoverOnto(input, pin))
            return std::nullopt;
        return pin->mapToGlobal(pin->rect().center());
    };

    const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    int late = 0;
    for (const int gap : { 100, 300 }) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(QStringLiteral("%1 ms apart, try %2").arg(gap).arg(attempt + 1).toStdString());
            const bool before = pinned();
            const std::size_t count = favorites.state().size();
            const auto at = ontoPin();
            ASSERT_TRUE(at) << "the card's pin did not come under the pointer";
            const auto made = zq::test::doubleClickWithGap(input, *at, std::chrono::milliseconds(gap));
            ASSERT_TRUE(made) << "the two clicks did not both reach the window";
            // A press that counted has started its toggle by the time its release was handled.
            ASSERT_TRUE(zq::test::waitUntil([&] { return !tab->pinGuard().isRunning(); }, 15s));
            // Each step of a toggle waits on a database job: past as many as a toggle makes, any has ended.
            for (int step = 0; step < 8; ++step) {
                zq::test::result(database().run([] {}), 15s);
                QCoreApplication::processEvents();
            }
            if (*made >= interval && late < 6) {
                // A server too busy to keep the gap made two clicks, not a double click: try again.
                std::cout << "note: the presses were made " << made->count() << " ms apart" << std::endl;
                ++late;
                --attempt;
                continue;
            }
            EXPECT_NE(pinned(), before) << "the presses were made " << made->count() << " ms apart";
            EXPECT_EQ(favorites.state().size(), before ? count - 1 : count + 1);
        }
    }
}

} // namespace
