/*
 * Tests LibraryRepositoryImpl directly on an AppDatabase in a temporary folder. The fixture builds
 * the folder, the database at its path and the repository on that database, in declaration order.
 * Small helpers await repository tasks and project phrases to their contents or sort orders. The
 * tests check sort-order numbering for categories and phrases, duplicate-name failure, updates
 * that touch one field, delete cascades and gaps, and reordering both when it succeeds and when a
 * trigger makes it fail partway.
 */
#include "features/library/data/library_repository_impl.h"

#include "core/database/connection.h"

#include "../../core/database/db_test_support.h"

#include <gtest/gtest.h>

using zq::LibraryRepositoryImpl;
using zq::db::AppDatabase;
using zq::db::Category;
using zq::db::Phrase;
using zq::test::await;
using zq::test::result;

namespace {

class LibraryRepositoryTest : public ::testing::Test {
protected:
    // The database is closed in the destructor body, before the repository, database and folder
    // members are destroyed in reverse order.
    ~LibraryRepositoryTest() override { result(db.close()); }

    std::vector<Category> categories() { return await(repo.getAllCategories()); }
    std::vector<Phrase> phrases(qint64 categoryId) { return await(repo.getPhrasesForCategory(categoryId)); }
    std::vector<QString> contents(qint64 categoryId)
    {
        std::vector<QString> out;
        for (const auto& p : phrases(categoryId))
            out.push_back(p.content);
        return out;
    }
    std::vector<qint64> sortOrders(qint64 categoryId)
    {
        std::vector<qint64> out;
        for (const auto& p : phrases(categoryId))
            out.push_back(p.sortOrder);
        return out;
    }
    /// Makes every write of `sortOrder` onto a phrase fail, as a full disk would mid-transaction.
    void failUpdatesToSortOrder(int sortOrder)
    {
        // Adds a trigger on the phrases table that aborts any update setting sort_order to the
        // given value, with %1 filled in by arg.
        result(db.run([sortOrder](AppDatabase& d) {
            d.connection().execute(
                QStringLiteral("CREATE TRIGGER fail_reorder BEFORE UPDATE OF sort_order ON phrases "
                               "WHEN NEW.sort_order = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(sortOrder));
        }));
    }

    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    LibraryRepositoryImpl repo { db };
};

TEST_F(LibraryRepositoryTest, NewCategoriesTakeTheLargestSortOrderPlusOneAndKeepGaps)
{
    // Openings gets 0 and Endgames 1. After Openings is deleted, Tactics gets 1 + 1 = 2, not the
    // count of 1 or the freed 0.
    const qint64 first = await(repo.addCategory(QStringLiteral("Openings")));
    const qint64 second = await(repo.addCategory(QStringLiteral("Endgames")));
    await(repo.deleteCategory(first));
    const qint64 third = await(repo.addCategory(QStringLiteral("Tactics")));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, second);
    EXPECT_EQ(stored[0].sortOrder, 1);
    EXPECT_EQ(stored[1].id, third);
    EXPECT_EQ(stored[1].name, QStringLiteral("Tactics"));
    EXPECT_EQ(stored[1].sortOrder, 2);
    EXPECT_TRUE(stored[1].createdAt.isValid());
}

TEST_F(LibraryRepositoryTest, DuplicateCategoryNameFailsAndStoresNothing)
{
    await(repo.addCategory(QStringLiteral("Openings")));
    // The second add with the same name throws and leaves only the first row.
    EXPECT_ANY_THROW(await(repo.addCategory(QStringLiteral("Openings"))));
    EXPECT_EQ(categories().size(), 1u);
}

TEST_F(LibraryRepositoryTest, PhraseSortOrdersCountPerCategoryFromZero)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    // Numbering is per category: A's phrases get 0 and 1, while B's first phrase starts again at
    // 0.
    await(repo.addPhrase(a, QStringLiteral("a1")));
    await(repo.addPhrase(a, QStringLiteral("a2")));
    const qint64 b1 = await(repo.addPhrase(b, QStringLiteral("b1")));

    EXPECT_EQ(sortOrders(a), (std::vector<qint64> { 0, 1 }));
    EXPECT_EQ(contents(a), (std::vector<QString> { QStringLiteral("a1"), QStringLiteral("a2") }));
    const auto inB = phrases(b);
    ASSERT_EQ(inB.size(), 1u);
    EXPECT_EQ(inB[0].id, b1);
    EXPECT_EQ(inB[0].sortOrder, 0);
    EXPECT_EQ(inB[0].categoryId, b);
}

TEST_F(LibraryRepositoryTest, RenameKeepsSortOrderAndCreationTimeAndIgnoresUnknownIds)
{
    await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    const Category before = categories()[1];

    await(repo.renameCategory(b, QStringLiteral("Bishops")));
    // An id that matches no row is ignored without throwing.
    await(repo.renameCategory(b + 100, QStringLiteral("Nobody")));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, QStringLiteral("A"));
    // Only the name may change; id, sort order and creation time must stay as they were.
    EXPECT_EQ(stored[1], before.copyWith(QStringLiteral("Bishops")));
}

TEST_F(LibraryRepositoryTest, UpdateContentChangesOnlyTheContent)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    await(repo.addPhrase(a, QStringLiteral("first")));
    const qint64 id = await(repo.addPhrase(a, QStringLiteral("second")));
    const Phrase before = phrases(a)[1];

    await(repo.updatePhraseContent(id, QStringLiteral("changed")));

    Phrase expected = before;
    expected.content = QStringLiteral("changed");
    // The second phrase keeps every field except its content, and the first phrase is untouched.
    EXPECT_EQ(phrases(a)[1], expected);
    EXPECT_EQ(phrases(a)[0].content, QStringLiteral("first"));
}

TEST_F(LibraryRepositoryTest, DeletingACategoryTakesOnlyItsOwnPhrases)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    await(repo.addPhrase(a, QStringLiteral("a1")));
    await(repo.addPhrase(a, QStringLiteral("a2")));
    await(repo.addPhrase(b, QStringLiteral("b1")));

    // Deleting A takes its two phrases with it, while B and its phrase remain.
    await(repo.deleteCategory(a));

    EXPECT_TRUE(phrases(a).empty());
    EXPECT_EQ(contents(b), (std::vector<QString> { QStringLiteral("b1") }));
    ASSERT_EQ(categories().size(), 1u);
    EXPECT_EQ(categories()[0].id, b);
}

TEST_F(LibraryRepositoryTest, DeletePhraseRemovesThatPhraseAlone)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 first = await(repo.addPhrase(a, QStringLiteral("a1")));
    await(repo.addPhrase(a, QStringLiteral("a2")));
    await(repo.deletePhrase(first));
    EXPECT_EQ(contents(a), (std::vector<QString> { QStringLiteral("a2") }));
    EXPECT_EQ(sortOrders(a), (std::vector<qint64> { 1 })); // the gap stays until a reorder
}

TEST_F(LibraryRepositoryTest, ReorderRenumbersFromZeroInTheGivenOrder)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 p1 = await(repo.addPhrase(a, QStringLiteral("one")));
    const qint64 p2 = await(repo.addPhrase(a, QStringLiteral("two")));
    const qint64 p3 = await(repo.addPhrase(a, QStringLiteral("three")));
    await(repo.deletePhrase(p2));
    const qint64 p4 = await(repo.addPhrase(a, QStringLiteral("four")));
    // one, two and three got 0, 1 and 2. After two is deleted, four gets 3 + 0 + 1... that is, the
    // largest remaining order 2 plus one, which gives 3, leaving 0, 2, 3.
    ASSERT_EQ(sortOrders(a), (std::vector<qint64> { 0, 2, 3 }));

    // The given order is written back as 0, 1, 2, which closes the gap.
    await(repo.reorderPhrases({ p4, p1, p3 }));

    EXPECT_EQ(
        contents(a), (std::vector<QString> { QStringLiteral("four"), QStringLiteral("one"), QStringLiteral("three") }));
    EXPECT_EQ(sortOrders(a), (std::vector<qint64> { 0, 1, 2 }));
}

TEST_F(LibraryRepositoryTest, FailedReorderLeavesTheOldOrder)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 p1 = await(repo.addPhrase(a, QStringLiteral("one")));
    const qint64 p2 = await(repo.addPhrase(a, QStringLiteral("two")));
    const qint64 p3 = await(repo.addPhrase(a, QStringLiteral("three")));
    const auto before = phrases(a);
    // The first two writes succeed; the third fails, so the first two must be rolled back.
    failUpdatesToSortOrder(2);

    // The writes go p3 to 0, p2 to 1, then p1 to 2, and the last one hits the trigger. The call
    // throws, and every phrase, sort order included, must equal the earlier snapshot.
    EXPECT_ANY_THROW(await(repo.reorderPhrases({ p3, p2, p1 })));

    EXPECT_EQ(phrases(a), before);
}

} // namespace
