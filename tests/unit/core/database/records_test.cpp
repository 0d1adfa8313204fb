/*
 * Tests how row records and companion forms behave, both against a live database and against
 * hand-built SqlRow objects. A companion holds one slot per column, and each slot is absent, NULL
 * or a value. The fixture tests follow those slot states through insert, upsert, partial update
 * and whole-row replace, and check that required columns are caught before any statement runs. The
 * `Records` tests need no query: they map rows into records and check prefixed lookup, type
 * conversion, text form, equality, hashing and copyWith. Fixture work runs inside onWorker or
 * db.run lambdas, and results are read back inside the same lambda.
 */
#include "db_test_support.h"

#include "core/database/invalid_data_error.h"

#include <gtest/gtest.h>

using namespace zq::db;
using zq::test::result;

namespace {

class RecordsTest : public zq::test::DatabaseTest {
protected:
    // Fills playerId and the three name columns so that a players insert passes the
    // required-column check; every other slot stays absent, so column defaults apply.
    static PlayersCompanion player(const char* id)
    {
        return PlayersCompanion { .playerId = id, .lastName = "Last", .firstName = "First", .fullName = "First Last" };
    }
};

TEST_F(RecordsTest, NullableSlotIsAbsentNullOrValueOnInsertAndUpdate)
{
    // Each case pairs the deathYear slot used on insert with the slot used on the upsert, plus the
    // year read back. A default-constructed Value is absent, so the first case yields NULL from
    // the column itself.
    struct Case {
        const char* name;
        Value<std::optional<qint64>> insertSlot;
        Value<std::optional<qint64>> updateSlot;
        std::optional<qint64> expected;
    } cases[] = {
        { "absent on insert is NULL", {}, {}, std::nullopt },
        { "value on insert", std::optional<qint64>(1990), {}, 1990 },
        { "absent on update keeps the year", std::optional<qint64>(1990), Value<std::optional<qint64>>::absent(),
            1990 },
        { "NULL on update clears the year", std::optional<qint64>(1990), std::optional<qint64>(std::nullopt),
            std::nullopt },
        { "value on update replaces it", std::optional<qint64>(1990), std::optional<qint64>(2001), 2001 },
    };
    for (const auto& c : cases) {
        const auto stored = onWorker([&c](AppDatabase& d) {
            // Each case starts with no row for p1; otherwise the insert would clash with the row
            // left by the previous case.
            d.players.deleteRows();
            auto insert = player("p1");
            insert.deathYear = c.insertSlot;
            d.players.insert(insert);
            auto update = player("p1");
            update.deathYear = c.updateSlot;
            // The same playerId clashes with the row just inserted, so this takes the update path
            // on that conflict target. An absent slot leaves the stored year alone, while an
            // explicit nullopt writes NULL.
            d.players.insertOnConflictUpdate(update, { &d.players.playerId });
            return d.players.selectOne(d.players.playerId, QStringLiteral("p1"))->deathYear;
        });
        // The case name is streamed so a failure says which slot combination broke.
        EXPECT_EQ(stored, c.expected) << c.name;
    }
}

TEST_F(RecordsTest, PartialUpdateChangesOnlyPresentSlots)
{
    // The row is captured before the update so createdAt can be compared; the store sets it on
    // insert.
    const auto [before, after] = onWorker([](AppDatabase& d) {
        const qint64 id = d.phrases.insert(PhrasesCompanion::insert(QStringLiteral("old"), 4, 3));
        auto before = *d.phrases.selectOne(d.phrases.id, id);
        // Only content is present in the form; updateWhere returns the number of rows changed,
        // here 1 for the single matching id.
        EXPECT_EQ(d.phrases.updateWhere(PhrasesCompanion { .content = "new" }, d.phrases.id, id), 1);
        return std::make_pair(before, *d.phrases.selectOne(d.phrases.id, id));
    });
    EXPECT_EQ(after.content, QStringLiteral("new"));
    EXPECT_EQ(after.categoryId, 4);
    EXPECT_EQ(after.sortOrder, 3);
    // An unchanged createdAt shows that absent slots are not rewritten with their column defaults
    // on update.
    EXPECT_EQ(after.createdAt, before.createdAt);
}

TEST_F(RecordsTest, InsertFormLeavesDefaultsToTheStore)
{
    // Read before the insert, so the store-assigned createdAt must lie between this value and the
    // clock read after the insert.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto favorite = onWorker([](AppDatabase& d) {
        // The insert form fills only the three required fields; id, sortOrder and createdAt come
        // from the column definitions.
        const qint64 id = d.favorites.insert(
            FavoritesCompanion::insert(QStringLiteral("message"), QStringLiteral("Hi"), QStringLiteral("Hi")));
        return *d.favorites.selectOne(d.favorites.id, id);
    });
    EXPECT_GT(favorite.id, 0);
    EXPECT_EQ(favorite.sortOrder, 0);
    EXPECT_GE(favorite.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(favorite.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
}

TEST_F(RecordsTest, MissingRequiredColumnsFailBeforeAnyStatement)
{
    // The insert lacks lastName and fullName; errorOf returns the failed future's error text.
    const auto error = zq::test::errorOf(
        db.run([](AppDatabase& d) { d.players.insert(PlayersCompanion { .playerId = "p1", .firstName = "First" }); }));
    const auto last = error.find("lastName: is required but missing");
    const auto full = error.find("fullName: is required but missing");
    ASSERT_NE(last, std::string::npos) << error;
    ASSERT_NE(full, std::string::npos) << error;
    // Missing columns are reported in declared column order, and last_name precedes full_name in
    // the players table.
    EXPECT_LT(last, full);
    // firstName was given, so it must not appear as an indented entry in the error list.
    EXPECT_EQ(error.find("\n  firstName"), std::string::npos) << error;
    // The table is still empty, which shows the check failed before any INSERT was sent.
    EXPECT_EQ(onWorker([](AppDatabase& d) { return d.players.select().size(); }), 0u);
    // An update of present slots requires nothing: setting only a nullable column to NULL passes.
    EXPECT_EQ(zq::test::errorOf(db.run([](AppDatabase& d) {
        d.players.insert(player("p1"));
        d.playerTranslations.insert(
            PlayerTranslationsCompanion { .playerId = "p1", .lang = "en", .bio = std::optional<QString>("Bio") });
        // An empty where clause with no arguments updates every row. Only bio is present, as NULL,
        // and no required-column error is raised, so errorOf yields an empty string.
        d.playerTranslations.update(PlayerTranslationsCompanion { .bio = std::optional<QString>() }, {}, {});
    })),
        "");
}

TEST_F(RecordsTest, WholeRowRewriteStoresEmptyFieldsAsNull)
{
    // cleared is the raw stored builtin_id, kept is builtinId after a replace that left it alone,
    // and missing is replace's result for an id not in the table.
    const auto [cleared, kept, missing] = onWorker([](AppDatabase& d) {
        // builtinId is the last optional argument; the slots between stay empty so their defaults
        // apply.
        const qint64 id = d.diagrams.insert(DiagramsCompanion::insert(1, QStringLiteral("t"), QStringLiteral("f"), {},
            {}, {}, {}, std::optional<QString>(QStringLiteral("ref-1"))));
        Diagram row = *d.diagrams.selectOne(d.diagrams.id, id);
        Diagram withoutBuiltin = row;
        withoutBuiltin.builtinId = std::nullopt;
        // replace writes every field of the record, so the builtinId carried in row survives while
        // only the title changes.
        d.diagrams.replace(row.copyWith({ .title = QStringLiteral("kept") }));
        const auto kept = d.diagrams.selectOne(d.diagrams.id, id)->builtinId;
        // A nullopt field is written as NULL. It is read back with raw SQL so the check is on the
        // stored value, not on the mapper.
        d.diagrams.replace(withoutBuiltin);
        const auto cleared
            = d.connection().scalar(QStringLiteral("SELECT \"builtin_id\" FROM \"diagrams\" WHERE \"id\" = ?"), { id });
        Diagram gone = row;
        // No row has this id, so replace finds nothing to rewrite and returns false.
        gone.id = id + 100;
        return std::make_tuple(cleared, kept, d.diagrams.replace(gone));
    });
    EXPECT_TRUE(isNull(cleared));
    EXPECT_EQ(kept, QStringLiteral("ref-1"));
    EXPECT_FALSE(missing);
}

TEST(Records, ReaderTakesPrefixedColumnsAndFailsOnNullInNonNullable)
{
    // Only descriptors and row mapping are used in this test; no query is run.
    AppDatabase db(QStringLiteral("/nonexistent"));
    // The row holds both a "t."-prefixed alias and a bare alias; mapping with prefix "t" must pick
    // "A", not "wrong".
    const auto row = SqlRow::fromPairs({ { "t.id", qint64(3) }, { "t.player_id", QString("p") },
        { "t.alias", QString("A") }, { "alias", QString("wrong") } });
    const PlayerAliase alias = db.playerAliases.map(row, QStringLiteral("t"));
    EXPECT_EQ(alias.id, 3);
    EXPECT_EQ(alias.alias, QStringLiteral("A"));
    // player_id is present but NULL in a non-nullable field, so mapping throws.
    EXPECT_THROW(db.playerAliases.map(
                     SqlRow::fromPairs({ { "id", qint64(1) }, { "player_id", {} }, { "alias", QString("x") } })),
        std::exception);
    // A missing player_id column also throws, rather than leaving the field at a default.
    EXPECT_THROW(
        db.playerAliases.map(SqlRow::fromPairs({ { "id", qint64(1) }, { "alias", QString("x") } })), std::exception);
    // Stored kinds convert by the field's type.
    const auto style = db.styleConfigs.map(
        SqlRow::fromPairs({ { "id", QString("7") }, { "target", qint64(5) }, { "font_family", QString("F") },
            { "font_size", qint64(40) }, { "color", QString("#000000") }, { "opacity", 2.9 } }));
    // Values convert to the field type: text "7" becomes id 7, integer 5 becomes target "5" and
    // integer 40 becomes fontSize 40.0.
    EXPECT_EQ(style.id, 7);
    EXPECT_EQ(style.target, QStringLiteral("5"));
    EXPECT_EQ(style.fontSize, 40.0);
}

TEST(Records, TextFormsEqualityAndCopies)
{
    AppDatabase db(QStringLiteral("/nonexistent"));
    // NULLs are given as empty values, and truth columns as integers 1 and 0.
    const Player p = db.players.map(SqlRow::fromPairs(
        { { "player_id", QString("p") }, { "last_name", QString("L") }, { "first_name", QString("F") },
            { "full_name", QString("F L") }, { "country", QString("NO") }, { "birth_year", qint64(1990) },
            { "death_year", {} }, { "peak_rating", qint64(2882) }, { "titles", QString("GM") },
            { "world_champion", qint64(1) }, { "wikipedia_urls", {} }, { "is_custom", qint64(0) }, { "gender", {} } }));
    // The text form lists fields in column order, prints NULL as null and prints truth columns as
    // true or false.
    EXPECT_EQ(p.toString(),
        QStringLiteral("Player(playerId: p, lastName: L, firstName: F, fullName: F L, country: NO, birthYear: 1990, "
                       "deathYear: null, peakRating: 2882, titles: GM, worldChampion: true, wikipediaUrls: null, "
                       "isCustom: false, gender: null)"));
    // fontFamily is passed as {} and stays absent; a companion's text form shows absent slots as
    // <absent> and fontSize as 44.0.
    const StyleConfigsCompanion style = StyleConfigsCompanion::insert(QStringLiteral("base"), {}, 44.0);
    EXPECT_EQ(style.toString(),
        QStringLiteral("StyleConfigsCompanion(id: <absent>, target: base, fontFamily: <absent>, fontSize: 44.0, "
                       "color: <absent>, opacity: <absent>)"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
    const Category c = db.categories.map(SqlRow::fromPairs({ { "id", qint64(1) }, { "name", QString("A") },
        { "sort_order", qint64(0) }, { "created_at", qint64(1700000000) } }));
    // The expected suffix is built from the same local QDateTime, so the check holds in any time
    // zone; milliseconds print as .000 before the closing parenthesis.
    EXPECT_TRUE(c.toString().endsWith(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.000)"))));
    // copyWith returns a new record; the original keeps name "A".
    const Category renamed = c.copyWith(QStringLiteral("B"));
    EXPECT_EQ(c.name, QStringLiteral("A"));
    EXPECT_EQ(renamed.name, QStringLiteral("B"));
    EXPECT_NE(c, renamed);
    // Copying the name back gives a record equal to the original, and qHash agrees on the next
    // line.
    EXPECT_EQ(renamed.copyWith(QStringLiteral("A")), c);
    EXPECT_EQ(qHash(renamed.copyWith(QStringLiteral("A"))), qHash(c));

    const Diagram d = db.diagrams.map(
        SqlRow::fromPairs({ { "id", qint64(2) }, { "category_id", qint64(1) }, { "title", QString("T") },
            { "description", QString() }, { "fen", QString("f") }, { "highlights", QString("[]") },
            { "arrows", QString("[]") }, { "orientation", qint64(1) }, { "builtin_id", QString("b") },
            { "is_modified", qint64(0) }, { "sort_order", qint64(4) }, { "created_at", qint64(1700000000) } }));
    Diagram expected = d;
    expected.isModified = true;
    // copyWith with only isModified set changes that field alone; every other field matches the
    // mapped row.
    EXPECT_EQ(d.copyWith({ .isModified = true }), expected);
}

} // namespace
