/*
 * Checks the phrase, diagram and favourite DAOs of AppDatabase. Rows come back by sort order, and
 * a transaction that throws leaves no change. Deletes and updates report how many rows they
 * touched, names are unique only for phrase categories, and diagram title search matches text
 * literally with at most ten answers. Each test does its DAO work inside a lambda given to
 * onWorker, db.run or db.transaction, returns plain values out of it and checks them afterwards.
 * Small helpers turn returned rows into id lists, where order counts, or title sets, where it does
 * not, and number new categories the way the libraries do.
 */
#include "db_test_support.h"

#include "core/database/invalid_data_error.h"

#include <gtest/gtest.h>

#include <set>

using namespace zq::db;
using zq::test::result;

namespace {

// Adds nothing to DatabaseTest. The tests use its db member and its onWorker, which hands a lambda
// the AppDatabase and returns what the lambda returns; an exception thrown inside reaches the
// test, as the EXPECT_THROW checks rely on.
class LibraryDaoTest : public zq::test::DatabaseTest { };

// Keeps the rows' order, so comparing two results checks both which rows came back and in what
// order. Any row type with an id field works.
template <typename R> std::vector<qint64> idsOf(const std::vector<R>& rows)
{
    std::vector<qint64> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

// A set, so rows that tie on sort order and may come back in any order still compare equal.
std::set<QString> titlesOf(const std::vector<Diagram>& rows)
{
    std::set<QString> titles;
    for (const auto& r : rows)
        titles.insert(r.title);
    return titles;
}

// How the libraries number a new row: the group's largest sort order plus one, 0 for the first.
qint64 nextCategoryOrder(AppDatabase& d)
{
    const auto largest = d.categories.maxOf(d.categories.sortOrder);
    // With no categories there is no largest order, so "Openings" gets 0, then "Endgames" 1 and
    // "Tactics" 2.
    return largest ? *largest + 1 : 0;
}

TEST_F(LibraryDaoTest, CategoriesAndPhrasesComeBySortOrderAndNumberFromZero)
{
    const auto [categories, phrases] = onWorker([](AppDatabase& d) {
        const auto& dao = d.phraseDao;
        for (const char* name : { "Openings", "Endgames", "Tactics" })
            dao.insertCategory(CategoriesCompanion::insert(QString::fromUtf8(name), nextCategoryOrder(d)));
        // Openings comes first because its sort order 0 is the smallest, so front() gives its id.
        const qint64 openings = dao.getAllCategories().front().id;
        // The phrases go in with orders 7, 1 and 3, out of sequence. The expected "first",
        // "second", "third" shows that the query sorts by sort order, not by insertion.
        dao.insertPhrase(PhrasesCompanion::insert(QStringLiteral("third"), openings, 7));
        dao.insertPhrase(PhrasesCompanion::insert(QStringLiteral("first"), openings, 1));
        // This is some other category id, so the query for openings must leave this phrase out and
        // still answer three rows.
        dao.insertPhrase(PhrasesCompanion::insert(QStringLiteral("other category"), openings + 1, 0));
        dao.insertPhrase(PhrasesCompanion::insert(QStringLiteral("second"), openings, 3));
        return std::make_pair(dao.getAllCategories(), dao.getPhrasesForCategory(openings));
    });
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_EQ(categories[0].name, QStringLiteral("Openings"));
    EXPECT_EQ(categories[0].sortOrder, 0);
    EXPECT_EQ(categories[1].sortOrder, 1);
    EXPECT_EQ(categories[2].name, QStringLiteral("Tactics"));
    EXPECT_EQ(categories[2].sortOrder, 2);
    ASSERT_EQ(phrases.size(), 3u);
    EXPECT_EQ(phrases[0].content, QStringLiteral("first"));
    EXPECT_EQ(phrases[1].content, QStringLiteral("second"));
    EXPECT_EQ(phrases[2].content, QStringLiteral("third"));
}

TEST_F(LibraryDaoTest, ReorderingCategoriesInOneTransactionIsAllOrNothing)
{
    const std::vector<Category> before = onWorker([](AppDatabase& d) {
        for (const char* name : { "A", "B", "C" })
            d.phraseDao.insertCategory(CategoriesCompanion::insert(QString::fromUtf8(name), nextCategoryOrder(d)));
        return d.phraseDao.getAllCategories();
    });

    // Moving "C" to the front: every category gets its new place in one transaction.
    auto reorder = [](std::vector<Category> wanted, bool failMidway) {
        // The wanted rows are captured by value, so the returned lambda still holds them after
        // reorder returns. Each row is written with its index as its new sort order.
        return [wanted, failMidway](AppDatabase& d) {
            for (size_t i = 0; i < wanted.size(); ++i) {
                Category c = wanted[i];
                c.sortOrder = qint64(i);
                // False means no row had that id. Throwing makes the transaction fail instead of
                // leaving the list partly reordered.
                if (!d.phraseDao.updateCategory(c))
                    throw std::runtime_error("category vanished");
                // This throws after "C" and "A" have been written with orders 0 and 1, so the
                // check below shows those two writes undone.
                if (failMidway && i == 1)
                    throw std::runtime_error("reorder interrupted");
            }
        };
    };
    // C, A, B: writing the indexes gives C order 0, A order 1 and B order 2.
    const std::vector<Category> moved { before[2], before[0], before[1] };
    EXPECT_EQ(zq::test::errorOf(db.transaction(reorder(moved, true))), "reorder interrupted");
    // The order is still A, B, C after the failed run: the transaction's error came back and no
    // update stayed.
    EXPECT_EQ(idsOf(onWorker([](AppDatabase& d) { return d.phraseDao.getAllCategories(); })), idsOf(before));

    result(db.transaction(reorder(moved, false)));
    const auto after = onWorker([](AppDatabase& d) { return d.phraseDao.getAllCategories(); });
    EXPECT_EQ(idsOf(after), idsOf(moved));
    EXPECT_EQ(after[0].name, QStringLiteral("C"));
    // The rows written are copies of those read before, so createdAt carries over unchanged
    // through updateCategory.
    EXPECT_EQ(after[0].createdAt, before[2].createdAt);
}

TEST_F(LibraryDaoTest, EqualSortOrdersGiveTheSameRowsInSomeOrder)
{
    const auto [phrases, diagrams] = onWorker([](AppDatabase& d) {
        const qint64 cat = d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("Mixed")));
        for (const char* text : { "x", "y", "z" }) {
            // All three phrases share category id 5 and sort order 2, and the lookup by that id
            // answers all of them.
            d.phraseDao.insertPhrase(PhrasesCompanion::insert(QString::fromUtf8(text), 5, 2));
            d.diagramDao.insertDiagram(DiagramsCompanion::insert(
                cat, QString::fromUtf8(text), QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1"), {}, {}, {}, {}, {}, 2));
        }
        // This diagram is inserted last but with sort order 0 in the final argument, so it must
        // come first. The three tied rows after it are compared only as a set.
        d.diagramDao.insertDiagram(DiagramsCompanion::insert(
            cat, QStringLiteral("first"), QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1"), {}, {}, {}, {}, {}, 0));
        return std::make_pair(d.phraseDao.getPhrasesForCategory(5), d.diagramDao.getDiagramsForCategory(cat));
    });
    std::set<QString> contents;
    for (const auto& p : phrases)
        contents.insert(p.content);
    EXPECT_EQ(contents, (std::set<QString> { "x", "y", "z" }));
    ASSERT_EQ(diagrams.size(), 4u);
    EXPECT_EQ(diagrams[0].title, QStringLiteral("first"));
    EXPECT_EQ(titlesOf({ diagrams.begin() + 1, diagrams.end() }), (std::set<QString> { "x", "y", "z" }));
}

TEST_F(LibraryDaoTest, DeletingACategoryLeavesItsRowsUnlessTheCallerDeletesBothInOneTransaction)
{
    const auto [deleted, orphans, categoriesLeft] = onWorker([](AppDatabase& d) {
        const auto& dao = d.phraseDao;
        const qint64 cat = dao.insertCategory(CategoriesCompanion::insert(QStringLiteral("Gone")));
        dao.insertPhrase(PhrasesCompanion::insert(QStringLiteral("kept"), cat));
        // Deleting the category reports one row and leaves its phrase in place, still found by the
        // deleted category's id.
        const int deleted = dao.deleteCategoryById(cat);
        return std::make_tuple(deleted, dao.getPhrasesForCategory(cat).size(), dao.getAllCategories().size());
    });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(orphans, 1u);
    EXPECT_EQ(categoriesLeft, 0u);

    // Here the diagrams and their category are deleted in one transaction, so both deletes commit
    // together.
    const auto counts = result(db.transaction([](AppDatabase& d) {
        const qint64 cat = d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("Both")));
        for (int i = 0; i < 3; ++i)
            d.diagramDao.insertDiagram(DiagramsCompanion::insert(
                cat, QStringLiteral("d%1").arg(i), QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1")));
        // The diagrams are deleted first, and each delete answers how many rows it removed, 3
        // here.
        const int rows = d.diagramDao.deleteDiagramsForCategory(cat);
        const int categories = d.diagramDao.deleteCategoryById(cat);
        return std::make_tuple(
            rows, categories, d.diagramDao.deleteCategoryById(cat), d.diagramDao.getDiagramsForCategory(cat).size());
    }));
    EXPECT_EQ(counts, std::make_tuple(3, 1, 0, size_t(0)));
}

TEST_F(LibraryDaoTest, PhraseCategoryNamesAreUniqueDiagramCategoryNamesMayRepeat)
{
    onWorker([](AppDatabase& d) { d.phraseDao.insertCategory(CategoriesCompanion::insert(QStringLiteral("Same"))); });
    // The second "Same" runs in its own db.run, so its failure comes back as that call's error.
    const std::string error = zq::test::errorOf(db.run(
        [](AppDatabase& d) { d.phraseDao.insertCategory(CategoriesCompanion::insert(QStringLiteral("Same"))); }));
    // The failure text carries the database's UNIQUE constraint message.
    EXPECT_NE(error.find("UNIQUE"), std::string::npos) << error;

    const auto names = onWorker([](AppDatabase& d) {
        // Two diagram categories with the same name are both stored.
        d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("Same")));
        d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("Same")));
        return d.diagramDao.getAllCategories().size();
    });
    EXPECT_EQ(names, 2u);
    EXPECT_THROW(onWorker([](AppDatabase& d) {
        // A phrase with content but no category id is refused with InvalidDataError.
        d.phraseDao.insertPhrase(PhrasesCompanion { .content = QStringLiteral("no category") });
    }),
        InvalidDataError);
}

TEST_F(LibraryDaoTest, RewritesWriteEveryColumnAndAnswerWhetherTheRowExists)
{
    const auto [renamed, written, modified, stale, lookups] = onWorker([](AppDatabase& d) {
        // Sort order 4 is given so the check after the rename can show that copyWith changed only
        // the name.
        const qint64 cat = d.phraseDao.insertCategory(CategoriesCompanion::insert(QStringLiteral("Old"), 4));
        const bool renamed
            = d.phraseDao.updateCategory(d.phraseDao.getAllCategories().front().copyWith(QStringLiteral("New")));
        const qint64 dcat = d.diagramDao.insertCategory(
            DiagramCategoriesCompanion::insert(QStringLiteral("Ref"), 0, QStringLiteral("classics")));
        const qint64 id = d.diagramDao.insertDiagram(DiagramsCompanion::insert(dcat, QStringLiteral("Built-in"),
            QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1"), {}, {}, {}, {}, QStringLiteral("ref-1")));
        Diagram diagram = *d.diagramDao.getDiagramById(id);
        // copyWith changes only the fields it is given, here fen and isModified.
        diagram = diagram.copyWith({ .fen = QStringLiteral("k7/8/8/8/8/8/8/7K w - - 0 1"), .isModified = true });
        diagram.builtinId = std::nullopt;
        // updateDiagram writes every column from the row, so clearing builtinId on the copy stores
        // NULL rather than keeping the stored value.
        const bool written = d.diagramDao.updateDiagram(diagram);
        const Diagram modified = *d.diagramDao.getDiagramById(id);
        d.diagramDao.deleteDiagramById(id);
        // The row was deleted just before, so updating it answers false instead of inserting it
        // again.
        const bool stale = d.diagramDao.updateDiagram(diagram);
        // Lookups of phrase id 999, which was never inserted, and of the deleted diagram answer
        // absent or 0 rather than failing.
        return std::make_tuple(renamed, written, modified, stale,
            std::make_tuple(d.phraseDao.getAllCategories().front(), cat, d.diagramDao.getDiagramById(id).has_value(),
                d.phraseDao.getPhraseById(999).has_value(), d.phraseDao.deletePhraseById(999),
                d.diagramDao.deleteDiagramById(id)));
    });
    EXPECT_TRUE(renamed);
    EXPECT_TRUE(written);
    EXPECT_TRUE(modified.isModified);
    EXPECT_EQ(modified.fen, QStringLiteral("k7/8/8/8/8/8/8/7K w - - 0 1"));
    EXPECT_EQ(modified.builtinId, std::nullopt); // an empty field writes NULL
    EXPECT_FALSE(stale);
    const auto& [category, catId, found, phraseFound, phraseDeleted, diagramDeleted] = lookups;
    EXPECT_EQ(category.id, catId);
    EXPECT_EQ(category.name, QStringLiteral("New"));
    EXPECT_EQ(category.sortOrder, 4);
    EXPECT_FALSE(found);
    EXPECT_FALSE(phraseFound);
    EXPECT_EQ(phraseDeleted, 0);
    EXPECT_EQ(diagramDeleted, 0);
}

TEST_F(LibraryDaoTest, TitleSearchIsLiteralExceptForDroppedPercentSigns)
{
    const std::vector<QString> titles { "50% off", "50 moves", "a_c", "abc", "aXc", "back\\slash", "backslash",
        "Queen Gambit", "QUEEN", QString::fromUtf8("Élan"), QString::fromUtf8("élan") };
    onWorker([titles](AppDatabase& d) {
        const qint64 cat = d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("All")));
        for (const auto& t : titles)
            d.diagramDao.insertDiagram(DiagramsCompanion::insert(cat, t, QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1")));
    });

    struct Case {
        const char* name;
        QString query;
        std::set<QString> expected;
    };
    const std::set<QString> all(titles.begin(), titles.end());
    // Together the cases show that the query is matched as a substring with only "%" removed. "_"
    // and "\\" match themselves, ASCII letters match in either case while "é" does not match "É",
    // and blanks and quotes stay part of the text.
    const std::vector<Case> cases {
        { "percent signs only match everything (first ten)", "%%%", {} },
        { "percent sign is dropped", "50%", { "50% off", "50 moves" } },
        { "percent sign inside a word is dropped", "5%0 m", { "50 moves" } },
        { "underscore is literal", "a_c", { "a_c" } },
        { "underscore alone", "_", { "a_c" } },
        { "backslash is literal", "k\\s", { "back\\slash" } },
        { "backslash alone", "\\", { "back\\slash" } },
        { "trailing backslash", "back\\", { "back\\slash" } },
        { "ASCII case is ignored", "queen", { "Queen Gambit", "QUEEN" } },
        { "non-ASCII case is not", QString::fromUtf8("élan"), { QString::fromUtf8("élan") } },
        { "blanks are kept", "gambit ", {} },
        { "leading blank matches inside", " gambit", { "Queen Gambit" } },
        { "quote is plain text", "'", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = onWorker([q = c.query](AppDatabase& d) { return d.diagramDao.searchByTitle(q); });
        // "%%%" matches all eleven titles, so only the ten-row cap and membership of the answers
        // can be checked.
        if (c.query == QStringLiteral("%%%")) {
            EXPECT_EQ(found.size(), 10u);
            for (const auto& f : found)
                EXPECT_TRUE(all.count(f.title));
        } else {
            EXPECT_EQ(titlesOf(found), c.expected);
        }
    }
}

TEST_F(LibraryDaoTest, TitleSearchAnswersAtMostTenRows)
{
    const auto found = onWorker([](AppDatabase& d) {
        const qint64 cat = d.diagramDao.insertCategory(DiagramCategoriesCompanion::insert(QStringLiteral("Many")));
        for (int i = 0; i < 15; ++i)
            d.diagramDao.insertDiagram(DiagramsCompanion::insert(
                cat, QStringLiteral("Mate in %1").arg(i), QStringLiteral("8/8/8/8/8/8/8/8 w - - 0 1")));
        // All fifteen titles contain "Mate" and match "mate" because ASCII case is ignored, yet
        // only ten come back.
        return d.diagramDao.searchByTitle(QStringLiteral("mate"));
    });
    EXPECT_EQ(found.size(), 10u);
}

TEST_F(LibraryDaoTest, FavouritesComeBySortOrderThenIdAndGoByReference)
{
    const auto [numbered, tied] = onWorker([](AppDatabase& d) {
        const auto& dao = d.favoriteDao;
        // The favourites bar gives a new favourite the last one's sort order plus one, 0 for the first.
        auto pin = [&](const char* kind, const char* ref) {
            // The last favourite has the largest order because getAll answers by sort order.
            const auto all = dao.getAll();
            const qint64 order = all.empty() ? 0 : all.back().sortOrder + 1;
            return dao.insertFavorite(FavoritesCompanion::insert(
                QString::fromUtf8(kind), QString::fromUtf8(ref), QStringLiteral("label"), order));
        };
        // These three get orders 0, 1 and 2.
        pin("phrase", "1");
        pin("player", "p-1");
        pin("diagram", "7");
        const auto numbered = dao.getAll();
        // Equal sort orders: ascending id.
        const qint64 a = dao.insertFavorite(
            FavoritesCompanion::insert(QStringLiteral("player"), QStringLiteral("p-2"), QStringLiteral("x"), 1));
        const qint64 b = dao.insertFavorite(
            FavoritesCompanion::insert(QStringLiteral("player"), QStringLiteral("p-2"), QStringLiteral("y"), 1));
        std::vector<qint64> tied;
        // Collects the order-1 ids in the order getAll gives them: the p-1 favourite, then a, then
        // b.
        for (const auto& f : dao.getAll())
            if (f.sortOrder == 1)
                tied.push_back(f.id);
        EXPECT_LT(numbered[1].id, a);
        EXPECT_LT(a, b);
        return std::make_pair(numbered, tied);
    });
    ASSERT_EQ(numbered.size(), 3u);
    EXPECT_EQ(numbered[0].sortOrder, 0);
    EXPECT_EQ(numbered[0].kind, QStringLiteral("phrase"));
    EXPECT_EQ(numbered[1].sortOrder, 1);
    EXPECT_EQ(numbered[2].sortOrder, 2);
    EXPECT_EQ(numbered[2].refKey, QStringLiteral("7"));
    ASSERT_EQ(tied.size(), 3u);
    EXPECT_TRUE(std::is_sorted(tied.begin(), tied.end()));

    const auto [byRef, again, otherKind, byId, left] = onWorker([](AppDatabase& d) {
        const auto& dao = d.favoriteDao;
        // Both "player" p-2 rows go at once, so this answers 2, and the repeat finds none.
        const int byRef = dao.deleteByRef(QStringLiteral("player"), QStringLiteral("p-2"));
        const int again = dao.deleteByRef(QStringLiteral("player"), QStringLiteral("p-2"));
        // A refKey alone does not match. "p-1" exists only as a "player" favourite, so a
        // "tournament" delete removes nothing.
        const int otherKind = dao.deleteByRef(QStringLiteral("tournament"), QStringLiteral("p-1"));
        // front() is the "phrase" favourite with order 0, removed here by id.
        const int byId = dao.deleteFavoriteById(dao.getAll().front().id);
        std::set<QString> left;
        for (const auto& f : dao.getAll())
            left.insert(f.kind + QLatin1Char(':') + f.refKey);
        return std::make_tuple(byRef, again, otherKind, byId, left);
    });
    EXPECT_EQ(byRef, 2);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(otherKind, 0);
    EXPECT_EQ(byId, 1);
    EXPECT_EQ(left, (std::set<QString> { "player:p-1", "diagram:7" }));
}

} // namespace
