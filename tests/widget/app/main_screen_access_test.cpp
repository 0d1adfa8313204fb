// The main screen as a keyboard or screen-reader user meets it, in this build's language: Tab walks the
// Display tab from top to bottom, and every button has a name that a screen reader can speak.
#include "app/feature_directory.h"
#include "app/main_window_manager.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"
#include "features/library/presentation/library_notifier.h"
#include "features/timer/presentation/widgets/time_panel.h"

#include "../features/timer/timer_widget_fixture.h"
#include "spoken_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Accepts every move and resize request and does nothing else. SetUp installs it in place of the
// platform's window manager, so the screen can be shown without touching real window controls.
class IdleWindowManager final : public zq::MainWindowManager {
public:
    bool startSystemMove(QWidget*) override { return true; }
    bool startSystemResize(QWidget*, Qt::Edges) override { return true; }
    void minimize(QWidget*) override { }
    bool isMaximized(QWidget*) override { return false; }
    void maximize(QWidget*) override { }
    void restore(QWidget*) override { }
    void close(QWidget*) override { }
};

// The Name text of the widget's accessible interface, which is what a screen reader announces for
// it. The result is an empty string when Qt gives no interface for the widget.
QString spokenName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

using zq::test::englishName;
using zq::test::unspeakable;

// A label for failure messages: the class name, the object name and the quoted spoken name. This
// lets a failing row point at one widget.
QString describe(QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
        + QStringLiteral(" \"") + spokenName(w) + QLatin1Char('"');
}

/// Whether a screen reader going down the tree from the application finds the interface: on the way up, each
/// one is among its parent's children.
bool inAccessibleTree(QAccessibleInterface* a)
{
    // The walk is capped at 64 levels, so a cycle of parents cannot loop forever. Reaching the cap
    // counts as not being in the tree.
    for (int depth = 0; a && depth < 64; ++depth) {
        // The application interface is the root. Reaching it means every interface passed on the
        // way up was found among its parent's children.
        if (a->role() == QAccessible::Application)
            return true;
        QAccessibleInterface* parent = a->parent();
        // With no parent the index is -1, and the short-circuit in the next test stops before
        // `parent` is used.
        const int index = parent ? parent->indexOfChild(a) : -1;
        // Either the parent does not list this interface, or it lists another object at that
        // index. In both cases a screen reader walking down from the root would never meet it.
        if (index < 0 || parent->child(index) != a)
            return false;
        a = parent;
    }
    return false;
}

// Runs against the real main screen built from the fixture's registry. The constructor sets the
// fixture's `language` to Russian before SetUp runs, and the Russian names the tests expect come
// from that setting.
class MainScreenAccessTest : public zq::test::TimerWidgetFixture {
protected:
    MainScreenAccessTest() { language = QStringLiteral("ru"); }

    void SetUp() override
    {
        TimerWidgetFixture::SetUp();
        // The main screen gets the idle window manager instead of the platform one, so showing it
        // asks nothing of the desktop.
        registry.override<zq::MainWindowManager>(
            [](zq::ProviderRegistry&) { return std::make_unique<IdleWindowManager>(); });
    }
    void TearDown() override
    {
        // The screen goes first. Then the database work it may have queued is drained, and only
        // then is the fixture torn down, so no widget outlives the fixture's teardown.
        m_screen.reset();
        drainDatabase();
        TimerWidgetFixture::TearDown();
    }

    QWidget& screen()
    {
        // Built on first use. `settle()` runs before building, and the screen has no parent, so
        // `m_screen` owns it. The test then waits up to 5 seconds for it to become the active
        // window, because the focus moves that `tabWalk` reads happen within it.
        if (!m_screen) {
            settle();
            m_screen.reset(registry.get<zq::FeatureDirectory>().mainScreen(nullptr));
            m_screen->resize(440, 720);
            m_screen->show();
            QApplication::setActiveWindow(m_screen.get());
            EXPECT_TRUE(zq::test::waitUntil([&] { return m_screen->isActiveWindow(); }, 5s));
        }
        return *m_screen;
    }

    // If the name is missing, this records a non-fatal failure and returns null. Callers that go
    // on must check the result.
    QWidget* named(const char* name)
    {
        auto* w = screen().findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    /// The widgets Tab visits, from the tab bar until it comes back to it.
    QList<QWidget*> tabWalk()
    {
        // The walk starts with Tab-reason focus on the tab bar, so the first entry of the result
        // is always the bar itself.
        QWidget* start = named("mainTabBar");
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited { start };
        // The walk is capped at 200 presses. Each press goes to whichever widget holds focus at
        // that moment, so the returned list is the Tab order.
        for (int i = 0; i < 200; ++i) {
            QWidget* current = screen().focusWidget();
            QTest::keyClick(current, Qt::Key_Tab);
            QWidget* next = screen().focusWidget();
            if (next == start)
                return visited;
            // Lost focus, focus that stays put, or a revisited widget each mean Tab will never
            // return to the bar. The walk stops with what it has.
            if (!next || next == current || visited.contains(next)) {
                ADD_FAILURE() << "Tab is stuck at " << (next ? describe(next).toStdString() : "nothing");
                return visited;
            }
            visited.append(next);
        }
        ADD_FAILURE() << "Tab never came back to the tab bar";
        return visited;
    }

    /// What a screen reader says of each control Tab reaches: a role, and a name in Russian it can speak.
    void expectSpoken(const QList<QWidget*>& walk, const char* where)
    {
        // A failed ASSERT here returns only from this function, so the rest of the walk is skipped
        // for that call. For each widget the checks are: an interface exists, it is in the tree,
        // its role is neither NoRole nor Client, and its name is speakable and not English.
        for (QWidget* w : walk) {
            const std::string seen = std::string(where) + ": " + describe(w).toStdString();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr) << seen;
            EXPECT_TRUE(inAccessibleTree(a))
                << seen << " is not among its parent's children, where a screen reader looks for it";
            EXPECT_NE(a->role(), QAccessible::NoRole) << seen;
            EXPECT_NE(a->role(), QAccessible::Client) << seen << " is a plain pane to a screen reader";
            const QString name = spokenName(w);
            EXPECT_FALSE(unspeakable(name)) << seen;
            EXPECT_FALSE(englishName(name)) << seen << " is named in English";
        }
    }

    // Null until `screen()` is first called; TearDown resets it.
    std::unique_ptr<QWidget> m_screen;
};

TEST_F(MainScreenAccessTest, TabWalksTheDisplayTabFromTopToBottom)
{
    // The names are kept in walk order. Widgets without an object name appear as empty entries.
    const QList<QWidget*> walk = tabWalk();
    QStringList names;
    for (QWidget* w : walk)
        names.append(w->objectName());
    const std::string seen = names.join(QLatin1Char(' ')).toStdString();

    // Top to bottom, and left to right within a row; the Display tab's panels in their column order.
    const QStringList order { QStringLiteral("mainTabBar"), QStringLiteral("themeSwitch"),
        QStringLiteral("messageField"), QStringLiteral("timerModeLabel"), QStringLiteral("chronoModeLabel"),
        QStringLiteral("timerStartButton"), QStringLiteral("timerShowButton"), QStringLiteral("presetChip"),
        QStringLiteral("presetEditButton"), QStringLiteral("minutesUpArrow"), QStringLiteral("minutesDownArrow"),
        QStringLiteral("secondsUpArrow"), QStringLiteral("secondsDownArrow") };
    // `last` holds the furthest index matched so far. The expected names only need to appear in
    // this order, and other widgets may lie between them. For example, themeSwitch at 1 and
    // messageField at 3 passes with anything at 2.
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = names.indexOf(name);
        EXPECT_GE(at, 0) << name.toStdString() << " is not reached by Tab: " << seen;
        EXPECT_GT(at, last) << name.toStdString() << " is out of order: " << seen;
        last = std::max(last, at);
    }
    // There must be one chip per preset in the timer's state. The chips must also be adjacent: if
    // the first is at 7 and the last at 9, then 9 − 7 + 1 = 3 must equal the count of 3, which
    // leaves no room for another widget between them.
    EXPECT_EQ(names.count(QStringLiteral("presetChip")), timer().state().presets.size()) << seen;
    EXPECT_EQ(names.lastIndexOf(QStringLiteral("presetChip")) - names.indexOf(QStringLiteral("presetChip")) + 1,
        names.count(QStringLiteral("presetChip")))
        << "the chips follow one another: " << seen;
}

TEST_F(MainScreenAccessTest, EveryButtonHasASpeakableName)
{
    // Both modes are checked, because each may show its own controls.
    for (const auto mode : { zq::TimeMode::timer, zq::TimeMode::chrono }) {
        SCOPED_TRACE(mode == zq::TimeMode::timer ? "countdown" : "stopwatch");
        zq::TimeModeNotifier& modes = registry.get<zq::TimeModeNotifier>();
        // The screen is built before the mode changes, so the change reaches an existing screen.
        // `processEvents` then lets it redraw for the new mode.
        screen();
        modes.setMode(mode);
        QCoreApplication::processEvents();

        int buttons = 0;
        for (QWidget* w : screen().findChildren<QWidget*>()) {
            // Only widgets shown within the screen count, so controls hidden in this mode are
            // skipped.
            if (!w->isVisibleTo(&screen()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            // A widget counts as a button if it is a QAbstractButton or if it reports the Button
            // role, which catches custom clickable widgets.
            const bool button = qobject_cast<QAbstractButton*>(w) || (a && a->role() == QAccessible::Button);
            if (!button)
                continue;
            ++buttons;
            EXPECT_FALSE(unspeakable(spokenName(w))) << describe(w).toStdString();
        }
        // More than 10 buttons per mode keeps the loop from passing while finding almost nothing.
        EXPECT_GT(buttons, 10);
        // Controls reached by Tab are checked too, whether or not they count as buttons above.
        for (QWidget* w : tabWalk())
            EXPECT_FALSE(unspeakable(spokenName(w))) << "reached by Tab: " << describe(w).toStdString();
    }

    // The names in this build's language.
    EXPECT_EQ(spokenName(named("timerModeLabel")), QString::fromUtf8("Таймер"));
    // These names are read after the loop, with the screen left in stopwatch mode.
    EXPECT_EQ(spokenName(named("chronoModeLabel")), QString::fromUtf8("Секундомер"));
    // The mode label reports the Button role to a screen reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("chronoModeLabel"))->role(), QAccessible::Button);
}

} // namespace

namespace {

// Walks all four tabs, and two knowledge-base cards, with Tab and checks what a screen reader
// hears on each.
TEST_F(MainScreenAccessTest, EveryTabIsWalkedWithSpokenRussianNames)
{
    // `settle()` runs before the library is used. The category and phrase give the Library tab a
    // row with its action buttons.
    auto& library = registry.get<zq::LibraryNotifier>();
    settle();
    ASSERT_TRUE(zq::test::await(library.addCategory(QString::fromUtf8("Дебюты"))));
    ASSERT_TRUE(zq::test::await(library.addPhrase(QString::fromUtf8("Хорошей партии!"))));
    // The library writes are drained so they have landed before any tab is shown.
    drainDatabase();

    // A player and a tournament of the knowledge base, named as the shipped Russian texts name them.
    zq::test::result(database().run([](zq::db::AppDatabase& d) {
        // The player and tournament are written directly through the DAOs on the database, so the
        // cards opened below have data to show.
        d.playerDao.upsertPlayer(zq::db::PlayersCompanion { .playerId = QStringLiteral("steinitz_wilhelm"),
            .lastName = QString::fromUtf8("Стейниц"),
            .firstName = QString::fromUtf8("Вильгельм"),
            .fullName = QString::fromUtf8("Вильгельм Стейниц"),
            .country = QStringLiteral("AT"),
            .worldChampion = true });
        d.tournamentDao.upsertTournament(zq::db::TournamentsCompanion { .tournamentId = QStringLiteral("wcc_1886"),
            .name = QString::fromUtf8("Матч за звание чемпиона мира 1886"),
            .type = QStringLiteral("wcc"),
            .year = 1886,
            .location = QString::fromUtf8("Нью-Йорк"),
            .winnerId = std::optional<QString>(QStringLiteral("steinitz_wilhelm")),
            .winnerName = QString::fromUtf8("Вильгельм Стейниц"),
            .runnerUpName = QString::fromUtf8("Иоганн Цукерторт") });
    }));
    // The knowledge-base notifier is used by the card rows to select a player or tournament.
    auto& kb = registry.get<zq::KnowledgeBaseNotifier>();
    // Waits until the knowledge-base tab shows the given body. The ASSERT here returns only from
    // this lambda, so the row goes on even if the card never came.
    const auto showing = [&](zq::ui::KnowledgeBaseTab::Body body) {
        auto* tab = static_cast<zq::ui::KnowledgeBaseTab*>(named("knowledgeBaseTab"));
        ASSERT_TRUE(zq::test::waitUntil([&] { return tab && tab->bodyKind() == body; })) << "the card never came";
    };

    // Tabs are switched through the tab bar, as a user would switch them.
    auto* tabs = qobject_cast<QTabBar*>(named("mainTabBar"));
    ASSERT_NE(tabs, nullptr);
    // Each row gives a tab index, the object names Tab must reach there, and an optional step to
    // run before the walk. Tab 2 appears three times: plain, with a player card, and with a
    // tournament card.
    const struct {
        const char* name;
        int index;
        QStringList mustReach;
        std::function<void()> prepare;
    } rows[] = {
        { "Display", 0, {}, {} },
        { "Library", 1,
            { QStringLiteral("phraseCategoryList"), QStringLiteral("phrasePinButton"),
                QStringLiteral("phraseMessageButton"), QStringLiteral("phraseEditButton"),
                QStringLiteral("phraseDeleteButton") },
            {} },
        { "Database", 2, {}, {} },
        { "Database, player card", 2, { QStringLiteral("kbSearchField"), QStringLiteral("kbBackButton") },
            [&] {
                zq::test::await(kb.selectPlayer(QStringLiteral("steinitz_wilhelm")));
                showing(zq::ui::KnowledgeBaseTab::Body::player);
            } },
        { "Database, tournament card", 2,
            { QStringLiteral("kbSearchField"), QStringLiteral("kbBackButton"), QStringLiteral("kbWinnerRow") },
            [&] {
                zq::test::await(kb.selectTournament(QStringLiteral("wcc_1886")));
                showing(zq::ui::KnowledgeBaseTab::Body::tournament);
            } },
        { "Settings", 3, {}, {} },
    };
    // For each row: switch the tab, drain the database, prepare, let events run, then walk.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tabs->setCurrentIndex(row.index);
        drainDatabase();
        if (row.prepare)
            row.prepare();
        QCoreApplication::processEvents();
        const QList<QWidget*> walk = tabWalk();
        // More than 2 entries means Tab reached at least two controls besides the bar.
        EXPECT_GT(walk.size(), 2) << "Tab reaches the tab's controls";
        expectSpoken(walk, row.name);
        // Nor does anything else on the tab speak an icon's code point (the icon beside a slider, say).
        for (QWidget* w : screen().findChildren<QWidget*>()) {
            // Widgets that are hidden or have only a blank name are passed over. The English check
            // below applies to buttons only.
            const QString name = spokenName(w);
            if (!w->isVisibleTo(&screen()) || name.trimmed().isEmpty())
                continue;
            EXPECT_FALSE(unspeakable(name)) << row.name << ": " << describe(w).toStdString();
            if (QAccessible::queryAccessibleInterface(w)->role() == QAccessible::Button) {
                EXPECT_FALSE(englishName(name))
                    << row.name << ": " << describe(w).toStdString() << " is named in English";
            }
        }
        // A mini icon button is reached through the tool button inside it.
        QStringList names;
        // A widget without an object name is recorded under its parent's name. This way the tool
        // button inside a mini icon button matches the wrapper's name in `mustReach`.
        for (QWidget* w : walk)
            names.append(
                w->objectName().isEmpty() && w->parentWidget() ? w->parentWidget()->objectName() : w->objectName());
        // On the Library tab, the phrase list has exactly the one seeded phrase as its item. That
        // item offers 4 actions, with pinning to favourites first.
        if (row.index == 1) {
            // The row's actions are also the actions of its item, for a screen reader that reads the list
            // without moving the focus to the buttons of the row.
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(named("phraseList"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->childCount(), 1);
            EXPECT_EQ(list->child(0)->text(QAccessible::Name), QString::fromUtf8("Хорошей партии!"));
            EXPECT_EQ(list->child(0)->actionInterface()->actionNames().size(), 4);
            EXPECT_EQ(list->child(0)->actionInterface()->actionNames().constFirst(),
                QString::fromUtf8("Закрепить в избранном"));
        }
        for (const QString& wanted : row.mustReach)
            EXPECT_TRUE(names.contains(wanted))
                << wanted.toStdString() << " is not reached by Tab: " << names.join(QLatin1Char(' ')).toStdString();
        // On every Database row, one Tab press from the search field must land on a control that
        // speaks a name and has a real role.
        if (row.index == 2) {
            // Where a user starts on this tab: the first Tab from the search field.
            QWidget* field = named("kbSearchField");
            ASSERT_NE(field, nullptr);
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_Tab);
            QWidget* next = screen().focusWidget();
            ASSERT_NE(next, nullptr);
            ASSERT_NE(next, field) << "Tab stays in the search field";
            const std::string seen
                = std::string(row.name) + ", after the search field: " + describe(next).toStdString();
            EXPECT_FALSE(unspeakable(spokenName(next))) << seen;
            const QAccessible::Role role = QAccessible::queryAccessibleInterface(next)->role();
            EXPECT_NE(role, QAccessible::Client) << seen;
            EXPECT_NE(role, QAccessible::NoRole) << seen;
        }
    }
}

} // namespace
