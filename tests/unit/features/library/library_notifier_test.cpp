/*
 * Tests LibraryNotifier, first against a real AppDatabase in a temporary folder and then against a
 * fake repository that holds back phrase lists. The first fixture reads back through a separate
 * LibraryRepositoryImpl to check what each notifier call stored. Its loaded() waits for
 * initialLoad before a test acts. Those tests cover the first load, trimming and refusals of
 * category and phrase text, deletes, reordering that shows at once and is undone on failure, and
 * refreshing after outside writes. The second fixture makes the notifier's phrase requests wait on
 * promises the test answers in any order, to check that answers for a selection no longer current
 * are dropped.
 */
#include "features/library/presentation/library_notifier.h"

#include "core/database/connection.h"
#include "core/providers/provider_registry.h"
#include "features/library/data/library_repository_impl.h"

#include "../../core/database/db_test_support.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <deque>

using zq::LibraryNotifier;
using zq::LibraryRepository;
using zq::LibraryRepositoryImpl;
using zq::LibraryState;
using zq::db::AppDatabase;
using zq::db::Category;
using zq::db::Phrase;
using zq::test::await;
using zq::test::result;
using zq::test::waitUntil;

namespace {

// Turns phrases into their contents so tests can compare whole lists, order included, in one
// assertion.
std::vector<QString> contentsOf(const std::vector<Phrase>& phrases)
{
    std::vector<QString> out;
    for (const auto& p : phrases)
        out.push_back(p.content);
    return out;
}

std::vector<QString> libraryCategoryNames(const std::vector<Category>& categories)
{
    std::vector<QString> out;
    for (const auto& c : categories)
        out.push_back(c.name);
    return out;
}

/// A real database in a registry; rows are written through a repository of its own.
class LibraryNotifierTest : public ::testing::Test {
protected:
    LibraryNotifierTest()
    {
        const QString path = folder.path();
        // Every AppDatabase the registry builds opens at the temporary folder. The path is
        // captured by value, so the factory holds no reference to the fixture.
        registry.override<AppDatabase>([path](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(path); });
    }
    // Disposing in the destructor body releases every provider while the temporary folder still
    // exists, since members are destroyed only after the body runs.
    ~LibraryNotifierTest() override { registry.dispose(); }

    AppDatabase& db() { return registry.get<AppDatabase>(); }
    LibraryRepositoryImpl store() { return LibraryRepositoryImpl(db()); }

    /// The notifier after its first load.
    LibraryNotifier& loaded()
    {
        auto& notifier = registry.get<LibraryNotifier>();
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function
        // returning void. A timeout is reported as a failure, but the notifier is still returned.
        EXPECT_TRUE(waitUntil([&] { return notifier.initialLoad().isFinished(); }));
        return notifier;
    }
    void selectAndWait(LibraryNotifier& notifier, qint64 id, size_t expectedPhrases)
    {
        notifier.selectCategory(id);
        // selectCategory loads phrases asynchronously, so completion is detected by the phrase
        // count reaching expectedPhrases. With 0 expected, a category whose load is still pending
        // would pass at once.
        EXPECT_TRUE(waitUntil([&] { return notifier.state().phrases.size() == expectedPhrases; }));
    }
    std::vector<QString> storedContents(qint64 categoryId)
    {
        auto repo = store();
        return contentsOf(await(repo.getPhrasesForCategory(categoryId)));
    }
    // Reads sort orders straight from the store, which can differ from the notifier's in-memory
    // list.
    std::vector<qint64> storedSortOrders(qint64 categoryId)
    {
        auto repo = store();
        std::vector<qint64> out;
        for (const auto& p : await(repo.getPhrasesForCategory(categoryId)))
            out.push_back(p.sortOrder);
        return out;
    }

    zq::test::TempSupportFolder folder;
    zq::ProviderRegistry registry;
};

TEST_F(LibraryNotifierTest, FirstLoadFillsCategoriesInOrderAndSelectsNothing)
{
    auto repo = store();
    // These rows are written before the notifier is first requested, so its initial load must find
    // both categories and the phrase.
    const qint64 first = await(repo.addCategory(QStringLiteral("Openings")));
    await(repo.addCategory(QStringLiteral("Endgames")));
    await(repo.addPhrase(first, QStringLiteral("Good luck")));

    // A new state is loading; the notifier's own first load may already have finished by the time it is
    // read, since the worker can answer before the coroutine first suspends.
    EXPECT_TRUE(zq::LibraryState {}.isLoading);
    auto& notifier = registry.get<LibraryNotifier>();
    ASSERT_TRUE(waitUntil([&] { return notifier.initialLoad().isFinished(); }));

    EXPECT_FALSE(notifier.state().isLoading);
    EXPECT_EQ(libraryCategoryNames(notifier.state().categories),
        (std::vector<QString> { QStringLiteral("Openings"), QStringLiteral("Endgames") }));
    EXPECT_FALSE(notifier.state().selectedCategoryId);
    EXPECT_TRUE(notifier.state().phrases.empty());

    // Selecting the first category after the load fetches its single phrase.
    selectAndWait(notifier, notifier.state().categories.front().id, 1);
    EXPECT_EQ(notifier.state().selectedCategory()->name, QStringLiteral("Openings"));
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("Good luck") }));
}

TEST_F(LibraryNotifierTest, FailedFirstLoadEndsLoadingAndLogs)
{
    zq::test::LogCapture log;
    // Dropping the categories table makes the notifier's first category query fail.
    result(db().run([](AppDatabase& d) { d.connection().execute(QStringLiteral("DROP TABLE categories")); }));

    auto& notifier = loaded();

    // Even after the failure, loading must end with an empty list and a logged error instead of
    // staying in the loading state.
    EXPECT_FALSE(notifier.state().isLoading);
    EXPECT_TRUE(notifier.state().categories.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("[LibraryNotifier] _loadCategories error: ")));
}

TEST_F(LibraryNotifierTest, AddCategoryStoresTrimmedNameWithNextSortOrderAndSelectsIt)
{
    auto& notifier = loaded();

    // "  Openings  " is stored trimmed with sortOrder 0 as the first category. The second add gets
    // sortOrder 1, and each successful add selects the new category.
    EXPECT_TRUE(await(notifier.addCategory(QStringLiteral("  Openings  "))));
    ASSERT_EQ(notifier.state().categories.size(), 1u);
    const Category first = notifier.state().categories[0];
    EXPECT_EQ(first.name, QStringLiteral("Openings"));
    EXPECT_EQ(first.sortOrder, 0);
    EXPECT_EQ(notifier.state().selectedCategoryId, first.id);

    EXPECT_TRUE(await(notifier.addCategory(QStringLiteral("Endgames"))));
    ASSERT_EQ(notifier.state().categories.size(), 2u);
    EXPECT_EQ(notifier.state().categories[1].sortOrder, 1);
    EXPECT_EQ(notifier.state().selectedCategoryId, notifier.state().categories[1].id);
}

TEST_F(LibraryNotifierTest, AddCategoryRefusals)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    // The state is copied before any refusal so each attempt can be compared with it. The log
    // capture starts only after the successful add, so any line it holds would come from a refused
    // call.
    const LibraryState before = notifier.state();
    zq::test::LogCapture log;

    struct Row {
        const char* name;
        QString text;
    };
    // Blank or whitespace-only text is refused, and so is an existing name once trimmed and
    // compared without case. Each refusal must return false, leave the state equal, store nothing
    // and log nothing.
    const Row rows[] = {
        { "empty", QString() },
        { "spaces only", QStringLiteral(" \t ") },
        { "same name, other case and spaces", QStringLiteral("  oPENINGS ") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(await(notifier.addCategory(row.text)));
        EXPECT_EQ(notifier.state(), before);
    }
    auto repo = store();
    EXPECT_EQ(await(repo.getAllCategories()).size(), 1u);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(LibraryNotifierTest, RenameAcceptsOwnNameInOtherCaseAndRefusesAnotherCategorysName)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Endgames"))));
    const qint64 openings = notifier.state().categories[0].id;
    const auto selected = notifier.state().selectedCategoryId;

    // Renaming a category to its own name in another case is accepted and stored trimmed, and the
    // current selection is left alone.
    EXPECT_TRUE(await(notifier.renameCategory(openings, QStringLiteral(" OPENINGS "))));
    EXPECT_EQ(notifier.state().categories[0].name, QStringLiteral("OPENINGS"));
    EXPECT_EQ(notifier.state().selectedCategoryId, selected);

    // "endgames" matches another category once case is ignored, so it is refused, as is blank
    // text. The store shows only the accepted rename.
    EXPECT_FALSE(await(notifier.renameCategory(openings, QStringLiteral("endgames"))));
    EXPECT_FALSE(await(notifier.renameCategory(openings, QStringLiteral("   "))));
    auto repo = store();
    EXPECT_EQ(libraryCategoryNames(await(repo.getAllCategories())),
        (std::vector<QString> { QStringLiteral("OPENINGS"), QStringLiteral("Endgames") }));
}

TEST_F(LibraryNotifierTest, PhrasesAreAddedToTheSelectedCategoryOnly)
{
    auto& notifier = loaded();
    // With no category selected there is nowhere to add a phrase, so addPhrase returns false.
    EXPECT_FALSE(await(notifier.addPhrase(QStringLiteral("No category yet"))));

    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    const qint64 id = *notifier.state().selectedCategoryId;
    EXPECT_TRUE(await(notifier.addPhrase(QStringLiteral("  Good luck "))));
    EXPECT_TRUE(await(notifier.addPhrase(QStringLiteral("Well played"))));
    // Whitespace-only text is refused after trimming and adds no row.
    EXPECT_FALSE(await(notifier.addPhrase(QStringLiteral("  "))));

    EXPECT_EQ(contentsOf(notifier.state().phrases),
        (std::vector<QString> { QStringLiteral("Good luck"), QStringLiteral("Well played") }));
    // The two accepted phrases get sort orders 0 and 1 in the order they were added.
    EXPECT_EQ(storedSortOrders(id), (std::vector<qint64> { 0, 1 }));
}

TEST_F(LibraryNotifierTest, UpdatePhraseTrimsAndRefusesBlankText)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("Good luck"))));
    const qint64 category = *notifier.state().selectedCategoryId;
    const qint64 phrase = notifier.state().phrases[0].id;

    // A blank update is refused, and the stored text stays as it was.
    EXPECT_FALSE(await(notifier.updatePhrase(phrase, QStringLiteral("   "))));
    EXPECT_EQ(storedContents(category), (std::vector<QString> { QStringLiteral("Good luck") }));

    // The accepted update is trimmed, and both the notifier's list and the store show the new
    // text.
    EXPECT_TRUE(await(notifier.updatePhrase(phrase, QStringLiteral(" Have fun "))));
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("Have fun") }));
    EXPECT_EQ(storedContents(category), (std::vector<QString> { QStringLiteral("Have fun") }));
}

TEST_F(LibraryNotifierTest, DeletePhraseReloadsTheList)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("one"))));
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("two"))));

    // Deletes "one". The list must be read again afterwards so that only "two" remains.
    await(notifier.deletePhrase(notifier.state().phrases[0].id));

    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("two") }));
}

TEST_F(LibraryNotifierTest, DeletingTheSelectedCategoryClearsSelectionAndPhrases)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    const qint64 openings = *notifier.state().selectedCategoryId;
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("one"))));
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Endgames"))));
    const qint64 endgames = *notifier.state().selectedCategoryId;
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("two"))));

    // Another category: the selection and its list stay.
    await(notifier.deleteCategory(openings));
    EXPECT_EQ(notifier.state().selectedCategoryId, endgames);
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("two") }));
    EXPECT_EQ(libraryCategoryNames(notifier.state().categories), (std::vector<QString> { QStringLiteral("Endgames") }));
    EXPECT_TRUE(storedContents(openings).empty());

    // Deleting the selected category clears the selection and its phrase list, and the store keeps
    // none of its phrases.
    await(notifier.deleteCategory(endgames));
    EXPECT_FALSE(notifier.state().selectedCategoryId);
    EXPECT_TRUE(notifier.state().phrases.empty());
    EXPECT_FALSE(notifier.state().hasCategories());
    EXPECT_TRUE(storedContents(endgames).empty());
}

TEST_F(LibraryNotifierTest, ReorderMovesInStateAtOnceAndRenumbersTheStore)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    const qint64 id = *notifier.state().selectedCategoryId;
    for (const char* text : { "first", "second", "third" })
        ASSERT_TRUE(await(notifier.addPhrase(QString::fromLatin1(text))));
    const std::vector<QString> moved { QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("first") };

    // The task is not awaited yet. Moving index 0 to 2 turns [first, second, third] into [second,
    // third, first], and the state must already show that before the store write completes.
    auto task = notifier.reorderPhrase(0, 2);
    EXPECT_EQ(contentsOf(notifier.state().phrases), moved); // before the store answers
    await(std::move(task));

    EXPECT_EQ(storedContents(id), moved);
    // The store is renumbered 0, 1, 2 in the new order.
    EXPECT_EQ(storedSortOrders(id), (std::vector<qint64> { 0, 1, 2 }));
}

TEST_F(LibraryNotifierTest, ReorderWithEqualOrInvalidPositionsWritesNothing)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    const qint64 id = *notifier.state().selectedCategoryId;
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("one"))));
    ASSERT_TRUE(await(notifier.addPhrase(QStringLiteral("two"))));
    // Any write of the phrases' sort order would now fail and log.
    result(db().run([](AppDatabase& d) {
        d.connection().execute(QStringLiteral(
            "CREATE TRIGGER no_writes BEFORE UPDATE ON phrases BEGIN SELECT RAISE(ABORT, 'written'); END"));
    }));
    const LibraryState before = notifier.state();
    zq::test::LogCapture log;

    // The rows are an equal pair, a negative source, a target one past the end of a two-phrase
    // list, and a source far past it. Each must be a no-op that does not touch the trigger-guarded
    // table.
    const std::pair<int, int> rows[] = { { 1, 1 }, { -1, 0 }, { 0, 2 }, { 5, 0 } };
    for (const auto& [from, to] : rows) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        await(notifier.reorderPhrase(from, to));
        EXPECT_EQ(notifier.state(), before);
    }
    // An empty log together with unchanged sort orders shows that no write was attempted.
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(storedSortOrders(id), (std::vector<qint64> { 0, 1 }));
}

TEST_F(LibraryNotifierTest, FailedReorderBringsBackTheStoredOrder)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    for (const char* text : { "first", "second", "third" })
        ASSERT_TRUE(await(notifier.addPhrase(QString::fromLatin1(text))));
    const auto stored = notifier.state().phrases;
    result(db().run([](AppDatabase& d) {
        // The trigger fails only when a phrase gets sort_order 2, the last slot of a three-phrase
        // reorder, so the store write aborts partway.
        d.connection().execute(QStringLiteral("CREATE TRIGGER fail_reorder BEFORE UPDATE OF sort_order ON phrases "
                                              "WHEN NEW.sort_order = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));
    zq::test::LogCapture log;

    await(notifier.reorderPhrase(0, 2));

    // The optimistic move shown earlier is replaced by the order from before the reorder, and the
    // failure is logged.
    EXPECT_EQ(notifier.state().phrases, stored);
    EXPECT_TRUE(log.contains(QStringLiteral("[LibraryNotifier] reorderPhrase error: ")));
}

TEST_F(LibraryNotifierTest, RefreshAfterImportReloadsCategoriesAndTheOpenList)
{
    auto& notifier = loaded();
    ASSERT_TRUE(await(notifier.addCategory(QStringLiteral("Openings"))));
    const qint64 id = *notifier.state().selectedCategoryId;
    // A separate repository adds a category and a phrase without the notifier's knowledge.
    auto repo = store();
    await(repo.addCategory(QStringLiteral("Imported")));
    await(repo.addPhrase(id, QStringLiteral("from file")));

    // refreshAfterImport must pick up the appended category, keep the selection, and reload the
    // open list with the new phrase.
    await(notifier.refreshAfterImport());

    EXPECT_EQ(libraryCategoryNames(notifier.state().categories),
        (std::vector<QString> { QStringLiteral("Openings"), QStringLiteral("Imported") }));
    EXPECT_EQ(notifier.state().selectedCategoryId, id);
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("from file") }));
}

/// Answers phrase lists only when the test releases them, in the order it chooses.
class HeldPhrasesRepository final : public LibraryRepository {
public:
    // One held phrase request: the category asked for and the promise that will answer it.
    struct Pending {
        qint64 categoryId;
        std::shared_ptr<QPromise<std::vector<Phrase>>> promise;
    };

    QCoro::Task<std::vector<Category>> getAllCategories() override
    {
        // Two fixed categories with ids 1 and 2 and sort orders 0 and 1.
        co_return std::vector<Category> { { 1, QStringLiteral("A"), 0, {} }, { 2, QStringLiteral("B"), 1, {} } };
    }
    // Each request queues a started promise and suspends on its future until the test answers it.
    // The counter is copied into a local before suspending, so the increment after resuming uses a
    // handle owned by the coroutine frame.
    QCoro::Task<std::vector<Phrase>> getPhrasesForCategory(qint64 categoryId) override
    {
        auto promise = std::make_shared<QPromise<std::vector<Phrase>>>();
        promise->start();
        pending->push_back({ categoryId, promise });
        auto answer = promise->future();
        auto count = delivered;
        auto phrases = co_await answer;
        ++*count;
        co_return phrases;
    }
    // The remaining operations do nothing and return default values; the stale-request tests use
    // only loading and selection.
    QCoro::Task<qint64> addCategory(QString) override { co_return 0; }
    QCoro::Task<qint64> addPhrase(qint64, QString) override { co_return 0; }
    QCoro::Task<> updatePhraseContent(qint64, QString) override { co_return; }
    QCoro::Task<> deletePhrase(qint64) override { co_return; }
    QCoro::Task<> reorderPhrases(std::vector<qint64>) override { co_return; }
    QCoro::Task<> renameCategory(qint64, QString) override { co_return; }
    QCoro::Task<> deleteCategory(qint64) override { co_return; }

    // Both handles are shared so the fixture keeps them after the registry has taken ownership of
    // the repository.
    std::shared_ptr<std::deque<Pending>> pending = std::make_shared<std::deque<Pending>>();
    /// Lists handed to the notifier so far; it has acted on each by the time this counts it.
    std::shared_ptr<int> delivered = std::make_shared<int>(0);
};

void answer(const HeldPhrasesRepository::Pending& request, const QString& content)
{
    // Answers with one phrase whose id is 10 plus the category id, so category 2 yields phrase 12
    // with sortOrder 0.
    request.promise->addResult(std::vector<Phrase> { { 10 + request.categoryId, content, request.categoryId, 0, {} } });
    request.promise->finish();
}

class LibraryStaleRequestTest : public ::testing::Test {
protected:
    LibraryStaleRequestTest()
    {
        // When the registry builds the repository, the factory copies its queue and counter
        // handles into the fixture so tests can answer requests and count deliveries.
        registry.override<LibraryRepository>([this](zq::ProviderRegistry&) {
            auto repo = std::make_unique<HeldPhrasesRepository>();
            pending = repo->pending;
            delivered = repo->delivered;
            return repo;
        });
    }
    ~LibraryStaleRequestTest() override
    {
        // Release whatever is still held so no task stays suspended past the test.
        for (const auto& p : *pending) {
            // Requests the test has already answered are skipped, and only the unfinished ones get
            // a late answer.
            if (!p.promise->future().isFinished())
                answer(p, QStringLiteral("late"));
        }
        // Waits until every queued request has been counted as delivered before disposing, so no
        // repository coroutine is left suspended.
        waitUntil([this] { return *delivered == static_cast<int>(pending->size()); });
        registry.dispose();
    }

    LibraryNotifier& notifier()
    {
        auto& n = registry.get<LibraryNotifier>();
        EXPECT_TRUE(waitUntil([&] { return n.initialLoad().isFinished(); }));
        return n;
    }
    /// Waits until the notifier has been handed `count` lists.
    bool handedOver(int count)
    {
        return waitUntil([this, count] { return *delivered == count; });
    }

    zq::ProviderRegistry registry;
    std::shared_ptr<std::deque<HeldPhrasesRepository::Pending>> pending;
    std::shared_ptr<int> delivered;
};

TEST_F(LibraryStaleRequestTest, SlowListOfAnEarlierSelectionIsDropped)
{
    auto& notifier = this->notifier();
    ASSERT_EQ(notifier.state().categories.size(), 2u);

    // Both selections are made before any answer, so two requests are pending: index 0 for A and
    // index 1 for B.
    notifier.selectCategory(1);
    notifier.selectCategory(2);
    ASSERT_EQ(pending->size(), 2u);

    // B's answer comes first and is shown. A's answer arrives later and must be dropped because
    // category 2 is now selected.
    answer((*pending)[1], QStringLiteral("B's phrase"));
    ASSERT_TRUE(handedOver(1));
    ASSERT_FALSE(notifier.state().phrases.empty());
    answer((*pending)[0], QStringLiteral("A's phrase"));
    ASSERT_TRUE(handedOver(2));

    EXPECT_EQ(notifier.state().selectedCategoryId, 2);
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("B's phrase") }));
}

TEST_F(LibraryStaleRequestTest, OlderListOfTheSameCategoryIsDroppedAfterReselecting)
{
    auto& notifier = this->notifier();
    notifier.selectCategory(1);
    notifier.selectCategory(2);
    // Three requests are queued: A, then B, then A again. Only the last one matches the current
    // selection.
    notifier.selectCategory(1);
    ASSERT_EQ(pending->size(), 3u);

    // The older A list and the B list are both dropped. Neither is the latest request, even though
    // the first one is for the selected category.
    answer((*pending)[0], QStringLiteral("old list of A"));
    answer((*pending)[1], QStringLiteral("list of B"));
    ASSERT_TRUE(handedOver(2));
    EXPECT_TRUE(notifier.state().phrases.empty());

    answer((*pending)[2], QStringLiteral("new list of A"));
    ASSERT_TRUE(handedOver(3));
    EXPECT_EQ(contentsOf(notifier.state().phrases), (std::vector<QString> { QStringLiteral("new list of A") }));
}

TEST_F(LibraryStaleRequestTest, ClearingTheSelectionDropsTheListOnItsWay)
{
    auto& notifier = this->notifier();
    notifier.selectCategory(1);
    // Clearing the selection must make the list still on its way for category 1 land nowhere.
    notifier.selectCategory(std::nullopt);

    answer((*pending)[0], QStringLiteral("A's phrase"));
    ASSERT_TRUE(handedOver(1));

    EXPECT_FALSE(notifier.state().selectedCategoryId);
    EXPECT_TRUE(notifier.state().phrases.empty());
}

} // namespace
