// The main window as a screen reader meets it: a new user's main window in this process, walked with Tab
// pressed through XTest, and at each stop the object the focus event names read over a private
// accessibility bus (AT-SPI). Every stop must be an object found in the application's tree, with a role and
// a name a screen reader can speak in the interface language.
#include "app/zelqorin_app.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "features/diagrams/presentation/widgets/diagram_tab.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/knowledge_base_tab.h"
#include "features/library/presentation/library_mode_notifier.h"
#include "features/library/presentation/library_notifier.h"
#include "features/library/presentation/widgets/phrase_list_view.h"

#include "accessibility_bus.h"
#include "program_on_shared_home.h"
#include "spoken_names.h"
#include "test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>
#include <future>

// After gtest and Qt: X11 headers define macros such as None and Bool.
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using zq::test::AccessibilityBus;
using zq::test::AccessibleNode;

[[maybe_unused]] const bool usesXcb = zq::test::drawThroughXcbWhenDisplayed();

/// Roles that tell a screen reader's user nothing about what Tab reached.
const QStringList kEmptyRoles { QStringLiteral("filler"), QStringLiteral("invalid"), QStringLiteral("unknown"),
    QStringLiteral("redundant object") };

/// One Tab stop: the widget with Qt's focus, and what the bus says of the object its focus event names.
struct TabStop {
    QString widget;
    QString objectName; ///< the widget's, else its nearest named ancestor's
    bool announced = false; ///< a focus event named the widget or a part of it
    bool found = false; ///< its object is in the application's tree
    QString role;
    QString name;
};

/// A control without a name of its own (the tool button inside a mini icon button) is known by its nearest
/// named ancestor.
QString knownName(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return w->objectName();
    }
    return {};
}

/// Whether the bus object `node` is the widget's own or one of its parts (a list's item, a tab bar's tab), by
/// the accessible id that Qt's bridge names its objects after.
bool namesPartOf(const AccessibleNode& node, QWidget* widget)
{
    static const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    bool isId = false;
    const QAccessible::Id id = node.path.startsWith(prefix) ? node.path.mid(prefix.size()).toUInt(&isId) : 0;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(widget);
    if (!isId || !own)
        return false;
    QAccessibleInterface* part = QAccessible::accessibleInterface(id);
    for (int depth = 0; part && depth < 64; ++depth, part = part->parent()) {
        if (QAccessible::uniqueId(part) == QAccessible::uniqueId(own))
            return true;
    }
    return false;
}

QString widgetLabel(QWidget* w)
{
    const QString label = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        return label + QLatin1Char(' ') + w->objectName();
    const QString known = knownName(w);
    return known.isEmpty() ? label : label + QStringLiteral(" in ") + known;
}

class MainScreenOverTheBus : public zq::test::ProgramOnSharedHome {
protected:
    static void SetUpTestSuite()
    {
        ProgramOnSharedHome::SetUpTestSuite();
        // Before the first window: Qt's bridge reads the bus address from the environment once.
        bus = new AccessibilityBus;
        busStarted = bus->start(&busError) && bus->listenForFocus(&busError);
    }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
        ProgramOnSharedHome::TearDownTestSuite();
    }

    /// Runs bus calls on another thread while this one serves them.
    template <typename F> static auto onBus(F f)
    {
        auto result = std::async(std::launch::async, std::move(f));
        zq::test::waitUntil([&] { return result.wait_for(0s) == std::future_status::ready; }, 120s);
        return result.get();
    }

    void SetUp() override
    {
        ProgramOnSharedHome::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(busStarted) << busError.toStdString();
        const QString appName = QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name);
        ASSERT_TRUE(zq::test::waitUntil(
            [&] {
                const auto apps = onBus([] { return bus->applications(); });
                for (const AccessibleNode& app : apps) {
                    if (onBus([&] { return bus->name(app); }) == appName)
                        m_app = app;
                }
                return !m_app.path.isEmpty();
            },
            20s))
            << "this process never registered on the accessibility bus as \"" << appName.toStdString() << '"';
    }

    /// The stop at the focused widget, once the bus has told of it.
    TabStop read(QWidget* focused)
    {
        TabStop stop;
        stop.widget = widgetLabel(focused);
        stop.objectName = knownName(focused);
        // Forgetting the focus events forgets those received, not those still on their way: one of a focus
        // change just before (the page's field taking the focus as its tab comes up, the window's activation)
        // may come after it, before or even after this widget's own. The stop is the object this widget's
        // event names.
        AccessibleNode node;
        stop.announced = zq::test::waitUntil(
            [&] {
                const QList<AccessibleNode> named = bus->focusEventSources();
                for (auto it = named.crbegin(); it != named.crend(); ++it) {
                    if (it->service == m_app.service && namesPartOf(*it, focused)) {
                        node = *it;
                        return true;
                    }
                }
                return false;
            },
            10s);
        if (!stop.announced)
            return stop;
        // A part made for the event (a tab, a list's item) may join the tree a moment after it.
        stop.found = zq::test::waitUntil([&] { return onBus([&] { return bus->reaches(m_app, node); }); }, 10s);
        onBus([&] {
            stop.role = bus->roleName(node);
            stop.name = bus->name(node);
        });
        return stop;
    }

    /// The stops Tab makes from the tab bar until it comes back to it, the tab bar first.
    QList<TabStop> tabWalk(QTabBar* start)
    {
        QList<TabStop> stops;
        QWidget& window = program->window();
        window.activateWindow();
        if (!zq::test::waitUntil([&] { return window.isActiveWindow(); }, 10s)) {
            ADD_FAILURE() << "the main window never became active";
            return stops;
        }
        // A focus the tab bar already has would bring no event.
        start->clearFocus();
        bus->forgetFocusEvents();
        start->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited { start };
        stops.append(read(start));
        for (int i = 0; i < 100; ++i) {
            QWidget* before = QApplication::focusWidget();
            bus->forgetFocusEvents();
            input.tap(XK_Tab);
            // Qt's bridge hands each key to the accessibility registry before the window gets it: on a loaded
            // machine that alone can take seconds.
            if (!zq::test::waitUntil([&] { return QApplication::focusWidget() != before; }, 15s)) {
                ADD_FAILURE() << "Tab is stuck at " << (before ? widgetLabel(before).toStdString() : "nothing");
                return stops;
            }
            QWidget* next = QApplication::focusWidget();
            if (next == start)
                return stops;
            if (!next || visited.contains(next)) {
                ADD_FAILURE() << "Tab goes round without the tab bar, at "
                              << (next ? widgetLabel(next).toStdString() : "nothing");
                return stops;
            }
            visited.append(next);
            stops.append(read(next));
        }
        ADD_FAILURE() << "Tab never came back to the tab bar";
        return stops;
    }

    static inline AccessibilityBus* bus = nullptr;
    static inline bool busStarted = false;
    static inline QString busError;
    AccessibleNode m_app;
};

TEST_F(MainScreenOverTheBus, EveryTabStopIsANamedObjectOnTheBus)
{
    auto* tabs = program->window().findChild<QTabBar*>(QStringLiteral("mainTabBar"));
    auto* pages = child<QStackedWidget>("mainPages");
    ASSERT_TRUE(tabs && pages);
    auto& library = registry.get<zq::LibraryNotifier>();
    auto& modes = registry.get<zq::LibraryModeNotifier>();
    auto& diagrams = registry.get<zq::DiagramNotifier>();
    auto& kb = registry.get<zq::KnowledgeBaseNotifier>();
    const auto kbTab = [&] { return static_cast<zq::ui::KnowledgeBaseTab*>(child("knowledgeBaseTab")); };

    // Names the shipped data gives, the same in every language (a player's, a tournament's), may be in Latin.
    const auto tournamentNames = [&] {
        const auto& t = kb.state().selectedTournament;
        return t ? QStringList { t->name, t->winnerName, t->runnerUpName } : QStringList {};
    };
    const auto playerNames = [&] {
        const auto& p = kb.state().selectedPlayer;
        return p ? QStringList { p->fullName } : QStringList {};
    };
    const struct {
        const char* name;
        int tab;
        std::function<bool()> prepare;
        std::function<QStringList()> dataNames;
        /// Controls Tab must still reach, by their names.
        QStringList mustReach;
    } rows[] = {
        { "Display", 0, [] { return true; }, {}, { QStringLiteral("presetChip") } },
        { "Library phrases", 1,
            [&] {
                modes.setMode(zq::LibraryMode::phrases);
                if (!zq::test::waitUntil([&] { return !library.state().isLoading; }, 15s)
                    || !zq::test::await(library.addCategory(QString::fromUtf8("Дебюты")), 15s)
                    || !zq::test::await(library.addPhrase(QString::fromUtf8("Хорошей партии!")), 15s))
                    return false;
                auto* list = child<zq::ui::PhraseListView>("phraseList");
                return zq::test::waitUntil([&] { return list && list->isVisible() && list->phrases().size() == 1; });
            },
            {},
            { QStringLiteral("phraseList"), QStringLiteral("phrasePinButton"), QStringLiteral("phraseMessageButton"),
                QStringLiteral("phraseEditButton"), QStringLiteral("phraseDeleteButton") } },
        { "Library diagrams", 1,
            [&] {
                modes.setMode(zq::LibraryMode::diagrams);
                auto* tab = static_cast<zq::ui::DiagramTab*>(child("diagramTab"));
                return zq::test::waitUntil(
                           [&] { return tab && tab->isVisible() && tab->page() == zq::ui::DiagramTab::Page::grid; },
                           20s)
                    && !diagrams.state().diagrams.empty();
            },
            {},
            { QStringLiteral("diagramCard"), QStringLiteral("diagramPinButton"), QStringLiteral("diagramOverlayButton"),
                QStringLiteral("diagramEditButton"), QStringLiteral("diagramDeleteButton") } },
        { "Database, player card", 2,
            [&] {
                if (!zq::test::waitUntil([&] { return !kb.state().isLoading && kb.state().totalPlayers > 0; }, 60s))
                    return false;
                zq::test::await(kb.selectPlayer(QStringLiteral("steinitz_wilhelm")), 15s);
                return zq::test::waitUntil(
                    [&] { return kbTab() && kbTab()->bodyKind() == zq::ui::KnowledgeBaseTab::Body::player; });
            },
            playerNames,
            { QStringLiteral("kbPlayerDetail"), QStringLiteral("kbBackButton"), QStringLiteral("kbEditButton") } },
        { "Database, tournament card", 2,
            [&] {
                zq::test::await(kb.selectTournament(QStringLiteral("wcc_1886")), 15s);
                return zq::test::waitUntil(
                    [&] { return kbTab() && kbTab()->bodyKind() == zq::ui::KnowledgeBaseTab::Body::tournament; });
            },
            tournamentNames,
            { QStringLiteral("kbTournamentDetail"), QStringLiteral("kbWinnerRow"), QStringLiteral("kbRunnerUpRow") } },
        { "Settings", 3, [] { return true; }, {}, { QStringLiteral("fontSizeSlider"), QStringLiteral("aboutLink") } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tabs->setCurrentIndex(row.tab);
        ASSERT_TRUE(zq::test::waitUntil([&] { return pages->currentIndex() == row.tab; }));
        ASSERT_TRUE(row.prepare()) << "the view did not come up";
        QCoreApplication::processEvents();
        const QList<TabStop> stops = tabWalk(tabs);
        const QStringList dataNames = row.dataNames ? row.dataNames() : QStringList {};
        QStringList reached;
        for (const TabStop& stop : stops)
            reached.append(stop.objectName);
        for (const QString& wanted : row.mustReach) {
            EXPECT_TRUE(reached.contains(wanted))
                << wanted.toStdString() << " is not reached by Tab: " << reached.join(QLatin1Char(' ')).toStdString();
        }
        EXPECT_GT(stops.size(), 2) << "Tab reaches the tab's controls";
        for (const TabStop& stop : stops) {
            const std::string seen = std::string(row.name) + ": " + stop.widget.toStdString() + " as "
                + stop.role.toStdString() + " \"" + stop.name.toStdString() + '"';
            if (!stop.announced) {
                ADD_FAILURE() << row.name << ": " << stop.widget.toStdString()
                              << " took the focus without a focus event naming it";
                continue;
            }
            EXPECT_TRUE(stop.found) << seen << " is not in the application's tree on the bus";
            EXPECT_FALSE(kEmptyRoles.contains(stop.role)) << seen << " is nothing a screen reader can announce";
            EXPECT_FALSE(zq::test::unspeakable(stop.name)) << seen << " has no name to speak";
            if (!dataNames.contains(stop.name)) {
                EXPECT_FALSE(zq::test::englishName(stop.name)) << seen << " is named in English";
            }
        }
    }
}

} // namespace
