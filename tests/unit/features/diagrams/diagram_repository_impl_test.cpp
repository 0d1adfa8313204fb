/*
 * Exercises the diagram repository against a real database in a temporary support folder. It
 * checks how categories and diagrams get their sort orders, which defaults addDiagram stores, and
 * what update, rename and delete change. It also covers how search filters titles and how store
 * errors reach callers. Helpers await the repository's asynchronous calls and read rows back
 * through it. Raw SQL sent through db.run plants gaps, built-in markers and failing triggers that
 * the repository's own calls cannot create. Rows come back ordered by sort order, which the
 * index-based checks rely on.
 */
#include "features/diagrams/data/diagram_repository_impl.h"

#include "core/database/connection.h"

#include "../../core/database/db_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using zq::DiagramRepositoryImpl;
using zq::db::AppDatabase;
using zq::db::Diagram;
using zq::db::DiagramCategory;
using zq::test::await;
using zq::test::result;

namespace {

using zq::test::kStartFen;

// Members are built in declaration order, so the folder exists before the database opens in it,
// and the database exists before the repository built from it. The destructor body closes the
// database while all three are still alive.
class DiagramRepositoryTest : public ::testing::Test {
protected:
    ~DiagramRepositoryTest() override { result(db.close()); }

    std::vector<DiagramCategory> categories() { return await(repo.getAllCategories()); }
    std::vector<Diagram> diagrams(qint64 categoryId) { return await(repo.getDiagramsForCategory(categoryId)); }
    // Keeps the order diagrams() returns, so comparing with a vector checks both the values and
    // their ordering.
    std::vector<qint64> sortOrders(qint64 categoryId)
    {
        std::vector<qint64> out;
        for (const auto& d : diagrams(categoryId))
            out.push_back(d.sortOrder);
        return out;
    }
    // Writes sort_order straight into the named table, bypassing the repository, to leave gaps
    // that later inserts must respect. The table name is formatted into the SQL text, and every
    // call passes a literal.
    void setSortOrder(const char* table, qint64 id, qint64 sortOrder)
    {
        result(db.run([=](AppDatabase& d) {
            d.connection().execute(
                QStringLiteral("UPDATE %1 SET sort_order = ? WHERE id = ?").arg(QLatin1String(table)),
                { sortOrder, id });
        }));
    }
    qint64 addDiagram(qint64 categoryId, const QString& title)
    {
        return await(repo.addDiagram(categoryId, kStartFen, title));
    }

    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    DiagramRepositoryImpl repo { db };
};

// A new category takes one more than the highest sort order, not the row count. The first gets 0
// and the second is moved to 3, so the next two get 4 and 5. Names are neither trimmed nor checked
// for duplicates.
TEST_F(DiagramRepositoryTest, CategorySortOrders)
{
    const qint64 first = await(repo.addCategory(QStringLiteral("Ouvertures")));
    EXPECT_EQ(categories().front().sortOrder, 0);

    const qint64 second = await(repo.addCategory(QStringLiteral("Finales")));
    setSortOrder("diagram_categories", second, 3);
    await(repo.addCategory(QStringLiteral("  Ouvertures  ")));
    await(repo.addCategory(QStringLiteral("Ouvertures")));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].id, first);
    EXPECT_EQ(stored[2].sortOrder, 4);
    EXPECT_EQ(stored[3].sortOrder, 5);
    // Stored exactly as passed; names may repeat.
    EXPECT_EQ(stored[2].name, QStringLiteral("  Ouvertures  "));
    EXPECT_EQ(stored[3].name, QStringLiteral("Ouvertures"));
    EXPECT_FALSE(stored[3].builtinKey);
    EXPECT_TRUE(stored[3].createdAt.isValid());
}

// Sort orders count within a category. b's first diagram gets 0 although a holds three. After a2
// is moved to 5, the next diagram in a gets 6, and the gap between 1 and 5 stays.
TEST_F(DiagramRepositoryTest, DiagramSortOrdersCountPerCategoryAndKeepGaps)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    addDiagram(a, QStringLiteral("a0"));
    addDiagram(a, QStringLiteral("a1"));
    const qint64 a2 = addDiagram(a, QStringLiteral("a2"));
    setSortOrder("diagrams", a2, 5);

    addDiagram(b, QStringLiteral("b0"));
    addDiagram(a, QStringLiteral("a6"));

    EXPECT_EQ(sortOrders(b), (std::vector<qint64> { 0 }));
    EXPECT_EQ(sortOrders(a), (std::vector<qint64> { 0, 1, 5, 6 }));
}

TEST_F(DiagramRepositoryTest, AddDiagramDefaultsAndGivenValues)
{
    const qint64 category = await(repo.addCategory(QStringLiteral("A")));
    // The helper call leaves description, highlights, arrows and orientation to their defaults,
    // which stored[0] checks. The full call below sets each one, with orientation false.
    addDiagram(category, QStringLiteral("Défaut"));
    await(repo.addDiagram(category, QStringLiteral("8/8/8/8/8/8/8/8"), QStringLiteral("Все поля"),
        QStringLiteral("Deux lignes\nde texte"), QStringLiteral(R"([{"square":"e4","color":"red"}])"),
        QStringLiteral(R"([{"from":"e2","to":"e4","color":"blue"}])"), false));

    const auto stored = diagrams(category);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].fen, kStartFen);
    EXPECT_EQ(stored[0].description, QString());
    EXPECT_EQ(stored[0].highlights, QStringLiteral("[]"));
    EXPECT_EQ(stored[0].arrows, QStringLiteral("[]"));
    EXPECT_TRUE(stored[0].orientation);
    EXPECT_FALSE(stored[0].builtinId);
    EXPECT_FALSE(stored[0].isModified);
    EXPECT_EQ(stored[1].title, QStringLiteral("Все поля"));
    EXPECT_EQ(stored[1].description, QStringLiteral("Deux lignes\nde texte"));
    EXPECT_EQ(stored[1].highlights, QStringLiteral(R"([{"square":"e4","color":"red"}])"));
    EXPECT_EQ(stored[1].arrows, QStringLiteral(R"([{"from":"e2","to":"e4","color":"blue"}])"));
    EXPECT_FALSE(stored[1].orientation);
}

// Only a row carrying a builtin_id is flagged as modified, and it keeps that id through the
// update.
TEST_F(DiagramRepositoryTest, UpdateMarksOnlyBuiltInDiagramsAsModified)
{
    const qint64 category = await(repo.addCategory(QStringLiteral("A")));
    addDiagram(category, QStringLiteral("user"));
    addDiagram(category, QStringLiteral("seeded"));
    result(db.run([](AppDatabase& d) {
        d.connection().execute(QStringLiteral("UPDATE diagrams SET builtin_id = 'knight_fork' WHERE title = 'seeded'"));
    }));

    for (const Diagram& row : diagrams(category))
        await(repo.updateDiagram(row.copyWith({ .title = row.title + QStringLiteral(" (édité)") })));

    const auto stored = diagrams(category);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].title, QStringLiteral("user (édité)"));
    EXPECT_FALSE(stored[0].isModified);
    EXPECT_EQ(stored[1].title, QStringLiteral("seeded (édité)"));
    EXPECT_TRUE(stored[1].isModified);
    EXPECT_EQ(stored[1].builtinId, QStringLiteral("knight_fork"));
}

// Renaming changes the name only. builtin_key, set here through SQL, must survive, and renaming a
// missing id neither throws nor touches the stored row.
TEST_F(DiagramRepositoryTest, RenameKeepsEveryOtherColumnAndIgnoresAMissingId)
{
    const qint64 id = await(repo.addCategory(QStringLiteral("A")));
    result(db.run([](AppDatabase& d) {
        d.connection().execute(QStringLiteral("UPDATE diagram_categories SET builtin_key = 'special_rules'"));
    }));
    const DiagramCategory before = categories().front();

    await(repo.renameCategory(id, QStringLiteral("Règles spéciales")));
    await(repo.renameCategory(id + 100, QStringLiteral("nowhere")));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 1u);
    // Whole-row equality against before.copyWith(name) fails if renameCategory altered any column
    // besides the name.
    EXPECT_EQ(stored[0], before.copyWith(QStringLiteral("Règles spéciales")));
}

TEST_F(DiagramRepositoryTest, DeleteCategoryTakesItsDiagramsOnly)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    addDiagram(a, QStringLiteral("a0"));
    addDiagram(a, QStringLiteral("a1"));
    addDiagram(b, QStringLiteral("b0"));

    await(repo.deleteCategory(a));

    ASSERT_EQ(categories().size(), 1u);
    EXPECT_EQ(categories().front().id, b);
    EXPECT_TRUE(diagrams(a).empty());
    EXPECT_EQ(diagrams(b).size(), 1u);
}

// The trigger aborts deleting the category row, so the call must throw. The category's diagram is
// still there afterwards, so the diagram deletion made by the same call was undone too.
TEST_F(DiagramRepositoryTest, DeleteCategoryFailingInItsSecondStatementKeepsBoth)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    addDiagram(a, QStringLiteral("a0"));
    result(db.run([](AppDatabase& d) {
        d.connection().execute(QStringLiteral("CREATE TRIGGER keep_categories BEFORE DELETE ON diagram_categories "
                                              "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));

    EXPECT_THROW(await(repo.deleteCategory(a)), std::exception);

    EXPECT_EQ(categories().size(), 1u);
    EXPECT_EQ(diagrams(a).size(), 1u);
}

// Titles are "Pion 0" to "Pion 11", split across both categories, plus "50 coups" and "Règle des
// 50%", fourteen in all.
TEST_F(DiagramRepositoryTest, SearchDropsPercentSignsAndAnswersAtMostTen)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    const qint64 b = await(repo.addCategory(QStringLiteral("B")));
    for (int i = 0; i < 12; ++i)
        addDiagram(i % 2 ? a : b, QStringLiteral("Pion %1").arg(i));
    addDiagram(b, QStringLiteral("50 coups"));
    addDiagram(b, QStringLiteral("Règle des 50%"));

    struct Row {
        const char* name;
        QString query;
        size_t count;
    };
    // "50%" loses its percent sign and finds the two titles containing 50. "%%" becomes empty,
    // matches all fourteen and is cut to ten. "PION 1" matches Pion 1, Pion 10 and Pion 11, two in
    // a and one in b.
    const Row rows[] = {
        { "50 and a percent sign searches 50", QStringLiteral("50%"), 2 },
        { "only percent signs match every title, at most ten", QStringLiteral("%%"), 10 },
        { "ASCII case is ignored, across categories", QStringLiteral("PION 1"), 3 },
        { "nothing found", QStringLiteral("Roque"), 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(await(repo.searchDiagrams(row.query)).size(), row.count);
    }
}

TEST_F(DiagramRepositoryTest, AStoreErrorReachesTheCaller)
{
    // With the diagrams table gone, both a read and a write must throw out of await rather than
    // return quietly.
    result(db.run([](AppDatabase& d) { d.connection().execute(QStringLiteral("DROP TABLE diagrams")); }));
    EXPECT_THROW(await(repo.getDiagramsForCategory(1)), std::exception);
    EXPECT_THROW(await(repo.addDiagram(1, kStartFen, QStringLiteral("x"))), std::exception);
}

// addDiagrams gives one optional error text per entry, in input order. It is empty for a stored
// entry and holds the store's message for a refused one. A refusal does not stop the entries after
// it.
TEST_F(DiagramRepositoryTest, AddDiagramsSkipsOnlyARefusedEntry)
{
    const qint64 a = await(repo.addCategory(QStringLiteral("A")));
    addDiagram(a, QStringLiteral("already there"));
    result(db.run([](AppDatabase& d) {
        d.connection().execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON diagrams "
                           "WHEN NEW.title = 'refused' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));

    const auto outcomes = await(repo.addDiagrams(a,
        { { kStartFen, QStringLiteral("Position 1") }, { kStartFen, QStringLiteral("refused") },
            { QStringLiteral("8/8/8/8/8/8/8/8"), QStringLiteral("Позиция 3") } }));

    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0]);
    ASSERT_TRUE(outcomes[1]);
    EXPECT_TRUE(outcomes[1]->contains(QStringLiteral("disk full"))) << outcomes[1]->toStdString();
    EXPECT_FALSE(outcomes[2]);
    const auto stored = diagrams(a);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].title, QStringLiteral("Position 1"));
    EXPECT_EQ(stored[2].title, QStringLiteral("Позиция 3"));
    // The refused entry takes no sort order: "already there" holds 0, so Position 1 gets 1 and
    // Позиция 3 gets 2.
    EXPECT_EQ(sortOrders(a), (std::vector<qint64> { 0, 1, 2 }));
    EXPECT_EQ(stored[2].description, QString());
    EXPECT_EQ(stored[2].highlights, QStringLiteral("[]"));
    EXPECT_TRUE(stored[2].orientation);
}

} // namespace
