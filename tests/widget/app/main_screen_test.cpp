// The main screen offscreen: window buttons, dragging, the light/dark switch, tabs, and the Display tab's
// choice between its fixed and scrolling columns.
#include "app/main_screen/display_tab.h"
#include "app/main_screen/main_screen.h"
#include "app/main_screen/main_tab_bar.h"
#include "app/main_screen/window_button.h"
#include "app/main_screen/zelqorin_title_bar.h"
#include "app/main_window_manager.h"
#include "app/window_title_bar_area.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/is_dark_mode_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "shared/widgets/material_icons.h"

#include "../../unit/core/database/db_test_support.h"
#include "fake_window_drag.h"
#include "outlined_icon.h"
#include "test_support.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

using zq::ui::DisplayTab;
using zq::ui::MainScreen;
using zq::ui::WindowButton;

/// Records what the screen asks of the platform.
class FakeWindowManager final : public zq::MainWindowManager {
public:
    // The name of each request, in the order made. Tests clear it before each row.
    QStringList calls;
    // What `startSystemMove` answers. False stands for a platform that will not move the window
    // itself.
    bool systemMoves = true;
    // What `isMaximized` answers. It decides whether the maximise button and a double-click ask
    // for restore or for maximize.
    bool maximized = false;

    bool startSystemMove(QWidget*) override
    {
        calls << QStringLiteral("move");
        return systemMoves;
    }
    bool startSystemResize(QWidget*, Qt::Edges) override
    {
        calls << QStringLiteral("resize");
        return true;
    }
    void minimize(QWidget*) override { calls << QStringLiteral("minimize"); }
    bool isMaximized(QWidget*) override { return maximized; }
    void maximize(QWidget*) override { calls << QStringLiteral("maximize"); }
    void restore(QWidget*) override { calls << QStringLiteral("restore"); }
    void close(QWidget*) override { calls << QStringLiteral("close"); }
};

/// `offset` moves the pointer from `local` on the screen; the window may move under it meanwhile.
void send(
    QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons, QPoint offset = {}, QPoint global = {})
{
    // With no explicit screen position, one is mapped from `local`. `dragFrom` passes the position
    // taken before the press, so a window that moves during the drag does not carry the pointer's
    // screen position with it.
    if (global.isNull())
        global = target->mapToGlobal(local);
    // The offset is added to the local, window and screen positions alike. A move reports NoButton
    // as the button that changed, while a press or release reports LeftButton; `buttons` is the
    // state held during the event.
    QMouseEvent event(type, local + offset, local + offset, global + offset,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

/// Presses at `local` of the target and moves the pointer 30 pixels right and 10 down.
void dragFrom(QWidget* target, QPoint local)
{
    // The screen position is taken once, before anything can move the window.
    const QPoint global = target->mapToGlobal(local);
    send(target, QEvent::MouseButtonPress, local, Qt::LeftButton, {}, global);
    // The event loop turns between the moves, as it does between a hand's moves.
    send(target, QEvent::MouseMove, local, Qt::LeftButton, { 15, 5 }, global);
    QCoreApplication::processEvents();
    send(target, QEvent::MouseMove, local, Qt::LeftButton, { 30, 10 }, global);
    QCoreApplication::processEvents();
    // The release comes at the full offset of (30, 10) with no button held.
    send(target, QEvent::MouseButtonRelease, local, Qt::NoButton, { 30, 10 }, global);
}

// Drags from the widget's centre.
void dragFrom(QWidget* target) { dragFrom(target, target->rect().center()); }

// Each test gets a registry with a database in a temporary folder, the recording window manager,
// and a language notifier with no fixed language.
class MainScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = folder.path();
        registry.override<zq::db::AppDatabase>(
            [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
        registry.override<zq::MainWindowManager>(
            [](zq::ProviderRegistry&) { return std::make_unique<FakeWindowManager>(); });
        // A build without a fixed language, so the tests can switch it.
        registry.override<zq::AppLanguageNotifier>(
            [](zq::ProviderRegistry&) { return std::make_unique<zq::AppLanguageNotifier>(QString()); });
        // The pointer is borrowed from the registry, which owns the instance. The cast holds
        // because the override above makes FakeWindowManager.
        manager = &static_cast<FakeWindowManager&>(registry.get<zq::MainWindowManager>());
    }

    // Built on first call only. Panels passed on later calls are ignored. With the default empty
    // panels, pages without a factory stay empty.
    MainScreen& screen(zq::ui::DisplayPanels panels = {})
    {
        if (!m_screen) {
            m_screen = std::make_unique<MainScreen>(registry, std::move(panels));
            m_screen->resize(440, 720);
            m_screen->show();
        }
        return *m_screen;
    }

    // If the name is missing, this records a non-fatal failure and returns null.
    template <typename T> T* child(const char* name)
    {
        T* found = screen().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads the stored `isDarkMode` setting through the database and waits for the result.
    std::optional<QString> storedDarkMode()
    {
        return zq::test::result(registry.get<zq::db::AppDatabase>().run(
            [](zq::db::AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("isDarkMode")); }));
    }

    // Members are destroyed in reverse order. The screen goes first, then the registry and its
    // database, and only then the folder that database lives in.
    zq::test::TempSupportFolder folder;
    // Its `primaryDown` is set per row in the button-state test to choose what the platform
    // reports.
    zq::platform::ScopedFakeWindowDrag drag;
    zq::ProviderRegistry registry;
    FakeWindowManager* manager = nullptr;

private:
    std::unique_ptr<MainScreen> m_screen;
};

// Each row sets the theme and the maximised state, then sends enter and leave, then clicks. The
// close button turns red with a white icon on hover, and the other buttons get a faint wash.
TEST_F(MainScreenTest, WindowButtonsHoverInTheirColoursAndRunTheirActions)
{
    const QColor faintWhite(255, 255, 255, 20);
    const QColor faintBlack(0, 0, 0, 15);
    const QColor secondaryDark = QColor::fromRgba(0xFF8A8680);
    const QColor secondaryLight = QColor::fromRgba(0xFF6B6560);
    const QColor red = QColor::fromRgba(0xFFC42B1C);
    struct Row {
        const char* name;
        const char* button;
        bool dark;
        bool maximized;
        QColor hoverBackground;
        QColor hoverIcon;
        QColor restIcon;
        QString action;
    } rows[] = {
        { "minimise, dark", "minimizeButton", true, false, faintWhite, secondaryDark, secondaryDark, "minimize" },
        { "maximise, light", "maximizeButton", false, false, faintBlack, secondaryLight, secondaryLight, "maximize" },
        { "restore, dark", "maximizeButton", true, true, faintWhite, secondaryDark, secondaryDark, "restore" },
        { "close, dark", "closeButton", true, false, red, Qt::white, secondaryDark, "close" },
        { "close, light", "closeButton", false, false, red, Qt::white, secondaryLight, "close" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        registry.get<zq::IsDarkModeNotifier>().setState(row.dark);
        manager->calls.clear();
        manager->maximized = row.maximized;
        auto* button = child<WindowButton>(row.button);
        ASSERT_NE(button, nullptr);
        // Every window button is 46×32.
        EXPECT_EQ(button->size(), QSize(46, 32));

        EXPECT_EQ(button->backgroundColor(), QColor(Qt::transparent));
        // Entering at (5, 5) puts the button into its hover state.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(button, &enter);
        EXPECT_TRUE(button->isHovered());
        EXPECT_EQ(button->backgroundColor(), row.hoverBackground);
        EXPECT_EQ(button->iconColor(), row.hoverIcon);
        // The button is drawn onto a transparent image, so pixel (2, 2) holds only the background
        // it paints. This has to match the colour it reports.
        QImage shot(button->size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        button->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(QColor::fromRgba(shot.pixel(2, 2)), row.hoverBackground) << "painted as reported";

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_FALSE(button->isHovered());
        EXPECT_EQ(button->backgroundColor(), QColor(Qt::transparent));
        EXPECT_EQ(button->iconColor(), row.restIcon);

        // A click makes exactly one window-manager call. For the maximise button, `maximized`
        // picks between restore and maximize.
        button->click();
        EXPECT_EQ(manager->calls, QStringList { row.action });
    }
}

// The name, the logo and the empty part of the bar each start one system move. The buttons start
// none.
TEST_F(MainScreenTest, DraggingTheNameLogoOrEmptyBarMovesTheWindowButNotFromAButton)
{
    struct Row {
        const char* name;
        const char* target;
        bool moves;
    } rows[] = {
        { "name", "titleName", true },
        { "logo", "titleLogo", true },
        { "empty part", "titleDragArea", true },
        { "close button", "closeButton", false },
        { "minimise button", "minimizeButton", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        manager->calls.clear();
        auto* target = child<QWidget>(row.target);
        ASSERT_NE(target, nullptr);
        // The centre of the drag area could be under a label, so the test uses a point 10 pixels
        // from its right edge at mid height. It first checks that no child is there.
        if (QString::fromLatin1(row.target) == QLatin1String("titleDragArea")) {
            // A point of the drag area right of the name, where no label is.
            const QPoint free(target->width() - 10, target->height() / 2);
            ASSERT_EQ(target->childAt(free), nullptr);
            dragFrom(target, free);
        } else {
            dragFrom(target);
        }
        // Exactly one move, not one per pointer move.
        EXPECT_EQ(manager->calls.count(QStringLiteral("move")), row.moves ? 1 : 0)
            << manager->calls.join(',').toStdString();
    }
}

// A 1-pixel move while the button is held makes no request at all.
TEST_F(MainScreenTest, APressWithoutTravelDoesNotMoveAndADoubleClickTogglesMaximised)
{
    auto* name = child<QLabel>("titleName");
    ASSERT_NE(name, nullptr);
    const QPoint at = name->rect().center();
    send(name, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(name, QEvent::MouseMove, at + QPoint(1, 0), Qt::LeftButton);
    send(name, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_TRUE(manager->calls.isEmpty()) << manager->calls.join(',').toStdString();
    // A tap that the window manager held until the pointer moved on: its release, made elsewhere, follows
    // a move that Qt makes up, both handled at once.
    send(name, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(name, QEvent::MouseMove, at + QPoint(40, 0), Qt::LeftButton);
    send(name, QEvent::MouseButtonRelease, at + QPoint(40, 0), Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->calls.isEmpty()) << "asked for a move after the button went up";

    // A double-click asks for restore when the window is maximised, and for maximize otherwise.
    for (bool maximized : { false, true }) {
        manager->calls.clear();
        manager->maximized = maximized;
        send(name, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        EXPECT_EQ(manager->calls, QStringList { maximized ? QStringLiteral("restore") : QStringLiteral("maximize") });
    }
}

// Held: the platform moves the window. Up: nothing moves. Unknown: the screen moves the window
// itself by the drag's full (30, 10).
TEST_F(MainScreenTest, TheSystemsButtonStateAtTheStartDecidesWhoMovesTheWindow)
{
    struct Row {
        const char* name;
        std::optional<bool> held;
        QStringList calls;
        QPoint moved;
    } rows[] = {
        { "held: the platform moves", true, { QStringLiteral("move") }, {} },
        { "already up: nothing moves", false, {}, {} },
        { "not known: the window follows the pointer by hand", std::nullopt, {}, { 30, 10 } },
    };
    MainScreen& page = screen();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from (100, 100), so `moved` is measured from the same place.
        page.move(100, 100);
        const QPoint before = page.pos();
        manager->calls.clear();
        drag->primaryDown = row.held;
        dragFrom(child<QLabel>("titleName"));
        EXPECT_EQ(manager->calls, row.calls);
        EXPECT_EQ(page.pos(), before + row.moved);
    }
}

// The platform is still asked once and refuses. The window then follows the pointer by the whole
// (30, 10) of `dragFrom`.
TEST_F(MainScreenTest, WithoutAWindowManagerTheWindowFollowsThePointer)
{
    manager->systemMoves = false;
    MainScreen& page = screen();
    page.move(100, 100);
    const QPoint before = page.pos();
    dragFrom(child<QLabel>("titleName"));
    EXPECT_EQ(manager->calls, QStringList { QStringLiteral("move") });
    EXPECT_EQ(page.pos(), before + QPoint(30, 10));
}

// The switch shows the theme it leads to. While dark, it shows the lightMode icon and the
// light_mode tip. Each click flips the state at once, and the state is stored as "false" or
// "true".
TEST_F(MainScreenTest, TheThemeSwitchFlipsStoresAndShowsTheOtherTheme)
{
    auto* themeSwitch = child<QToolButton>("themeSwitch");
    ASSERT_NE(themeSwitch, nullptr);
    EXPECT_EQ(themeSwitch->size(), QSize(34, 34));
    EXPECT_EQ(themeSwitch->cursor().shape(), Qt::PointingHandCursor);
    auto& darkMode = registry.get<zq::IsDarkModeNotifier>();
    // Tooltips are compared with the translation in whatever language the notifier holds.
    const QString lang = registry.get<zq::AppLanguageNotifier>().state();
    struct Row {
        const char* name;
        bool darkAfter;
        QString stored;
        zq::ui::MaterialIcon icon;
        const char* tipKey;
    } rows[] = {
        { "dark to light", false, QStringLiteral("false"), zq::ui::MaterialIcons::darkMode, "dark_mode" },
        { "light to dark", true, QStringLiteral("true"), zq::ui::MaterialIcons::lightMode, "light_mode" },
    };
    // The test starts from dark, which the first row needs in order to go to light.
    ASSERT_TRUE(darkMode.state());
    EXPECT_EQ(themeSwitch->text(), QString(QChar(zq::ui::MaterialIcons::lightMode)));
    EXPECT_EQ(themeSwitch->toolTip(), zq::tr(QStringLiteral("light_mode"), lang));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        themeSwitch->click();
        EXPECT_EQ(darkMode.state(), row.darkAfter) << "taken at once";
        EXPECT_EQ(themeSwitch->text(), QString(QChar(row.icon)));
        EXPECT_EQ(themeSwitch->toolTip(), zq::tr(QString::fromLatin1(row.tipKey), lang));
        // A screen reader hears the same text as the tooltip.
        EXPECT_EQ(themeSwitch->accessibleName(), themeSwitch->toolTip());
        EXPECT_EQ(storedDarkMode(), row.stored);
    }
}

// After the screen is built, the database provider is replaced with one that throws, and the
// existing database is dropped. The next write therefore fails before it starts. The theme still
// changes, and exactly one line is logged.
TEST_F(MainScreenTest, AWriteThatCannotStartIsLoggedAndTheNewThemeStays)
{
    screen();
    registry.override<zq::db::AppDatabase>(
        [](zq::ProviderRegistry&) -> std::unique_ptr<zq::db::AppDatabase> { throw std::runtime_error("no store"); });
    registry.reset<zq::db::AppDatabase>();
    zq::test::LogCapture log;
    screen().toggleTheme();
    EXPECT_FALSE(registry.get<zq::IsDarkModeNotifier>().state());
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("[Settings] Dark mode persist error: no store") });
}

// Here the write starts and fails inside the database. The test waits for the log line and checks
// only its prefix, since the rest comes from the database error.
TEST_F(MainScreenTest, AWriteThatFailsLaterIsLoggedToo)
{
    screen();
    ASSERT_NO_FATAL_FAILURE(zq::test::useUnopenableDatabase(registry, folder.path()));
    zq::test::LogCapture log;
    screen().toggleTheme();
    EXPECT_FALSE(registry.get<zq::IsDarkModeNotifier>().state());
    ASSERT_TRUE(zq::test::waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("[Settings] Dark mode persist error: ")))
        << log.lines().at(0).toStdString();
}

// Four tabs, each with its icon, a French tooltip and a height of 44. The last tab's right edge
// lies within 1 pixel of the bar's, so the tabs share the width.
TEST_F(MainScreenTest, TabsShowTheirIconsAndNamesAndKeepTheSelectionAcrossThemeAndLanguage)
{
    auto* tabs = child<zq::ui::MainTabBar>("mainTabBar");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->currentIndex(), 0) << "Display first";
    const zq::ui::MaterialIcon icons[] = { zq::ui::MaterialIcons::tv, zq::ui::MaterialIcons::menuBook,
        zq::ui::MaterialIcons::school, zq::ui::MaterialIcons::tune };
    const QString keys[] = { QStringLiteral("tab_display"), QStringLiteral("tab_library"),
        QStringLiteral("tab_players"), QStringLiteral("tab_settings") };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->iconAt(i), icons[i]);
        EXPECT_EQ(tabs->tabToolTip(i), zq::tr(keys[i], QStringLiteral("fr")));
        EXPECT_EQ(tabs->tabRect(i).height(), 44);
    }
    EXPECT_NEAR(tabs->tabRect(3).right(), tabs->width() - 1, 1) << "the tabs share the width";

    // Selecting tab 2 changes the stacked page and the icon colours of the selected and unselected
    // tabs.
    tabs->setCurrentIndex(2);
    QWidget* page = screen().pages()->currentWidget();
    EXPECT_EQ(screen().pages()->currentIndex(), 2);
    EXPECT_EQ(tabs->iconColor(2), QColor::fromRgba(0xFFD4B07A));
    EXPECT_EQ(tabs->iconColor(0), QColor::fromRgba(0xFF484D58));

    // After switching to light and English, the same tab bar object keeps its selection and page,
    // and its texts and colours are updated.
    registry.get<zq::IsDarkModeNotifier>().setState(false);
    registry.get<zq::AppLanguageNotifier>().hydrate(QStringLiteral("en"));
    EXPECT_EQ(tabs, screen().findChild<zq::ui::MainTabBar*>(QStringLiteral("mainTabBar"))) << "updated in place";
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(screen().pages()->currentWidget(), page);
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Display"));
    EXPECT_EQ(tabs->iconColor(0), QColor::fromRgba(0xFF9A9590)) << "muted of the light theme";
    EXPECT_EQ(screen().themeSwitch()->toolTip(), QStringLiteral("Dark mode"));
}

// A point 12 pixels in from the left of the selected tab, at mid height, must differ from the same
// point of an unselected tab. The four edges of the selected tab must match the first point, so
// the indicator covers the whole tab.
TEST_F(MainScreenTest, TheIndicatorCoversTheSelectedTabAndTheSolidTabIconsAreOutlined)
{
    auto* tabs = child<zq::ui::MainTabBar>("mainTabBar");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    const QImage bar = tabs->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect selected = tabs->tabRect(1);
    const QRect other = tabs->tabRect(3);
    // Beside the icon, inside the indicator; the same place of an unselected tab is the bar's ground.
    const QRgb indicator = bar.pixel(selected.left() + 12, selected.center().y());
    EXPECT_FALSE(zq::test::nearRgb(indicator, bar.pixel(other.left() + 12, other.center().y()), 4));
    const struct {
        const char* name;
        QPoint at;
    } edges[] = {
        { "left", { selected.left(), selected.center().y() } },
        { "right", { selected.right(), selected.center().y() } },
        { "top", { selected.center().x() + 16, selected.top() } },
        { "bottom", { selected.center().x() + 16, selected.bottom() } },
    };
    for (const auto& edge : edges)
        EXPECT_TRUE(zq::test::nearRgb(bar.pixel(edge.at), indicator, 4))
            << edge.name << ": " << zq::test::hexRgb(bar.pixel(edge.at)) << " against " << zq::test::hexRgb(indicator);

    // The book and the cap; the television and the tuning glyphs are line drawings in the font already. Drawn
    // unselected without the bar's ground, so only the icons ink the picture.
    tabs->setCurrentIndex(0);
    QImage icons(tabs->size(), QImage::Format_ARGB32);
    icons.fill(Qt::transparent);
    tabs->render(&icons, QPoint(), QRegion(), QWidget::RenderFlags());
    for (const int i : { 1, 2 }) {
        ASSERT_TRUE(tabs->iconOutlinedAt(i));
        const QRect tab = tabs->tabRect(i);
        // Each icon is checked within its own tab's rectangle, at the bar's icon size and colour.
        zq::test::expectOutlinedIcon(icons.copy(tab), tabs->iconAt(i), zq::ui::MainTabBar::iconSize, tabs->iconColor(i),
            qPrintable(tabs->tabToolTip(i)), 1.0);
    }
}

TEST_F(MainScreenTest, ATabOpensItsPageAndMissingPagesStayEmpty)
{
    zq::ui::DisplayPanels panels;
    panels.settingsTab = [](QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("settingsStandIn"));
        return page;
    };
    MainScreen& page = screen(panels);
    page.tabBar()->setCurrentIndex(3);
    EXPECT_EQ(page.pages()->currentWidget()->objectName(), QStringLiteral("settingsStandIn"));
    page.tabBar()->setCurrentIndex(1);
    EXPECT_TRUE(page.pages()->currentWidget()->children().isEmpty());
    page.tabBar()->setCurrentIndex(0);
    EXPECT_EQ(page.pages()->currentWidget(), page.displayTab());
}

// At 1.0 the threshold is 545. At 1.5 it is 817.5, so 817 scrolls and 818 is fixed. At 0.8, 544
// still scrolls, so a factor below 1 leaves the threshold at 545.
TEST(DisplayTabLayout, TheFixedColumnNeedsAtLeast545TimesTheTextScale)
{
    struct Row {
        const char* name;
        int height;
        qreal factor;
        bool fixed;
    } rows[] = {
        { "544 at 1", 544, 1.0, false },
        { "545 at 1", 545, 1.0, true },
        { "817 at 1.5", 817, 1.5, false },
        { "818 at 1.5", 818, 1.5, true },
        { "545 at 0.8", 545, 0.8, true },
        { "544 at 0.8", 544, 0.8, false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(DisplayTab::usesFixedLayout(row.height, row.factor), row.fixed) << row.name;
}

/// A Display tab of stand-in panels of known heights, counting the message panels built.
class DisplayTabTest : public ::testing::Test {
protected:
    // The database lives in the test's temporary folder.
    void SetUp() override
    {
        const QString path = folder.path();
        registry.override<zq::db::AppDatabase>(
            [path](zq::ProviderRegistry&) { return std::make_unique<zq::db::AppDatabase>(path); });
    }

    // A plain widget with a minimum height stands in for a real panel, so the layout is measured
    // against known numbers.
    static QWidget* standIn(QWidget* parent, const char* name, int height)
    {
        auto* panel = new QWidget(parent);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setMinimumHeight(height);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return panel;
    }

    DisplayTab& tab(int height, bool withPanels = true)
    {
        zq::ui::DisplayPanels panels;
        if (withPanels) {
            panels.favoritesBar = [](QWidget* p) { return standIn(p, "favorites", 40); };
            panels.messagePanel = [this](bool expanded, QWidget* p) {
                builds << expanded;
                auto* field = new QPlainTextEdit(p);
                field->setObjectName(QStringLiteral("message"));
                if (expanded)
                    field->setMinimumHeight(60);
                else
                    field->setFixedHeight(60);
                return field;
            };
            panels.timePanel = [](QWidget* p) { return standIn(p, "time", 120); };
            panels.baseQuickPanel = [](QWidget* p) { return standIn(p, "base", 50); };
            panels.diagramQuickPanel = [](QWidget* p) { return standIn(p, "diagram", 50); };
        }
        m_tab = std::make_unique<DisplayTab>(
            registry.get<zq::SectionCollapseNotifier>(), panels, [this] { return factor; });
        // Every tab is 400 wide; only the height varies between tests.
        m_tab->resize(400, height);
        m_tab->show();
        return *m_tab;
    }

    QWidget* panel(const char* name) { return m_tab->findChild<QWidget*>(QString::fromLatin1(name)); }
    QRect placed(const char* name)
    {
        QWidget* w = panel(name);
        // The rectangle is in the tab's coordinates. It is empty when no such panel exists.
        return w ? QRect(w->mapTo(m_tab.get(), QPoint(0, 0)), w->size()) : QRect();
    }
    // Flips the "message" section in the collapse notifier, which the tab follows.
    void toggleMessage() { registry.get<zq::SectionCollapseNotifier>().toggle(QStringLiteral("message")); }

    zq::test::TempSupportFolder folder;
    zq::ProviderRegistry registry;
    qreal factor = 1.0;
    // One entry per message panel built, in order.
    QList<bool> builds;

private:
    std::unique_ptr<DisplayTab> m_tab;
};

// Since 700 ≥ 545, the column is fixed. The message panel takes what the others leave: 700 − 40 −
// 120 − 50 − 50 = 440. The diagram ends on the last row, 699.
TEST_F(DisplayTabTest, ExpandedTheMessagePanelFillsTheFreeHeight)
{
    DisplayTab& display = tab(700);
    ASSERT_EQ(display.form(), DisplayTab::Form::Fixed);
    EXPECT_EQ(builds, QList<bool> { true });
    EXPECT_EQ(placed("favorites").top(), 0);
    EXPECT_EQ(placed("message").top(), placed("favorites").bottom() + 1);
    EXPECT_EQ(placed("message").height(), 700 - 40 - 120 - 50 - 50);
    EXPECT_EQ(placed("time").height(), 120) << "the lower panels keep their height";
    EXPECT_EQ(placed("diagram").bottom(), 699);
}

// Collapsing before the tab exists means the message panel is built compact. The time panel's top
// is 700 − 50 − 50 − 120 = 480, well below the message panel's bottom at 99.
TEST_F(DisplayTabTest, CollapsedInTheFixedColumnTheLowerPanelsSitAtTheBottom)
{
    toggleMessage();
    DisplayTab& display = tab(700);
    ASSERT_EQ(display.form(), DisplayTab::Form::Fixed);
    EXPECT_EQ(builds, QList<bool> { false });
    EXPECT_EQ(placed("message").height(), 60) << "its compact height";
    EXPECT_EQ(placed("diagram").bottom(), 699);
    EXPECT_EQ(placed("base").bottom() + 1, placed("diagram").top());
    EXPECT_EQ(placed("time").bottom() + 1, placed("base").top());
    EXPECT_GT(placed("time").top(), placed("message").bottom() + 100) << "empty space between";
}

// Since 300 < 545, the tab scrolls. Its content, 40 + 60 + 120 + 50 + 50 = 320, is taller than
// 300, so the scroll bar has range.
TEST_F(DisplayTabTest, BelowTheThresholdTheTabScrollsWithTheCompactMessagePanel)
{
    DisplayTab& display = tab(300);
    ASSERT_EQ(display.form(), DisplayTab::Form::Scrolling);
    EXPECT_EQ(builds, QList<bool> { false });
    EXPECT_TRUE(display.scrollArea()->isVisible());
    EXPECT_TRUE(display.scrollArea()->isAncestorOf(panel("diagram")));
    EXPECT_TRUE(display.scrollArea()->verticalScrollBar()->maximum() > 0) << "taller than the tab";
    EXPECT_EQ(placed("message").top(), placed("favorites").bottom() + 1) << "same order";
}

// A new message panel is built only when the expanded/compact choice changes. Collapsing while
// already compact and growing while collapsed build nothing. At factor 1.5 the threshold is 817.5,
// so 701 scrolls and a compact panel is built.
TEST_F(DisplayTabTest, AFreshMessagePanelOnlyWhenItsFormChanges)
{
    DisplayTab& display = tab(700);
    QWidget* time = panel("time");
    struct Step {
        const char* name;
        std::function<void()> act;
        QList<bool> builds;
        DisplayTab::Form form;
    } steps[] = {
        { "shorter, still fixed", [&] { display.resize(400, 600); }, { true }, DisplayTab::Form::Fixed },
        { "below the threshold", [&] { display.resize(400, 500); }, { true, false }, DisplayTab::Form::Scrolling },
        { "resize while scrolling", [&] { display.resize(400, 520); }, { true, false }, DisplayTab::Form::Scrolling },
        { "collapse while scrolling", [&] { toggleMessage(); }, { true, false }, DisplayTab::Form::Scrolling },
        { "taller, collapsed", [&] { display.resize(400, 700); }, { true, false }, DisplayTab::Form::Fixed },
        { "expand", [&] { toggleMessage(); }, { true, false, true }, DisplayTab::Form::Fixed },
        { "text grows to 1.5",
            [&] {
                factor = 1.5;
                display.resize(400, 701);
            },
            { true, false, true, false }, DisplayTab::Form::Scrolling },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(builds, step.builds);
        EXPECT_EQ(display.form(), step.form);
        // The reported expanded state always matches the last build.
        EXPECT_EQ(display.messagePanelExpanded(), builds.last());
    }
    EXPECT_EQ(panel("time"), time) << "the other panels are moved, not rebuilt";
    // The test waits until a single message panel remains, since the replaced ones need not be
    // gone at once.
    EXPECT_TRUE(zq::test::waitUntil([&] { return display.findChildren<QPlainTextEdit*>().size() == 1; }))
        << "the replaced message panels go";
}

// With no factories the tab still switches form: fixed at 700, scrolling at 400. The only named
// children are ones whose names start with "display" or "qt_".
TEST_F(DisplayTabTest, WithoutFactoriesNothingIsPlaced)
{
    DisplayTab& display = tab(700, false);
    EXPECT_EQ(display.form(), DisplayTab::Form::Fixed);
    EXPECT_EQ(display.messagePanel(), nullptr);
    display.resize(400, 400);
    EXPECT_EQ(display.form(), DisplayTab::Form::Scrolling);
    QStringList named;
    for (QWidget* w : display.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("display"))
            && !w->objectName().startsWith(QLatin1String("qt_")))
            named << w->objectName();
    EXPECT_TRUE(named.isEmpty()) << named.join(',').toStdString();
}

} // namespace
