/*
 * Tests editorStartState, which turns a Diagram row into the editor's start JSON, and
 * applyEditorResult, which applies the editor's JSON answer through the DiagramNotifier. The
 * fixture seeds one category with one diagram through the database's run. It waits until the
 * notifier lists that diagram, then reads the row back. stored() collects every row, category by
 * category, so each case can compare the whole table afterwards. Table-driven cases show which
 * answers update the edited row and which add a new one. They also show that malformed answers
 * throw EditorResultError and leave the rows as they were.
 */
#include "features/diagrams/presentation/diagram_editor_result.h"

#include "core/database/connection.h"
#include "features/diagrams/presentation/diagram_notifier.h"

#include "../feature_test_support.h"

using nlohmann::ordered_json;
using zq::DiagramNotifier;
using zq::db::AppDatabase;
using zq::db::Diagram;
using zq::test::result;

namespace {

class DiagramEditorResultTest : public zq::test::FeatureFixture {
protected:
    DiagramNotifier& notifier() { return registry.get<DiagramNotifier>(); }

    /// A category "Finales" with one seeded diagram, selected once loaded.
    Diagram seed()
    {
        // The category and the diagram are inserted in one database call; the pair of new ids
        // comes back out of it.
        const auto ids = result(database().run([](AppDatabase& d) {
            const qint64 category = d.diagramDao.insertCategory(
                zq::db::DiagramCategoriesCompanion::insert(QStringLiteral("Finales"), 0, std::optional<QString> {}));
            const qint64 diagram = d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(category,
                QStringLiteral("Lucena"), QStringLiteral("1K6/1P1k4/8/8/8/8/r7/2R5"), QStringLiteral("Pont"),
                QStringLiteral("[]"), QStringLiteral("[]"), true, QStringLiteral("lucena"), 0));
            return std::make_pair(category, diagram);
        }));
        // The notifier must list the seeded diagram before a result is applied, so the wait comes
        // before the row is read back. A failed wait is only an EXPECT, so the row is still
        // returned.
        EXPECT_TRUE(zq::test::waitUntil([&] { return notifier().state().diagrams.size() == 1; }));
        // The row is re-read by id so the test sees the stored defaults, such as sortOrder and
        // isModified, rather than the values given to insert.
        return *result(database().run(
            [diagramId = ids.second](AppDatabase& d) { return d.diagramDao.getDiagramById(diagramId); }));
    }
    std::vector<Diagram> stored()
    {
        // Rows come back category by category, in the order the dao lists them. Cases compare
        // titles in this order.
        return result(database().run([](AppDatabase& d) {
            std::vector<Diagram> out;
            for (const auto& c : d.diagramDao.getAllCategories())
                for (const auto& g : d.diagramDao.getDiagramsForCategory(c.id))
                    out.push_back(g);
            return out;
        }));
    }
};

TEST_F(DiagramEditorResultTest, StartStateListsTheRowInOrder)
{
    const Diagram row = seed();
    // dump of an ordered_json keeps insertion order, so the string also checks the key order, with
    // id first and orientation last.
    EXPECT_EQ(zq::editorStartState(row).dump(),
        R"({"id":)" + std::to_string(row.id)
            + R"(,"title":"Lucena","description":"Pont","fen":"1K6/1P1k4/8/8/8/8/r7/2R5","highlights":"[]","arrows":"[]","orientation":true})");
}

TEST_F(DiagramEditorResultTest, ResultsUpdateTheEditedRowOrAddANewOne)
{
    // editing decides whether the seeded row is passed as the diagram being edited. stored is the
    // value applyEditorResult must return. titlesAndFens lists the rows expected afterwards.
    struct Row {
        const char* name;
        bool editing;
        ordered_json result;
        bool stored;
        std::vector<std::pair<QString, QString>> titlesAndFens; // afterwards, in order
    };
    // From the cases: an empty answer with no edit adds a row titled "Sans titre" with an empty
    // fen. An id with an edit updates that row in place. An edit without an id adds a copy. An id
    // without an edit is ignored, and the answer adds a row.
    const Row rows[] = {
        { "new diagram with defaults", false, ordered_json::object(), true,
            { { "Lucena", "1K6/1P1k4/8/8/8/8/r7/2R5" }, { "Sans titre", "" } } },
        { "edit: only the title changes", true, { { "id", 1 }, { "title", "Пешечный эндшпиль" } }, true,
            { { "Пешечный эндшпиль", "1K6/1P1k4/8/8/8/8/r7/2R5" } } },
        { "save-extra of an edited diagram adds", true, { { "title", "Copie" }, { "fen", "8/8/8/8/8/8/8/8" } }, true,
            { { "Lucena", "1K6/1P1k4/8/8/8/8/r7/2R5" }, { "Copie", "8/8/8/8/8/8/8/8" } } },
        { "an id for a new diagram adds", false, { { "id", 7 }, { "title", "Neu" } }, true,
            { { "Lucena", "1K6/1P1k4/8/8/8/8/r7/2R5" }, { "Neu", "" } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each case empties both tables and resets the notifier, so seed starts from a fresh load
        // and earlier rows cannot show up in got.
        result(database().run([](AppDatabase& d) {
            d.connection().execute(QStringLiteral("DELETE FROM diagrams"));
            d.connection().execute(QStringLiteral("DELETE FROM diagram_categories"));
        }));
        registry.reset<DiagramNotifier>();
        const Diagram edited = seed();
        const bool accepted = zq::test::await(
            zq::applyEditorResult(notifier(), row.editing ? std::optional<Diagram>(edited) : std::nullopt, row.result));
        EXPECT_EQ(accepted, row.stored);
        std::vector<std::pair<QString, QString>> got;
        for (const auto& d : stored())
            got.emplace_back(d.title, d.fen);
        EXPECT_EQ(got, row.titlesAndFens);
        // Only an edit that carries an id updates in place. The updated row must keep fields the
        // answer left out, here description and sortOrder, and be flagged isModified.
        if (row.editing && row.result.contains("id")) {
            const Diagram after = stored().front();
            EXPECT_TRUE(after.isModified) << "a seeded row that was edited is marked";
            EXPECT_EQ(after.description, edited.description);
            EXPECT_EQ(after.sortOrder, edited.sortOrder);
        }
    }
}

TEST_F(DiagramEditorResultTest, WrongTypesAndAMissingCategoryStoreNothing)
{
    const Diagram edited = seed();
    const std::vector<Diagram> before = stored();
    // Each answer has one field of the wrong JSON type, or is not an object at all.
    const struct {
        const char* name;
        ordered_json result;
    } bad[] = {
        { "id as text", { { "id", "1" }, { "title", "x" } } },
        { "id as real", { { "id", 1.5 } } },
        { "title not a text", { { "title", 3 } } },
        { "orientation not a bool", { { "orientation", "white" } } },
        { "not an object", ordered_json::array() },
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(zq::test::await(zq::applyEditorResult(notifier(), edited, row.result)), zq::EditorResultError);
        // After each throw, the stored rows still equal the snapshot taken before the loop, so
        // nothing was written before the check failed.
        EXPECT_EQ(stored(), before);
    }
    // Deleting the only category leaves no selection. A new-diagram answer then returns false and
    // adds no row.
    zq::test::await(notifier().deleteCategory(edited.categoryId));
    ASSERT_FALSE(notifier().state().selectedCategoryId);
    EXPECT_FALSE(zq::test::await(zq::applyEditorResult(notifier(), std::nullopt, { { "title", "x" } })));
    EXPECT_TRUE(stored().empty());
}

} // namespace
