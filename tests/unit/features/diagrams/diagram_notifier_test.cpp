/*
 * Tests DiagramNotifier, which holds the diagram categories, the diagrams of the selected
 * category, search results, the selected diagram and the overlay state. Rows are written straight
 * into the database through DiagramRepositoryImpl. ScriptedRepository wraps that repository so a
 * test can hold list and search reads at QPromise gates and release them in a chosen order. The
 * same wrapper counts those reads and throws for chosen titles, all through a Script shared with
 * the test. loaded() waits until the notifier's first load and the diagram load it starts have
 * ended before a test acts. The tests cover first load and selection, category naming, deletions,
 * the overlay, search, and the rule that only the newest answer is applied.
 */
#include "features/diagrams/presentation/diagram_notifier.h"

#include "core/database/connection.h"
#include "features/diagrams/data/diagram_repository_impl.h"

#include "../feature_test_support.h"

#include <QFuture>
#include <QPromise>

#include <deque>
#include <set>
#include <stdexcept>

using zq::DiagramNotifier;
using zq::DiagramRepository;
using zq::DiagramRepositoryImpl;
using zq::DiagramState;
using zq::FenImportEntry;
using zq::db::AppDatabase;
using zq::db::Diagram;
using zq::db::DiagramCategory;
using zq::test::await;
using zq::test::result;
using zq::test::waitUntil;

namespace {

const QString kEmpty = QStringLiteral("8/8/8/8/8/8/8/8");
using zq::test::kStartFen;

std::vector<QString> titlesOf(const std::vector<Diagram>& diagrams)
{
    std::vector<QString> out;
    for (const auto& d : diagrams)
        out.push_back(d.title);
    return out;
}

std::vector<QString> diagramCategoryNames(const std::vector<DiagramCategory>& categories)
{
    std::vector<QString> out;
    for (const auto& c : categories)
        out.push_back(c.name);
    return out;
}

/// What the scripted repository does and counts; shared with the test.
struct Script {
    /// Set: every read below is made at once and its answer held until the test releases it.
    bool holdReads = false;
    // Gates in the order the reads were made, so index 0 is the first held read since hold().
    std::deque<std::shared_ptr<QPromise<void>>> held;
    // Titles for which addDiagram throws instead of writing.
    std::set<QString> failingTitles;
    /// Held reads whose rows have been read, and held answers handed on after their release.
    size_t readsDone = 0;
    size_t resumed = 0;
    // Counted when the call is made, whether or not the read is held.
    int diagramLoads = 0;
    int searches = 0;

    // Drops earlier gates and zeroes the counters, so indices and counts in releaseInOrder start
    // from this call.
    void hold()
    {
        holdReads = true;
        held.clear();
        readsDone = 0;
        resumed = 0;
    }
    /// Releases the held answers in this order, each handed on before the next is released.
    bool releaseInOrder(std::initializer_list<size_t> order)
    {
        // First waits until every held read has its rows, so opening a gate never races a read
        // still running. Any wait that fails makes the whole call return false.
        if (!waitUntil([&] { return readsDone == held.size(); }))
            return false;
        for (size_t i : order) {
            const size_t before = resumed;
            // held.at throws for an index with no gate.
            held.at(i)->finish();
            // The next gate opens only after this answer has passed its co_await, so the notifier
            // receives answers in exactly the given order.
            if (!waitUntil([&] { return resumed == before + 1; }))
                return false;
        }
        return true;
    }
};

/// The real repository with held answers, counted reads and refused titles.
class ScriptedRepository final : public DiagramRepository {
public:
    // The wrapped repository uses the same database as the test's store(), so held reads see rows
    // the test adds.
    ScriptedRepository(AppDatabase& database, std::shared_ptr<Script> script)
        : m_real(database)
        , m_script(std::move(script))
    {
    }

    QCoro::Task<std::vector<DiagramCategory>> getAllCategories() override { return m_real.getAllCategories(); }
    QCoro::Task<std::vector<Diagram>> getDiagramsForCategory(qint64 categoryId) override
    {
        ++m_script->diagramLoads;
        // The counter rises before the read starts, so a held load is counted at once.
        return held(m_real.getDiagramsForCategory(categoryId), m_script);
    }
    QCoro::Task<qint64> addCategory(QString name) override { return m_real.addCategory(name); }
    QCoro::Task<> renameCategory(qint64 id, QString name) override { return m_real.renameCategory(id, name); }
    QCoro::Task<> deleteCategory(qint64 id) override { return m_real.deleteCategory(id); }
    QCoro::Task<qint64> addDiagram(qint64 categoryId, QString fen, QString title, QString description,
        QString highlights, QString arrows, bool orientation) override
    {
        // The exception is thrown from the call itself, before any task exists, as the logged
        // message in the import test shows.
        if (m_script->failingTitles.count(title))
            throw std::runtime_error("UNIQUE constraint failed");
        return m_real.addDiagram(categoryId, fen, title, description, highlights, arrows, orientation);
    }
    QCoro::Task<> updateDiagram(Diagram diagram) override { return m_real.updateDiagram(diagram); }
    QCoro::Task<> deleteDiagram(qint64 id) override { return m_real.deleteDiagram(id); }
    QCoro::Task<std::vector<Diagram>> searchDiagrams(QString query) override
    {
        ++m_script->searches;
        return held(m_real.searchDiagrams(query), m_script);
    }

private:
    // Queues the gate before awaiting the read, so gate order follows call order even when reads
    // finish out of order. With holdReads off, the rows pass straight through.
    static QCoro::Task<std::vector<Diagram>> held(
        QCoro::Task<std::vector<Diagram>> read, std::shared_ptr<Script> script)
    {
        std::shared_ptr<QPromise<void>> gate;
        if (script->holdReads) {
            gate = std::make_shared<QPromise<void>>();
            // A started promise leaves its future unfinished until the test calls finish on it.
            gate->start();
            script->held.push_back(gate);
        }
        auto rows = co_await std::move(read);
        if (gate) {
            // The rows are already read here. Counting them lets a test add a row knowing this
            // read cannot see it.
            ++script->readsDone;
            QFuture<void> open = gate->future();
            co_await open;
            // Counted only once the test has opened the gate; releaseInOrder waits on this number.
            ++script->resumed;
        }
        co_return rows;
    }

    DiagramRepositoryImpl m_real;
    std::shared_ptr<Script> m_script;
};

class DiagramNotifierTest : public zq::test::FeatureFixture {
protected:
    // The registry is disposed in the derived destructor, while the base fixture and its members
    // still exist.
    ~DiagramNotifierTest() override { registry.dispose(); }

    /// Rows written straight into the store.
    DiagramRepositoryImpl store() { return DiagramRepositoryImpl(database()); }
    qint64 addCategory(const QString& name)
    {
        auto repo = store();
        return await(repo.addCategory(name));
    }
    // The add returns only an id, so the full row is found by id in the category's listing. The
    // helper throws if the row is not there.
    Diagram addDiagram(qint64 categoryId, const QString& title, const QString& fen = kEmpty)
    {
        auto repo = store();
        const qint64 id = await(repo.addDiagram(categoryId, fen, title));
        for (const auto& d : await(repo.getDiagramsForCategory(categoryId)))
            if (d.id == id)
                return d;
        throw std::logic_error("row not found");
    }
    std::vector<QString> storedTitles(qint64 categoryId)
    {
        auto repo = store();
        return titlesOf(await(repo.getDiagramsForCategory(categoryId)));
    }

    void useScriptedRepository()
    {
        // The lambda captures a copy of the shared pointer, so every ScriptedRepository the
        // registry builds reports into this test's Script.
        auto s = script;
        // Tests that count or hold reads call this before loaded() first gets the notifier.
        registry.override<DiagramRepository>(
            [s](zq::ProviderRegistry& r) { return std::make_unique<ScriptedRepository>(r.get<AppDatabase>(), s); });
    }

    /// The notifier once its first load, and the diagram load it started, have ended.
    DiagramNotifier& loaded()
    {
        auto& n = registry.get<DiagramNotifier>();
        // isLoading covers only the category load. The drain and processEvents that follow let the
        // diagram load it started finish too.
        EXPECT_TRUE(waitUntil([&] { return !n.state().isLoading; }));
        drainDatabase();
        QCoreApplication::processEvents();
        return n;
    }

    // Shared by the test and each ScriptedRepository, so counts and gates survive the repository's
    // own lifetime.
    std::shared_ptr<Script> script = std::make_shared<Script>();
};

TEST_F(DiagramNotifierTest, PayloadText)
{
    // The style row's opacity of 0.5 reaches the notifier state. The wait below confirms the style
    // has loaded before any payload is built.
    styles->rows.insert(QStringLiteral("diagram"), { QStringLiteral("Roboto"), 30.0, QStringLiteral("#112233"), 0.5 });
    const qint64 category = addCategory(QStringLiteral("Mats"));
    Diagram d = addDiagram(category, QStringLiteral("Mat du couloir « back rank »"), kStartFen);
    // d is changed only in memory. The payload carries these values, so selectDiagram sends the
    // row it is given, not the stored one.
    d.highlights = QStringLiteral(R"([{"square":"g8","color":"red"}])");
    d.description = QStringLiteral("Две строки\n\"цитата\"");
    d.orientation = false;
    auto& n = loaded();
    ASSERT_TRUE(waitUntil([&] { return n.state().opacity == 0.5; }));

    EXPECT_EQ(n.state().toOverlayPayload(), nlohmann::ordered_json::object());
    n.selectDiagram(d);

    ASSERT_EQ(sent("diagram").size(), 1);
    // Keys come in a fixed order. Quotes and the newline are escaped, non-ASCII text is not, and
    // fontSize and opacity are written as reals.
    EXPECT_EQ(sent("diagram").back(),
        "{\"fen\":\"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\","
        "\"highlights\":\"[{\\\"square\\\":\\\"g8\\\",\\\"color\\\":\\\"red\\\"}]\",\"arrows\":\"[]\","
        "\"orientation\":false,\"title\":\"Mat du couloir « back rank »\","
        "\"description\":\"Две строки\\n\\\"цитата\\\"\",\"fontFamily\":\"Roboto\",\"fontSize\":30.0,"
        "\"color\":\"#112233\",\"opacity\":1.0}");
    // The style is only loaded.
    EXPECT_TRUE(styles->saves.isEmpty());
}

TEST_F(DiagramNotifierTest, CopyWithClearsSelectionsOnlyThroughItsFlags)
{
    DiagramState s;
    s.selectedCategoryId = 4;
    s.selectedDiagram = Diagram { .id = 9 };
    EXPECT_EQ(s.copyWith({}).selectedCategoryId, 4);
    // A clear flag wins over a value given in the same call.
    EXPECT_EQ(s.copyWith({ .selectedCategoryId = 5, .clearSelectedCategory = true }).selectedCategoryId, std::nullopt);
    EXPECT_EQ(s.copyWith({ .selectedDiagram = Diagram { .id = 3 }, .clearSelectedDiagram = true }).selectedDiagram,
        std::nullopt);
    EXPECT_EQ(s.copyWith({ .selectedCategoryId = 5 }).selectedCategoryId, 5);
}

TEST_F(DiagramNotifierTest, FirstLoadSelectsTheCategoryWithTheSmallestSortOrder)
{
    const qint64 late = addCategory(QStringLiteral("Finales"));
    const qint64 early = addCategory(QStringLiteral("Mats"));
    // The category added first gets sort_order 7, so Mats, added second, sorts first and is
    // selected on the first load.
    result(database().run([late](AppDatabase& d) {
        d.connection().execute(QStringLiteral("UPDATE diagram_categories SET sort_order = 7 WHERE id = ?"), { late });
    }));
    addDiagram(early, QStringLiteral("Mat du berger"));

    EXPECT_TRUE(DiagramState {}.isLoading);
    auto& n = loaded();

    EXPECT_EQ(diagramCategoryNames(n.state().categories),
        (std::vector<QString> { QStringLiteral("Mats"), QStringLiteral("Finales") }));
    EXPECT_EQ(n.state().selectedCategoryId, early);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("Mat du berger") }));
}

TEST_F(DiagramNotifierTest, ReloadAfterSeedingSelectsTheFirstCategory)
{
    // With no categories, nothing is selected. A later loadCategories picks up the category added
    // since.
    auto& n = loaded();
    EXPECT_FALSE(n.state().selectedCategoryId);
    const qint64 id = addCategory(QStringLiteral("Motifs de mat"));
    addDiagram(id, QStringLiteral("Mat de l'escalier"));

    await(n.loadCategories());

    EXPECT_EQ(n.state().selectedCategoryId, id);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("Mat de l'escalier") }));
}

TEST_F(DiagramNotifierTest, FailedFirstLoadEndsLoadingAndLogs)
{
    zq::test::LogCapture log;
    // With the categories table gone, the first load fails. The state must still leave loading,
    // and the error must be logged under this prefix.
    result(database().run(
        [](AppDatabase& d) { d.connection().execute(QStringLiteral("DROP TABLE diagram_categories")); }));

    auto& n = loaded();

    EXPECT_FALSE(n.state().isLoading);
    EXPECT_TRUE(n.state().categories.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[DiagramNotifier] _loadCategories error: ")));
}

TEST_F(DiagramNotifierTest, CategoryNames)
{
    auto& n = loaded();
    // Names are trimmed, and adding a category selects it, so the second add leaves Эндшпиль
    // selected.
    ASSERT_TRUE(await(n.addCategory(QStringLiteral("  Ouvertures  "))));
    ASSERT_TRUE(await(n.addCategory(QStringLiteral("Эндшпиль"))));
    const qint64 openings = n.state().categories[0].id;
    EXPECT_EQ(n.state().selectedCategoryId, n.state().categories[1].id);

    struct Row {
        const char* name;
        bool rename;
        QString text;
        bool accepted;
    };
    // Names are compared trimmed and case-insensitively, Cyrillic included. A rename may change
    // only the case of its own name, which is why OUVERTURES is stored.
    const Row rows[] = {
        { "add: empty", false, QString(), false },
        { "add: spaces only", false, QStringLiteral(" \t "), false },
        { "add: taken in another case", false, QStringLiteral(" oUVERTURES "), false },
        { "add: taken, Cyrillic in another case", false, QStringLiteral("ЭНДШПИЛЬ"), false },
        { "rename: own name in another case", true, QStringLiteral(" OUVERTURES "), true },
        { "rename: another category's name", true, QStringLiteral("эндшпиль"), false },
        { "rename: blank", true, QStringLiteral("   "), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const bool answer = await(row.rename ? n.renameCategory(openings, row.text) : n.addCategory(row.text));
        EXPECT_EQ(answer, row.accepted);
    }
    auto repo = store();
    EXPECT_EQ(diagramCategoryNames(await(repo.getAllCategories())),
        (std::vector<QString> { QStringLiteral("OUVERTURES"), QStringLiteral("Эндшпиль") }));
    EXPECT_EQ(diagramCategoryNames(n.state().categories), diagramCategoryNames(await(repo.getAllCategories())));
}

TEST_F(DiagramNotifierTest, SelectingTheSelectedCategoryQueriesNothing)
{
    useScriptedRepository();
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    addDiagram(b, QStringLiteral("b0"));
    auto& n = loaded();
    // The first load made one diagram load. Selecting the already selected category must not make
    // another or drop the selected diagram.
    ASSERT_EQ(script->diagramLoads, 1);
    n.selectDiagram(addDiagram(a, QStringLiteral("a0")));

    await(n.selectCategory(a));
    EXPECT_EQ(script->diagramLoads, 1);
    EXPECT_TRUE(n.state().selectedDiagram);

    port->sent.clear();
    // Only a different category reloads, and switching drops the selected diagram without sending
    // anything to the overlay port.
    await(n.selectCategory(b));
    EXPECT_EQ(script->diagramLoads, 2);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("b0") }));
    // Another category clears the selected diagram without touching the overlay.
    EXPECT_FALSE(n.state().selectedDiagram);
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_TRUE(port->calls.isEmpty());
}

TEST_F(DiagramNotifierTest, DeletingCategories)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    const qint64 c = addCategory(QStringLiteral("C"));
    addDiagram(a, QStringLiteral("a0"));
    addDiagram(b, QStringLiteral("b0"));
    auto& n = loaded();
    // Starting from B, the three deletions below cover another category, the selected one, and the
    // last one left.
    await(n.selectCategory(b));

    // Another category: the selection and its list stay.
    await(n.deleteCategory(a));
    EXPECT_EQ(n.state().selectedCategoryId, b);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("b0") }));
    EXPECT_TRUE(storedTitles(a).empty());

    // The selected one: the first category left is selected.
    await(n.deleteCategory(b));
    EXPECT_EQ(n.state().selectedCategoryId, c);
    EXPECT_TRUE(n.state().diagrams.empty());

    // The last one: no selection, no list.
    await(n.deleteCategory(c));
    EXPECT_FALSE(n.state().selectedCategoryId);
    EXPECT_TRUE(n.state().categories.empty());
    EXPECT_TRUE(n.state().diagrams.empty());
}

TEST_F(DiagramNotifierTest, OverlayNeedsASelectionToShowButNotToHide)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const Diagram d = addDiagram(a, QStringLiteral("a0"));
    auto& n = loaded();

    // Showing needs a selected diagram. With none, the toggle and syncOverlay reach neither the
    // port's calls nor its sent payloads.
    await(n.toggleOverlay());
    n.syncOverlay();
    EXPECT_TRUE(port->calls.isEmpty());
    EXPECT_TRUE(port->sent.isEmpty());
    EXPECT_FALSE(n.state().isOverlayVisible);

    n.selectDiagram(d);
    await(n.toggleOverlay());
    EXPECT_TRUE(n.state().isOverlayVisible);
    // Two payloads come from the select and the show.
    EXPECT_EQ(sent("diagram").size(), 2);

    // Clearing the selection keeps the overlay; the toggle still hides it.
    n.clearQuickSelection();
    EXPECT_TRUE(n.state().isOverlayVisible);
    await(n.toggleOverlay());
    EXPECT_FALSE(n.state().isOverlayVisible);
    EXPECT_EQ(port->calls, (QStringList { QStringLiteral("show diagram"), QStringLiteral("hide diagram") }));

    // A refused show keeps the selection and the hidden flag.
    n.selectDiagram(d);
    // showAnswer false makes the port refuse the show.
    port->showAnswer = false;
    await(n.toggleOverlay());
    EXPECT_FALSE(n.state().isOverlayVisible);
    EXPECT_TRUE(n.state().selectedDiagram);

    port->showAnswer = true;
    await(n.toggleOverlay());
    // markOverlayHidden clears the visible flag without a toggle.
    n.markOverlayHidden();
    EXPECT_FALSE(n.state().isOverlayVisible);
}

TEST_F(DiagramNotifierTest, ASecondToggleWhileOneWaitsIsIgnored)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const Diagram d = addDiagram(a, QStringLiteral("a0"));
    auto& n = loaded();
    n.selectDiagram(d);
    // The shared helper starts one toggle and checks that a second one issued while the first
    // waits has no effect.
    zq::test::expectASecondToggleWhileOneWaitsIsIgnored(n, *port, QStringLiteral("diagram"));
}

TEST_F(DiagramNotifierTest, DeletingTheShownDiagramHidesTheOverlayFirst)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    const Diagram a0 = addDiagram(a, QStringLiteral("a0"));
    addDiagram(a, QStringLiteral("a1"));
    const Diagram b0 = addDiagram(b, QStringLiteral("b0"));

    struct Row {
        const char* name;
        bool wholeCategory;
    };
    const Row rows[] = { { "the diagram", false }, { "its category", true } };
    // Both cases start with A selected. Deleting a0, or deleting B while b0 is shown, must hide
    // the overlay with one call and send nothing. Either way A's list ends as just a1.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same notifier serves both cases; a0 is already gone when the second case runs.
        auto& n = loaded();
        const Diagram shown = row.wholeCategory ? b0 : a0;
        await(n.quickSelectDiagram(shown));
        ASSERT_TRUE(n.state().isOverlayVisible);
        port->calls.clear();
        port->sent.clear();

        if (row.wholeCategory)
            await(n.deleteCategory(b));
        else
            await(n.deleteDiagram(a0.id));

        EXPECT_EQ(port->calls, QStringList { QStringLiteral("hide diagram") });
        EXPECT_TRUE(port->sent.isEmpty());
        EXPECT_FALSE(n.state().isOverlayVisible);
        EXPECT_FALSE(n.state().selectedDiagram);
        EXPECT_EQ(n.state().selectedCategoryId, a);
        EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("a1") }));
    }
}

TEST_F(DiagramNotifierTest, QuickSelectShowsADiagramOfAnotherCategoryAndKeepsTheList)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    addDiagram(a, QStringLiteral("Pion passé"));
    const Diagram other = addDiagram(b, QStringLiteral("Pion isolé"));
    auto& n = loaded();
    // The query is trimmed, and it matches titles in both categories.
    await(n.searchDiagrams(QStringLiteral("  pion ")));
    ASSERT_EQ(n.state().searchResults.size(), 2u);

    // Showing a diagram from B leaves A selected with its own list, and clears the search results.
    await(n.quickSelectDiagram(other));

    EXPECT_EQ(n.state().selectedDiagram, other);
    EXPECT_TRUE(n.state().searchResults.empty());
    EXPECT_TRUE(n.state().isOverlayVisible);
    EXPECT_EQ(n.state().selectedCategoryId, a);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("Pion passé") }));
    EXPECT_EQ(port->calls, QStringList { QStringLiteral("show diagram") });
    EXPECT_EQ(sent("diagram").size(), 2);

    // Shown already: only the payload goes.
    await(n.quickSelectDiagram(other));
    EXPECT_EQ(port->calls.size(), 1);
    EXPECT_EQ(sent("diagram").size(), 3);
}

TEST_F(DiagramNotifierTest, ShortQueriesEmptyTheResultsWithoutAQuery)
{
    useScriptedRepository();
    const qint64 a = addCategory(QStringLiteral("A"));
    addDiagram(a, QStringLiteral("ab"));
    auto& n = loaded();
    await(n.searchDiagrams(QStringLiteral("ab")));
    ASSERT_EQ(n.state().searchResults.size(), 1u);

    // " a  " trims to one letter. The results empty with no repository search, so the count stays
    // at the single "ab" search.
    await(n.searchDiagrams(QStringLiteral(" a  ")));

    EXPECT_TRUE(n.state().searchResults.empty());
    EXPECT_EQ(script->searches, 1);
}

TEST_F(DiagramNotifierTest, ASearchAnswerIsAppliedOnlyForTheLatestRequest)
{
    useScriptedRepository();
    const qint64 a = addCategory(QStringLiteral("A"));
    const Diagram abc = addDiagram(a, QStringLiteral("abc"));
    addDiagram(a, QStringLiteral("abd"));

    struct Row {
        const char* name;
        std::function<void(DiagramNotifier&)> next;
        bool typedOn; ///< a second search is held too, and answered before the first
        std::vector<QString> results;
    };
    // After a held "ab" search, each row does something that should make its late answer stale. In
    // the last row a newer "abc" search is held too and answered first, so only its result stays.
    const Row rows[] = {
        { "deleted down to one letter", [](DiagramNotifier& n) { (void)n.searchDiagrams(QStringLiteral("a")); }, false,
            {} },
        { "picked a result", [&](DiagramNotifier& n) { (void)n.quickSelectDiagram(abc); }, false, {} },
        { "cleared", [](DiagramNotifier& n) { n.clearQuickSelection(); }, false, {} },
        { "typed on; the older answer comes last",
            [](DiagramNotifier& n) { (void)n.searchDiagrams(QStringLiteral("abc")); }, true,
            { QStringLiteral("abc") } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& n = loaded();
        script->hold();
        bool firstDone = false;
        // Wrapped in a coroutine so firstDone shows when the first search has returned.
        auto first = [](DiagramNotifier& n, bool* done) -> QCoro::Task<> {
            co_await n.searchDiagrams(QStringLiteral("ab"));
            *done = true;
        }(n, &firstDone);
        row.next(n);

        // With typedOn, index 1 is the newer search. It is released before the older one.
        ASSERT_TRUE(row.typedOn ? script->releaseInOrder({ 1, 0 }) : script->releaseInOrder({ 0 }));
        ASSERT_TRUE(waitUntil([&] { return firstDone; }));
        EXPECT_EQ(titlesOf(n.state().searchResults), row.results);

        // Holding is turned off and the overlay hidden, so the next row's loaded() and searches
        // start from the same state.
        script->holdReads = false;
        if (n.state().isOverlayVisible)
            await(n.toggleOverlay());
    }
}

TEST_F(DiagramNotifierTest, ADiagramListIsAppliedOnlyForTheLatestLoadOfTheSelectedCategory)
{
    useScriptedRepository();
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    addDiagram(a, QStringLiteral("a0"));
    addDiagram(b, QStringLiteral("b0"));
    auto& n = loaded();
    script->hold();

    // A slow load of B, then back to A: B's late list must not replace A's.
    bool bDone = false;
    auto toB = [](DiagramNotifier& n, qint64 id, bool* done) -> QCoro::Task<> {
        co_await n.selectCategory(id);
        *done = true;
    }(n, b, &bDone);
    // The load of A is released first, then B's. B's list arrives last and must be discarded.
    auto toA = n.selectCategory(a);
    ASSERT_TRUE(script->releaseInOrder({ 1, 0 }));
    ASSERT_TRUE(waitUntil([&] { return bDone; }));
    await(std::move(toA));
    EXPECT_EQ(n.state().selectedCategoryId, a);
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("a0") }));

    // Two loads of A overlapping: the older one, read before a diagram was added, comes last.
    script->hold();
    bool olderDone = false;
    auto older = [](DiagramNotifier& n, qint64 id, bool* done) -> QCoro::Task<> {
        co_await n.loadDiagrams(id);
        *done = true;
    }(n, a, &olderDone);
    // The older load has read its rows before a1 is added, so only the newer load sees a1.
    ASSERT_TRUE(waitUntil([&] { return script->readsDone == 1; }));
    addDiagram(a, QStringLiteral("a1"));
    auto newer = n.loadDiagrams(a);
    // The newer load answers first. The older, shorter list arrives last and must not replace it.
    ASSERT_TRUE(script->releaseInOrder({ 1, 0 }));
    ASSERT_TRUE(waitUntil([&] { return olderDone; }));
    await(std::move(newer));
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("a0"), QStringLiteral("a1") }));
}

TEST_F(DiagramNotifierTest, AddAndUpdateDiagrams)
{
    auto& n = loaded();
    // With no category, there is nowhere to add, so the add returns false.
    EXPECT_FALSE(
        await(n.addDiagram(QStringLiteral("x"), kEmpty, {}, QStringLiteral("[]"), QStringLiteral("[]"), true)));

    ASSERT_TRUE(await(n.addCategory(QStringLiteral("A"))));
    const qint64 a = *n.state().selectedCategoryId;
    ASSERT_TRUE(await(n.addDiagram(QStringLiteral("Sans titre"), kStartFen, QStringLiteral("Notes"),
        QStringLiteral(R"([{"square":"e4","color":"blue"}])"), QStringLiteral("[]"), false)));
    ASSERT_EQ(n.state().diagrams.size(), 1u);
    // Adding a diagram lists it but does not select it.
    EXPECT_FALSE(n.state().selectedDiagram);
    const Diagram added = n.state().diagrams[0];
    EXPECT_EQ(added.categoryId, a);
    EXPECT_EQ(added.description, QStringLiteral("Notes"));
    EXPECT_FALSE(added.orientation);

    // The selected diagram of the category on screen: the edit is sent at once.
    n.selectDiagram(added);
    // Editing the selected diagram updates the selection, the list and the overlay payload at
    // once.
    ASSERT_TRUE(await(n.updateDiagram(added.copyWith({ .fen = kEmpty }))));
    EXPECT_EQ(n.state().selectedDiagram->fen, kEmpty);
    EXPECT_EQ(n.state().diagrams[0].fen, kEmpty);
    EXPECT_EQ(nlohmann::json::parse(sent("diagram").back())["fen"], kEmpty.toStdString());
}

TEST_F(DiagramNotifierTest, UpdatingTheShownDiagramOfAnotherCategorySendsTheStoredRow)
{
    const qint64 a = addCategory(QStringLiteral("A"));
    const qint64 b = addCategory(QStringLiteral("B"));
    addDiagram(a, QStringLiteral("a0"));
    Diagram seeded = addDiagram(b, QStringLiteral("Prise en passant"));
    // builtin_id is set in the store and on the local copy, so the quick-selected row matches the
    // stored one.
    result(database().run([](AppDatabase& d) {
        d.connection().execute(
            QStringLiteral("UPDATE diagrams SET builtin_id = 'en_passant' WHERE title LIKE 'Prise%'"));
    }));
    seeded.builtinId = QStringLiteral("en_passant");
    auto& n = loaded();
    ASSERT_EQ(n.state().selectedCategoryId, a);
    await(n.quickSelectDiagram(seeded));

    // The shown row belongs to B while A is listed. The update marks it isModified and sends it,
    // and A's list stays as it was.
    ASSERT_TRUE(await(n.updateDiagram(seeded.copyWith({ .fen = kStartFen }))));

    ASSERT_TRUE(n.state().selectedDiagram);
    EXPECT_EQ(n.state().selectedDiagram->fen, kStartFen);
    EXPECT_TRUE(n.state().selectedDiagram->isModified);
    EXPECT_EQ(nlohmann::json::parse(sent("diagram").back())["fen"], kStartFen.toStdString());
    EXPECT_EQ(titlesOf(n.state().diagrams), (std::vector<QString> { QStringLiteral("a0") }));
}

TEST_F(DiagramNotifierTest, ImportFenBatchSkipsAFailingEntry)
{
    useScriptedRepository();
    auto& n = loaded();
    const std::vector<FenImportEntry> entries { { kStartFen, QStringLiteral("Position 1") },
        { kEmpty, QStringLiteral("refused") }, { kEmpty, QStringLiteral("Позиция 3") } };
    // With no selected category, nothing is imported and the count is 0.
    EXPECT_EQ(await(n.importFenBatch(entries)), 0);

    ASSERT_TRUE(await(n.addCategory(QStringLiteral("Import"))));
    const qint64 id = *n.state().selectedCategoryId;
    script->failingTitles = { QStringLiteral("refused") };
    const int loadsBefore = script->diagramLoads;
    zq::test::LogCapture log;

    // The refused entry is logged and skipped. The other two are stored, counted and followed by a
    // single diagram reload.
    EXPECT_EQ(await(n.importFenBatch(entries)), 2);

    EXPECT_EQ(script->diagramLoads, loadsBefore + 1);
    EXPECT_EQ(titlesOf(n.state().diagrams),
        (std::vector<QString> { QStringLiteral("Position 1"), QStringLiteral("Позиция 3") }));
    auto repo = store();
    const auto stored = await(repo.getDiagramsForCategory(id));
    ASSERT_EQ(stored.size(), 2u);
    // The second stored row has sortOrder 1 even though the entry between them was refused. Fields
    // the entry leaves out take the defaults checked here.
    EXPECT_EQ(stored[1].sortOrder, 1);
    EXPECT_EQ(stored[1].description, QString());
    EXPECT_EQ(stored[1].highlights, QStringLiteral("[]"));
    EXPECT_TRUE(stored[1].orientation);
    EXPECT_EQ(log.lines(),
        QStringList { QStringLiteral("[DiagramNotifier] importFenBatch entry error: UNIQUE constraint failed") });
}

} // namespace
