/*
 * Tests the library export and import against a real database in a temporary folder. The fixture
 * seeds phrase and diagram rows through the DAOs. It exports them through a service whose clock is
 * pinned, then reads the tables back to compare. Import tests build maps with file() and check
 * both the returned counts (phrases first, diagrams second) and the rows stored afterwards.
 * Decoding is tested apart from importing: decode only has to yield a JSON object, while
 * importData checks format, version and types. Every refused or failing import must leave the
 * tables exactly as they were.
 */
#include "features/library/data/library_transfer_service.h"

#include "core/database/connection.h"

#include "../../core/database/db_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nlohmann::ordered_json;
using zq::LibraryFormatError;
using zq::LibraryImportCounts;
using zq::LibraryTransferService;
using zq::LibraryTypeError;
using zq::db::AppDatabase;
using zq::test::await;
using zq::test::result;

namespace {

// Handed to the service by exported(), so the exportedAt text is the same on every run and can
// match the golden file byte for byte.
const QDateTime kExportTime(QDate(2026, 3, 5), QTime(9, 7, 3, 42));

/// One diagram row as the tests compare it.
struct StoredDiagram {
    // category holds "name#id" as storedDiagrams builds it, so two categories sharing a name stay
    // apart when rows are compared.
    QString category, title, description, fen, highlights, arrows;
    bool orientation;
    bool builtin;
    bool operator==(const StoredDiagram&) const = default;
};

// GoogleTest uses this overload to print a StoredDiagram in a failure message; only category,
// title and position are shown.
void PrintTo(const StoredDiagram& d, std::ostream* os)
{
    *os << d.category.toStdString() << "/" << d.title.toStdString() << "/" << d.fen.toStdString();
}

class LibraryTransferTest : public ::testing::Test {
protected:
    // Closes the database before the members are destroyed.
    ~LibraryTransferTest() override { result(db.close()); }

    // Each helper runs one DAO call inside db.run and hands back its outcome through result(), so
    // seeding happens on the database's own side before the test goes on.
    qint64 phraseCategory(const QString& name, qint64 sortOrder)
    {
        return result(db.run([=](AppDatabase& d) {
            return d.phraseDao.insertCategory(zq::db::CategoriesCompanion::insert(name, sortOrder));
        }));
    }
    void phrase(qint64 category, const QString& content, qint64 sortOrder)
    {
        result(db.run([=](AppDatabase& d) {
            d.phraseDao.insertPhrase(zq::db::PhrasesCompanion::insert(content, category, sortOrder));
        }));
    }
    qint64 diagramCategory(const QString& name, qint64 sortOrder)
    {
        return result(db.run([=](AppDatabase& d) {
            return d.diagramDao.insertCategory(
                zq::db::DiagramCategoriesCompanion::insert(name, sortOrder, std::optional<QString> {}));
        }));
    }
    // Without a builtinId the diagram counts as a user diagram; with one it counts as shipped,
    // which export leaves out and storedDiagrams reports as builtin. The description is always
    // "Étude" and the arrows always "[]".
    void diagram(qint64 category, const QString& title, const QString& fen, qint64 sortOrder,
        std::optional<QString> builtinId = std::nullopt, bool orientation = true,
        const QString& highlights = QStringLiteral("[]"))
    {
        result(db.run([=](AppDatabase& d) {
            d.diagramDao.insertDiagram(zq::db::DiagramsCompanion::insert(category, title, fen, QStringLiteral("Étude"),
                highlights, QStringLiteral("[]"), orientation, builtinId, sortOrder));
        }));
    }

    /// "category: phrase" for every stored phrase, in sort order.
    QStringList storedPhrases()
    {
        return result(db.run([](AppDatabase& d) {
            QStringList out;
            for (const auto& c : d.phraseDao.getAllCategories())
                for (const auto& p : d.phraseDao.getPhrasesForCategory(c.id))
                    out.append(c.name + QStringLiteral(": ") + p.content);
            return out;
        }));
    }
    // Lists phrase category names first, then diagram category names with a leading "#", so a
    // single list checks that neither table gained a row.
    QStringList storedCategoryNames()
    {
        return result(db.run([](AppDatabase& d) {
            QStringList out;
            for (const auto& c : d.phraseDao.getAllCategories())
                out.append(c.name);
            for (const auto& c : d.diagramDao.getAllCategories())
                out.append(QStringLiteral("#") + c.name);
            return out;
        }));
    }
    // Diagrams category by category and in each category's own order; builtin records only whether
    // a builtinId is present, not its value.
    std::vector<StoredDiagram> storedDiagrams()
    {
        return result(db.run([](AppDatabase& d) {
            std::vector<StoredDiagram> out;
            for (const auto& c : d.diagramDao.getAllCategories())
                for (const auto& g : d.diagramDao.getDiagramsForCategory(c.id))
                    out.push_back({ c.name + QLatin1Char('#') + QString::number(c.id), g.title, g.description, g.fen,
                        g.highlights, g.arrows, g.orientation, g.builtinId.has_value() });
            return out;
        }));
    }

    /// A small library: a phrase category with accents and Cyrillic (one of its texts on two lines), an
    /// empty one, a diagram category with a user diagram beside a shipped one, and one of shipped ones only.
    void seedMixedLibrary()
    {
        const qint64 openings = phraseCategory(QStringLiteral("Ouvertures"), 0);
        phrase(openings, QStringLiteral("Bonjour à tous !"), 0);
        phrase(openings, QStringLiteral("Привет, мир\nвторая строка"), 1);
        phraseCategory(QStringLiteral("Vide"), 1);
        const qint64 finals = diagramCategory(QStringLiteral("Finales"), 0);
        // Lucena and Philidor carry builtinIds, so they are shipped; only the second Finales
        // diagram is the user's. Its orientation is false and its highlights are non-empty, which
        // checks that both reach the export.
        diagram(
            finals, QStringLiteral("Lucena"), QStringLiteral("1K6/1P1k4/8/8/8/8/r7/2R5"), 0, QStringLiteral("lucena"));
        diagram(finals, QStringLiteral("Ma finale « écrasante »"), QStringLiteral("8/8/8/4k3/8/8/4K3/8"), 1,
            std::nullopt, false, QStringLiteral("[{\"square\":\"e4\",\"color\":\"green\"}]"));
        const qint64 shipped = diagramCategory(QStringLiteral("Classiques"), 1);
        diagram(shipped, QStringLiteral("Philidor"), QStringLiteral("8/8/8/8/8/8/8/8"), 0, QStringLiteral("philidor"));
    }

    ordered_json exported()
    {
        // The service reads the injected clock for exportedAt; import() below builds one without a
        // clock, since importing does not depend on it.
        LibraryTransferService service(db, [] { return kExportTime; });
        return await(service.buildExport());
    }
    LibraryImportCounts import(ordered_json map)
    {
        LibraryTransferService service(db);
        return await(service.importData(std::move(map)));
    }

    // Declared before db, so the folder exists when the database opens in it and is removed only
    // after the database is gone.
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
};

// Builds a map with a valid header around the given lists. exportedAt is "x": the merge tests
// import it without complaint, so its content is not checked on import.
ordered_json file(ordered_json phraseCategories, ordered_json diagramCategories = ordered_json::array())
{
    return ordered_json { { "format", "zelqorin-library" }, { "version", 1 }, { "exportedAt", "x" },
        { "phraseCategories", std::move(phraseCategories) }, { "diagramCategories", std::move(diagramCategories) } };
}

TEST_F(LibraryTransferTest, ExportMatchesTheGoldenFileAndLeavesOutShippedDiagramsAndEmptyCategories)
{
    seedMixedLibrary();
    // Export order, UTF-8 accents, the Cyrillic text with its newline, and the pinned time all
    // have to come out as in the golden file.
    const std::string text = LibraryTransferService::encode(exported());

    QFile golden(QStringLiteral(ZQ_TEST_DATA_DIR "/library/export.zelqorin"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    EXPECT_EQ(text, expected.toStdString());
    // The golden file has no byte order mark and no final newline, so encode must write neither.
    EXPECT_FALSE(expected.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(expected.endsWith('\n'));
    // Worked count: the two Ouvertures phrases plus the one user diagram in Finales make 3. Vide
    // is empty, Lucena and Philidor are shipped, and Classiques holds nothing else.
    EXPECT_EQ(LibraryTransferService::countItems(exported()), 3);
}

TEST_F(LibraryTransferTest, ALibraryOfShippedDiagramsAndEmptyCategoriesExportsNothing)
{
    phraseCategory(QStringLiteral("Vide"), 0);
    const qint64 shipped = diagramCategory(QStringLiteral("Classiques"), 0);
    diagram(shipped, QStringLiteral("Philidor"), QStringLiteral("8/8/8/8/8/8/8/8"), 0, QStringLiteral("philidor"));
    const ordered_json map = exported();
    // A category whose only diagrams are shipped is dropped as a whole, just like an empty phrase
    // category, so both lists come out empty.
    EXPECT_EQ(LibraryTransferService::countItems(map), 0);
    EXPECT_TRUE(map["phraseCategories"].empty());
    EXPECT_TRUE(map["diagramCategories"].empty());
}

// Import matches phrases by category name and exact text, and diagrams by title and position.
// Re-importing a fresh export must therefore add nothing and leave every row and its order as
// before.
TEST_F(LibraryTransferTest, ImportingTheOwnExportAddsNothing)
{
    seedMixedLibrary();
    const auto phrasesBefore = storedPhrases();
    const auto diagramsBefore = storedDiagrams();
    const ordered_json map = exported();
    // The map goes through encode and decode first, so the round trip through text is covered as
    // well as the merge.
    const auto decoded = LibraryTransferService::decode(QByteArray::fromStdString(LibraryTransferService::encode(map)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(import(*decoded), (LibraryImportCounts { 0, 0 }));
    EXPECT_EQ(storedPhrases(), phrasesBefore);
    EXPECT_EQ(storedDiagrams(), diagramsBefore);
}

// Each row gives a file, the counts it must report and every phrase stored afterwards. Matching is
// exact: case and trailing spaces make new names and texts. In the second row, "Bonjour " differs
// from the stored "Bonjour", so it joins the existing Ouvertures. The category "Ouvertures " is
// new and gets the next sort order, so it is listed last.
TEST_F(LibraryTransferTest, MergeRules)
{
    struct Row {
        const char* name;
        ordered_json map;
        LibraryImportCounts added;
        QStringList phrases; // all stored phrases afterwards
    };
    // The store holds "Ouvertures" (sort 0) with "Bonjour" before each row.
    const Row rows[] = {
        { "case variant of a name is a new category",
            file({ { { "category", "ouvertures" }, { "phrases", { "Bonjour" } } } }), { 1, 0 },
            { "Ouvertures: Bonjour", "ouvertures: Bonjour" } },
        { "a trailing space makes another name and another text",
            file({ { { "category", "Ouvertures " }, { "phrases", { "Bonjour " } } },
                { { "category", "Ouvertures" }, { "phrases", { "Bonjour " } } } }),
            { 2, 0 }, { "Ouvertures: Bonjour", "Ouvertures: Bonjour ", "Ouvertures : Bonjour " } },
        { "a text repeated in the file and one already stored add once",
            file({ { { "category", "Ouvertures" }, { "phrases", { "Bonjour", "Salut", "Salut" } } } }), { 1, 0 },
            { "Ouvertures: Bonjour", "Ouvertures: Salut" } },
        { "two elements of one new name merge into one category",
            file({ { { "category", "Финалы" }, { "phrases", { "Ладья" } } },
                { { "category", "Финалы" }, { "phrases", { "Ладья", "Пешка" } } } }),
            { 2, 0 }, { "Ouvertures: Bonjour", "Финалы: Ладья", "Финалы: Пешка" } },
        { "an empty text is a phrase", file({ { { "category", "Ouvertures" }, { "phrases", { "" } } } }), { 1, 0 },
            { "Ouvertures: Bonjour", "Ouvertures: " } },
        { "missing and null lists import nothing",
            ordered_json { { "format", "zelqorin-library" }, { "version", 1 }, { "diagramCategories", nullptr } },
            { 0, 0 }, { "Ouvertures: Bonjour" } },
    };
    // Every row starts from the same store. Phrases are deleted before the categories they refer
    // to, then Ouvertures with Bonjour is stored again. The diagram tables are left alone because
    // no row carries diagrams.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        result(db.run([](AppDatabase& d) {
            d.connection().execute(QStringLiteral("DELETE FROM phrases"));
            d.connection().execute(QStringLiteral("DELETE FROM categories"));
        }));
        phrase(phraseCategory(QStringLiteral("Ouvertures"), 0), QStringLiteral("Bonjour"), 0);
        EXPECT_EQ(import(row.map), row.added);
        EXPECT_EQ(storedPhrases(), row.phrases);
    }
}

// Worked numbers: Salut gets 8, one past Bonjour's 7. The new category Nouvelle gets 5, one past
// Ouvertures' 4. Its first phrase Un starts at 0. The new diagram category Autres gets 3, one past
// Finales' 2. So a new row follows the highest existing order, not the row count.
TEST_F(LibraryTransferTest, NewRowsTakeTheNextSortOrders)
{
    const qint64 openings = phraseCategory(QStringLiteral("Ouvertures"), 4);
    phrase(openings, QStringLiteral("Bonjour"), 7);
    diagramCategory(QStringLiteral("Finales"), 2);
    import(file({ { { "category", "Ouvertures" },
                      { "phrases",
                          { "Salut" } } },
                    { { "category", "Nouvelle" },
                        { "phrases",
                            { "Un" } } } },
        { { { "category", "Autres" },
            { "diagrams",
                { { { "title", "A" },
                    { "fen",
                        "8/8/8/8/8/8/8/8" } } } } } }));
    // Names and texts share one map, which works only because no category name here equals a
    // phrase text.
    const auto orders = result(db.run([](AppDatabase& d) {
        std::map<QString, qint64> out;
        for (const auto& c : d.phraseDao.getAllCategories()) {
            out[c.name] = c.sortOrder;
            for (const auto& p : d.phraseDao.getPhrasesForCategory(c.id))
                out[p.content] = p.sortOrder;
        }
        for (const auto& c : d.diagramDao.getAllCategories())
            out[QStringLiteral("#") + c.name] = c.sortOrder;
        return out;
    }));
    EXPECT_EQ(orders.at(QStringLiteral("Salut")), 8);
    EXPECT_EQ(orders.at(QStringLiteral("Nouvelle")), 5);
    EXPECT_EQ(orders.at(QStringLiteral("Un")), 0);
    EXPECT_EQ(orders.at(QStringLiteral("#Autres")), 3);
}

TEST_F(LibraryTransferTest, DiagramMergeRules)
{
    // Two diagram categories share the name Finales. The expected rows all carry the first one's
    // id, so an import into a duplicated name goes to the first of them.
    const qint64 first = diagramCategory(QStringLiteral("Finales"), 0);
    const qint64 second = diagramCategory(QStringLiteral("Finales"), 1);
    diagram(first, QStringLiteral("Lucena"), QStringLiteral("1K6/1P1k4/8/8/8/8/r7/2R5"), 0, QStringLiteral("lucena"));
    // Lucena is skipped because a stored diagram already has its title and position, even though
    // that one is shipped. Pont shares the position under another title, so it is added with an
    // empty description, "[]" for highlights and arrows, and orientation true. Noirs shows that a
    // null highlights value also becomes "[]".
    const auto added = import(file(ordered_json::array(),
        { { { "category", "Finales" },
            { "diagrams",
                { // same title and position as a shipped diagram: skipped
                    { { "title", "Lucena" }, { "fen", "1K6/1P1k4/8/8/8/8/r7/2R5" } },
                    // same position, another title: added, with every default
                    { { "title", "Pont" }, { "fen", "1K6/1P1k4/8/8/8/8/r7/2R5" } },
                    { { "title", "Noirs" }, { "fen", "8/8/8/8/8/8/8/8" }, { "description", "Ça" },
                        { "highlights", nullptr }, { "arrows", "[{\"from\":\"a1\"}]" },
                        { "orientation", false } } } } } }));
    EXPECT_EQ(added, (LibraryImportCounts { 0, 2 }));
    const QString firstName = QStringLiteral("Finales#") + QString::number(first);
    const std::vector<StoredDiagram> expected {
        { firstName, "Lucena", "Étude", "1K6/1P1k4/8/8/8/8/r7/2R5", "[]", "[]", true, true },
        { firstName, "Pont", "", "1K6/1P1k4/8/8/8/8/r7/2R5", "[]", "[]", true, false },
        { firstName, "Noirs", "Ça", "8/8/8/8/8/8/8/8", "[]", "[{\"from\":\"a1\"}]", false, false },
    };
    EXPECT_EQ(storedDiagrams(), expected);
    // Confirms the two categories really are distinct rows, so the "#id" in the expected names
    // proves which one received the import.
    EXPECT_NE(first, second);
}

// Every text here decodes to an object; importData then refuses it. Header problems (format, or a
// version that is not the integer 1) raise LibraryFormatError, and any shape or type problem
// raises LibraryTypeError. The store must stay unchanged in every case, including when valid
// categories come before the bad element.
TEST_F(LibraryTransferTest, ABadFileStoresNothing)
{
    struct Row {
        const char* name;
        std::string text;
        bool formatError; // else a type error
    };
    // Valid phrases placed before a bad diagram element; since they are never stored, the whole
    // file is checked before anything is written.
    const std::string phrases = R"("phraseCategories": [{"category": "Neue", "phrases": ["eins", "zwei"]}])";
    const Row rows[] = {
        { "another version", R"({"format": "zelqorin-library", "version": 2})", true },
        { "version as text", R"({"format": "zelqorin-library", "version": "1"})", true },
        { "version as real", R"({"format": "zelqorin-library", "version": 1.0})", true },
        { "version missing", R"({"format": "zelqorin-library"})", true },
        { "another format", R"({"format": "other", "version": 1})", true },
        { "format missing", R"({"version": 1})", true },
        { "categories not a list", R"({"format": "zelqorin-library", "version": 1, "phraseCategories": {}})", false },
        { "a phrase that is a number after good ones",
            R"({"format": "zelqorin-library", "version": 1, )" + phrases
                + R"(, "diagramCategories": [{"category": "X", "diagrams": []}, {"category": "Y", "diagrams": [{"title": "t", "fen": 3}]}]})",
            false },
        { "a wrong type deep in",
            R"({"format": "zelqorin-library", "version": 1, )" + phrases
                + R"(, "diagramCategories": [{"category": "X", "diagrams": [{"title": "t", "fen": "8/8", "orientation": "yes"}]}]})",
            false },
        { "phrases missing", R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [{"category": "A"}]})",
            false },
        { "a category name that is not a text",
            R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [{"category": 1, "phrases": []}]})",
            false },
        { "an element that is not an object",
            R"({"format": "zelqorin-library", "version": 1, "phraseCategories": ["A"]})", false },
        { "a fen longer than a diagram may store",
            R"({"format": "zelqorin-library", "version": 1, "diagramCategories": [{"category": "X", "diagrams": [{"title": "t", "fen": "8/8/8/8/8/8/8/8 w - - 0 1 )"
                + std::string(300, 'x') + R"("}]}]})",
            false },
    };
    phrase(phraseCategory(QStringLiteral("Ouvertures"), 0), QStringLiteral("Bonjour"), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // decode only checks that the text is a JSON object, so every row here must get past it
        // and fail in importData.
        const auto map = LibraryTransferService::decode(QByteArray::fromStdString(row.text));
        ASSERT_TRUE(map);
        LibraryTransferService service(db);
        try {
            await(service.importData(*map));
            ADD_FAILURE() << "accepted";
        } catch (const LibraryFormatError&) {
            EXPECT_TRUE(row.formatError);
        } catch (const LibraryTypeError&) {
            EXPECT_FALSE(row.formatError);
        }
        // Checked after each row as well, so a partial write by an earlier row would show up in
        // the next one too.
        EXPECT_EQ(storedCategoryNames(), QStringList { QStringLiteral("Ouvertures") });
        EXPECT_EQ(storedPhrases(), QStringList { QStringLiteral("Ouvertures: Bonjour") });
    }
}

// decode returns an empty result for anything that is not a JSON object: no text, broken or
// truncated JSON, a top-level list or string, invalid UTF-8, or nesting deeper than the limit. The
// limit counts the outer object, so one object plus 64 lists is one level too many.
TEST_F(LibraryTransferTest, TextsThatAreNoJsonObjectDoNotDecode)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        { "empty", QByteArray() },
        { "not JSON", QByteArray("zelqorin-library") },
        { "truncated", QByteArray(R"({"format": "zelqorin-library", "version": 1, "phraseCat)") },
        { "a list", QByteArray(R"([{"format": "zelqorin-library"}])") },
        { "a text", QByteArray(R"("zelqorin-library")") },
        { "not UTF-8", QByteArray("{\"format\": \"zelqorin-library\xff\xfe\", \"version\": 1}") },
        { "deeply nested", QByteArray(100000, '[') },
        { "a megabyte of closed nested lists in an object",
            "{\"x\": " + QByteArray(500000, '[') + QByteArray(500000, ']') + "}" },
        { "one level deeper than allowed", "{\"x\": " + QByteArray(64, '[') + QByteArray(64, ']') + "}" },
    };
    // A megabyte of balanced brackets must also be refused, which shows the depth check rejects
    // such input rather than running out of stack.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(LibraryTransferService::decode(row.bytes));
    }
}

// The limit is on depth, not on the number of containers: the outer object plus 63 lists is
// exactly 64 levels and decodes. Brackets inside strings, including after an escaped quote, are
// not counted.
TEST_F(LibraryTransferTest, NestingUpToTheLimitDecodes)
{
    // Over two hundred lists and objects, none more than four deep: the depth falls again at each closing bracket.
    QByteArray hundredCategories = R"({"format": "zelqorin-library", "version": 1, "phraseCategories": [)";
    // Each category adds an object and a phrases list, then closes both, so the depth never passes
    // four.
    for (int i = 0; i < 100; ++i)
        hundredCategories
            += (i ? ", " : "") + QByteArray(R"({"category": "C)") + QByteArray::number(i) + R"(", "phrases": ["p"]})";
    hundredCategories += "]}";
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        { "64 levels", "{\"x\": " + QByteArray(63, '[') + QByteArray(63, ']') + "}" },
        { "brackets inside texts do not count",
            "{\"x\": \"" + QByteArray(100, '[') + "\\\"" + QByteArray(100, '{') + "\"}" },
        { "a hundred categories side by side", hundredCategories },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(LibraryTransferService::decode(row.bytes));
    }
}

TEST_F(LibraryTransferTest, AFailingInsertRollsTheWholeImportBack)
{
    phrase(phraseCategory(QStringLiteral("Ouvertures"), 0), QStringLiteral("Bonjour"), 0);
    // The trigger aborts only the insert of a diagram titled "boom". This happens after the Neue
    // category, its phrase and the diagram "ok" have already been inserted in the same import.
    result(db.run([](AppDatabase& d) {
        d.connection().execute(QStringLiteral("CREATE TRIGGER fail_import BEFORE INSERT ON diagrams "
                                              "WHEN NEW.title = 'boom' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));
    // The fen "8/8" passes validation, so the failure comes from the database rather than from the
    // type checks.
    const ordered_json map = file({ { { "category", "Neue" }, { "phrases", { "eins" } } } },
        { { { "category", "X" },
            { "diagrams",
                { { { "title", "ok" }, { "fen", "8/8/8/8/8/8/8/8" } },
                    { { "title", "boom" }, { "fen", "8/8" } } } } } });
    LibraryTransferService service(db);
    // Whatever the error type, the import must run as one transaction: the earlier inserts are
    // rolled back with it.
    EXPECT_THROW(await(service.importData(map)), std::exception);
    EXPECT_EQ(storedCategoryNames(), QStringList { QStringLiteral("Ouvertures") });
    EXPECT_TRUE(storedDiagrams().empty());
}

// suggestedFileName pads month and day to two digits. withExtension appends ".zelqorin" unless the
// name already ends with it, in any letter case. A different extension such as ".json" is kept,
// and the new one goes after it.
TEST(LibraryTransferNames, SuggestedNameAndExtension)
{
    EXPECT_EQ(LibraryTransferService::suggestedFileName(QDate(2026, 3, 5)),
        QStringLiteral("bibliotheque-2026-03-05.zelqorin"));
    EXPECT_EQ(LibraryTransferService::suggestedFileName(QDate(2026, 11, 25)),
        QStringLiteral("bibliotheque-2026-11-25.zelqorin"));
    const struct {
        const char* chosen;
        const char* written;
    } rows[] = {
        { "/tmp/lib", "/tmp/lib.zelqorin" },
        { "/tmp/lib.zelqorin", "/tmp/lib.zelqorin" },
        { "/tmp/lib.ZELQORIN", "/tmp/lib.ZELQORIN" },
        { "/tmp/lib.json", "/tmp/lib.json.zelqorin" },
        { "/tmp/библиотека", "/tmp/библиотека.zelqorin" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(LibraryTransferService::withExtension(QString::fromUtf8(row.chosen)), QString::fromUtf8(row.written))
            << row.chosen;
    // exportedAtText pads the year to four digits and the milliseconds to three, and adds no time
    // zone.
    EXPECT_EQ(LibraryTransferService::exportedAtText(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5, 6))),
        QStringLiteral("0987-01-02T03:04:05.006"));
}

} // namespace
