/*
 * Drives the diagram seed service over manifest and card files written to a temporary folder. It
 * checks how the service picks localized names, truncates sort orders, rewrites annotations and
 * handles missing or broken files. It also checks what the service logs, that it skips a library
 * that already has categories, and that it rolls back on a store error. _manifest.json lists
 * categories by slug, and each slug's cards are read from <slug>.json beside it. Results are read
 * back through a repository on the same database, and a log capture records the service's
 * messages.
 */
#include "features/diagrams/data/diagram_seed_service.h"

#include "core/database/connection.h"
#include "features/diagrams/data/diagram_repository_impl.h"

#include "../../core/database/db_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zq::DiagramRepositoryImpl;
using zq::DiagramSeedService;
using zq::db::AppDatabase;
using zq::db::Diagram;
using zq::db::DiagramCategory;
using zq::test::await;
using zq::test::result;

namespace {

// Every card here uses this FEN, and the stored fen must equal it unchanged.
const char* kFen = "8/8/8/4k3/8/8/8/4K3 w - - 0 1";

/// A folder of manifest and card files written by the test.
class SeedFixture : public ::testing::Test {
protected:
    ~SeedFixture() override { result(db.close()); }

    QString root() const { return assets.path() + QLatin1Char('/'); }
    // A failed ASSERT returns from this helper only, so the test carries on and fails later on the
    // missing file.
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(QDir(assets.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Each call builds a new service on the shared database, so a repeated call tests the
    // emptiness check rather than state kept in a service.
    void seed(const QString& lang = QStringLiteral("en"))
    {
        DiagramSeedService service(db, root());
        await(service.seedIfEmpty(lang));
    }
    std::vector<DiagramCategory> categories() { return await(repo.getAllCategories()); }
    std::vector<Diagram> diagrams(qint64 categoryId) { return await(repo.getDiagramsForCategory(categoryId)); }
    // Counts diagrams across all categories with raw SQL. The scalar arrives as a variant, and its
    // qint64 alternative is taken.
    int diagramCount()
    {
        return static_cast<int>(result(db.run([](AppDatabase& d) {
            return std::get<qint64>(d.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM diagrams")));
        })));
    }

    QTemporaryDir assets;
    zq::test::TempSupportFolder folder;
    AppDatabase db { folder.path() };
    DiagramRepositoryImpl repo { db };
};

// Names, titles and descriptions are looked up in the requested language, then in French, then in
// their fallback. The fallback is the manifest's name, the card's id, or an empty description. The
// plain card's names is an array rather than an object, so it is treated as absent.
TEST_F(SeedFixture, NamesTitlesAndDescriptionsFallBackToFrenchThenTheirDefault)
{
    write(QStringLiteral("_manifest.json"), R"([
        {"slug": "both", "name": "Nom", "names": {"fr": "Les deux", "en": "Both"}},
        {"slug": "french", "name": "Nom", "names": {"fr": "Français", "de": "Deutsch"}},
        {"slug": "plain", "name": "Seulement le nom"}
    ])");
    write(QStringLiteral("both.json"), QByteArray(R"([{"id": "card_a", "fen": ")") + kFen + R"(",
        "names": {"fr": "Titre", "en": "Title"}, "descriptions": {"fr": "Texte", "en": "Text"}}])");
    write(QStringLiteral("french.json"), QByteArray(R"([{"id": "card_b", "fen": ")") + kFen + R"(",
        "names": {"fr": "Titre français"}, "descriptions": {"fr": "Texte français"}}])");
    write(QStringLiteral("plain.json"), QByteArray(R"([{"id": "card_c", "fen": ")") + kFen + R"(",
        "names": ["not", "an", "object"]}])");

    seed(QStringLiteral("en"));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 3u);
    struct Row {
        const char* name;
        QString category;
        QString title;
        QString description;
    };
    // Rows match stored by index: all three categories share sort order 0 and come back in
    // manifest order.
    const Row rows[] = {
        { "the language", QStringLiteral("Both"), QStringLiteral("Title"), QStringLiteral("Text") },
        { "French", QStringLiteral("Français"), QStringLiteral("Titre français"), QStringLiteral("Texte français") },
        { "neither", QStringLiteral("Seulement le nom"), QStringLiteral("card_c"), QString() },
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(stored[i].name, rows[i].category);
        const auto cards = diagrams(stored[i].id);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].title, rows[i].title);
        EXPECT_EQ(cards[0].description, rows[i].description);
        EXPECT_EQ(cards[0].fen, QString::fromLatin1(kFen));
    }
    // The slug becomes the category's builtin key, and the card id becomes the diagram's builtin
    // id.
    EXPECT_EQ(stored[0].builtinKey, QStringLiteral("both"));
    EXPECT_EQ(diagrams(stored[0].id)[0].builtinId, QStringLiteral("card_a"));
}

// A fractional sortOrder is truncated (2.9 to 2), and a missing or null one becomes 0. A and D
// then tie at 2, so the check compares by name through a map. The three cards in a.json share the
// id x, and all are stored, numbered 0, 1, 2. Categories without a card file are still created.
TEST_F(SeedFixture, SortOrdersAreTruncatedAndCardsNumberedFromZero)
{
    write(QStringLiteral("_manifest.json"), R"([
        {"slug": "a", "name": "A", "sortOrder": 2.9},
        {"slug": "b", "name": "B"},
        {"slug": "c", "name": "C", "sortOrder": null},
        {"slug": "d", "name": "D", "sortOrder": 2}
    ])");
    const QByteArray card = QByteArray(R"({"id": "x", "fen": ")") + kFen + R"("})";
    write(QStringLiteral("a.json"), "[" + card + "," + card + "," + card + "]");

    seed();

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 4u);
    std::map<QString, qint64> orders;
    for (const auto& c : stored)
        orders[c.name] = c.sortOrder;
    EXPECT_EQ(orders,
        (std::map<QString, qint64> { { QStringLiteral("A"), 2 }, { QStringLiteral("B"), 0 }, { QStringLiteral("C"), 0 },
            { QStringLiteral("D"), 2 } }));
    std::vector<qint64> cardOrders;
    for (const auto& c : stored)
        if (c.name == QStringLiteral("A"))
            for (const auto& d : diagrams(c.id))
                cardOrders.push_back(d.sortOrder);
    EXPECT_EQ(cardOrders, (std::vector<qint64> { 0, 1, 2 }));
}

// Annotations are rewritten compactly with a fixed key order. Every highlight keeps only its
// square and gets the color green, whatever it had. Arrows keep from, to and color but lose width.
// A card without annotations gets "[]" and orientation true.
TEST_F(SeedFixture, AnnotationsAreWrittenAnewInCompactForm)
{
    write(QStringLiteral("_manifest.json"), R"([{"slug": "a", "name": "A"}])");
    write(QStringLiteral("a.json"),
        QByteArray(R"([
        {"id": "one", "fen": ")")
            + kFen + R"(", "orientation": false,
         "highlights": [ {"color": "purple", "square": "e4", "note": "dropped"}, {"square": "d5", "color": "Red"} ],
         "arrows": [ {"from": "e2", "to": "e4", "color": "blue", "width": 3} ]},
        {"id": "two", "fen": ")"
            + kFen + R"("}
    ])");

    seed();

    const auto cards = diagrams(categories().front().id);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(
        cards[0].highlights, QStringLiteral(R"([{"square":"e4","color":"green"},{"square":"d5","color":"green"}])"));
    EXPECT_EQ(cards[0].arrows, QStringLiteral(R"([{"from":"e2","to":"e4","color":"blue"}])"));
    EXPECT_FALSE(cards[0].orientation);
    EXPECT_FALSE(cards[0].isModified);
    EXPECT_EQ(cards[1].highlights, QStringLiteral("[]"));
    EXPECT_EQ(cards[1].arrows, QStringLiteral("[]"));
    EXPECT_TRUE(cards[1].orientation);
}

// A missing card file and a file with a card lacking its fen both leave their category created but
// empty. The valid "ok" card in nofen.json is dropped with the broken one. After the opening
// total, each category logs its count, preceded by an error line when its file failed.
TEST_F(SeedFixture, ABadCardFileEmptiesOnlyItsCategory)
{
    write(QStringLiteral("_manifest.json"), R"([
        {"slug": "missing", "name": "Manquant"},
        {"slug": "nofen", "name": "Sans FEN"},
        {"slug": "good", "name": "Bon"}
    ])");
    write(QStringLiteral("nofen.json"), QByteArray(R"([{"id": "ok", "fen": ")") + kFen + R"("}, {"id": "broken"}])");
    write(QStringLiteral("good.json"), QByteArray(R"([{"id": "ok", "fen": ")") + kFen + R"("}])");
    zq::test::LogCapture log;

    seed();

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_TRUE(diagrams(stored[0].id).empty());
    EXPECT_TRUE(diagrams(stored[1].id).empty());
    EXPECT_EQ(diagrams(stored[2].id).size(), 1u);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[DiagramSeed] Seeding 3 categories…"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[DiagramSeed] Error loading missing.json: ")));
    EXPECT_EQ(lines[2], QStringLiteral("[DiagramSeed] Imported 0 cards for \"Manquant\""));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("[DiagramSeed] Error loading nofen.json: ")));
    EXPECT_EQ(lines[4], QStringLiteral("[DiagramSeed] Imported 0 cards for \"Sans FEN\""));
    EXPECT_EQ(lines[5], QStringLiteral("[DiagramSeed] Imported 1 cards for \"Bon\""));
}

// Each row replaces the manifest or leaves it absent. A single flawed element rejects the whole
// manifest, so no category is created even when the first element is valid. An invalid manifest
// logs its reason and then the empty-manifest line, while "[]" logs only the latter.
TEST_F(SeedFixture, ABadManifestSeedsNothingAndTheNextRunRetries)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> manifest;
    };
    const Row rows[] = {
        { "missing", std::nullopt },
        { "not JSON", QByteArray("[{\"slug\": ") },
        { "an object", QByteArray(R"({"slug": "a", "name": "A"})") },
        { "an element that is no object", QByteArray(R"([{"slug": "a", "name": "A"}, "b"])") },
        { "a slug that is no text", QByteArray(R"([{"slug": 3, "name": "A"}])") },
        { "no name", QByteArray(R"([{"slug": "a"}])") },
        { "a sort order that is no number", QByteArray(R"([{"slug": "a", "name": "A", "sortOrder": "1"}])") },
        { "an empty array", QByteArray("[]") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(root() + QStringLiteral("_manifest.json"));
        if (row.manifest)
            write(QStringLiteral("_manifest.json"), *row.manifest);
        zq::test::LogCapture log;

        seed();

        EXPECT_TRUE(categories().empty());
        const QStringList lines = log.lines();
        const bool empty = row.manifest == QByteArray("[]");
        ASSERT_EQ(lines.size(), empty ? 1 : 2);
        if (!empty) {
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[DiagramSeed] Manifest not found or invalid: ")));
        }
        EXPECT_EQ(lines.back(), QStringLiteral("[DiagramSeed] Empty manifest — nothing to seed."));
    }

    // The failed runs left the library empty, so this run with a valid manifest seeds.
    write(QStringLiteral("_manifest.json"), R"([{"slug": "a", "name": "A"}])");
    seed();
    EXPECT_EQ(categories().size(), 1u);
}

// One user-made category is enough to skip seeding entirely, without any log line.
TEST_F(SeedFixture, ALibraryWithAnyCategoryIsNotSeeded)
{
    write(QStringLiteral("_manifest.json"), R"([{"slug": "a", "name": "A"}])");
    write(QStringLiteral("a.json"), QByteArray(R"([{"id": "ok", "fen": ")") + kFen + R"("}])");
    await(repo.addCategory(QStringLiteral("Mes positions")));
    zq::test::LogCapture log;

    seed();

    EXPECT_EQ(categories().size(), 1u);
    EXPECT_EQ(diagramCount(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

// The second seed() finds categories and adds nothing. Once every category is deleted, seeding
// runs again. b has no card file, so one diagram exists after each seeding.
TEST_F(SeedFixture, ASecondRunAddsNothingAndDeletingEveryCategorySeedsAgain)
{
    write(QStringLiteral("_manifest.json"), R"([{"slug": "a", "name": "A"}, {"slug": "b", "name": "B"}])");
    write(QStringLiteral("a.json"), QByteArray(R"([{"id": "ok", "fen": ")") + kFen + R"("}])");
    seed();
    seed();
    EXPECT_EQ(categories().size(), 2u);
    EXPECT_EQ(diagramCount(), 1);

    for (const auto& c : categories())
        await(repo.deleteCategory(c.id));
    seed();
    EXPECT_EQ(categories().size(), 2u);
    EXPECT_EQ(diagramCount(), 1);
}

// The trigger refuses only b's card, which comes after a and its card in the manifest. Both are
// gone afterwards, so the error undid the whole seeding and surfaced as an exception from await.
TEST_F(SeedFixture, AStoreErrorRollsTheWholeSeedingBack)
{
    write(QStringLiteral("_manifest.json"), R"([{"slug": "a", "name": "A"}, {"slug": "b", "name": "B"}])");
    write(QStringLiteral("a.json"), QByteArray(R"([{"id": "ok", "fen": ")") + kFen + R"("}])");
    write(QStringLiteral("b.json"), QByteArray(R"([{"id": "refused", "fen": ")") + kFen + R"("}])");
    result(db.run([](AppDatabase& d) {
        d.connection().execute(
            QStringLiteral("CREATE TRIGGER full_disk BEFORE INSERT ON diagrams "
                           "WHEN NEW.builtin_id = 'refused' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }));

    DiagramSeedService service(db, root());
    EXPECT_THROW(await(service.seedIfEmpty(QStringLiteral("fr"))), std::exception);

    EXPECT_TRUE(categories().empty());
    EXPECT_EQ(diagramCount(), 0);
}

// Built without a root, the service reads its shipped assets. In Russian they give five categories
// and 42 cards, and no log line may report an error.
TEST_F(SeedFixture, TheShippedCardsAllRead)
{
    DiagramSeedService service(db);
    zq::test::LogCapture log;
    await(service.seedIfEmpty(QStringLiteral("ru")));

    const auto stored = categories();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].name, QStringLiteral("Матовые конструкции"));
    EXPECT_EQ(diagramCount(), 42);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("Error"))) << line.toStdString();
}

} // namespace
